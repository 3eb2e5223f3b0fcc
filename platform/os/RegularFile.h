// Reading a file the user named (a bank, a preset, MIDI settings, the
// default bank) without ever waiting on something that is not a file: a
// FIFO waits for a writer in open and for data in read, a device or a socket
// may never answer. The file is opened without waiting, checked, then read.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tyx::os {

enum class FileRead {
    Read,       // size holds the bytes read (at most the capacity)
    NotOpened,  // missing, not permitted, a folder (errno tells)
    NotRegular, // a FIFO, device or socket: nothing was read from it
    Failed      // a read failed (errno tells); size holds the bytes read before
};

// Reads at most capacity bytes of the regular file at path. With
// forWriting it must also open for writing, so a file that may not be
// written is not read either.
FileRead readRegularFile(const char* path, bool forWriting, uint8_t* data, size_t capacity, size_t& size);

} // namespace tyx::os
