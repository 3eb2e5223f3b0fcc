// The panel's edits on their way to the host: written on the panel's
// (main) thread, read where the host lets the plug-in speak (process or
// flush). One writer, one reader, no locks; when full, an edit is dropped
// (the host then misses it, the sound does not).
#pragma once

#include <atomic>
#include <cstdint>

namespace tyx::clap {

struct ClapEdit {
    enum class Kind : uint8_t {
        Begin,
        Value,
        End
    };
    Kind kind = Kind::Value;
    uint32_t param = 0;
    double value = 0.0;
};

class ClapEditQueue {
public:
    bool push(const ClapEdit& edit)
    {
        const uint32_t w = writeAt.load(std::memory_order_relaxed);
        if (w - readAt.load(std::memory_order_acquire) >= kSize) return false;
        slots[w % kSize] = edit;
        writeAt.store(w + 1, std::memory_order_release);
        return true;
    }
    bool pop(ClapEdit& edit)
    {
        const uint32_t r = readAt.load(std::memory_order_relaxed);
        if (r == writeAt.load(std::memory_order_acquire)) return false;
        edit = slots[r % kSize];
        readAt.store(r + 1, std::memory_order_release);
        return true;
    }

private:
    static constexpr uint32_t kSize = 1024;
    ClapEdit slots[kSize];
    std::atomic<uint32_t> writeAt{0};
    std::atomic<uint32_t> readAt{0};
};

} // namespace tyx::clap
