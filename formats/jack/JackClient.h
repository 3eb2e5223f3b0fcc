// The program's JACK client: ports in_l, in_r, out_l, out_r and midi_in; the
// process callback runs the core on each block, with the block's MIDI
// control changes at their frame offsets and JACK's transport.
//
// Threads: open, start, stop and the rate change run on the program's main
// thread; process on JACK's real-time thread (no allocation, locks or system
// calls there); the sample-rate, buffer-size, xrun and shutdown callbacks on
// JACK's notification thread, where they only store atomics and wake the
// main thread through `wakeFd`.
#pragma once

#include "PluginCore.h"

#include <jack/jack.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace tyx::jack {

class JackClient {
public:
    // `wakeFd`: written (one byte) when the server goes away.
    JackClient(PluginCore& core, int wakeFd);
    ~JackClient();
    JackClient(const JackClient&) = delete;
    JackClient& operator=(const JackClient&) = delete;

    // Opens the client and registers its ports; never starts a server
    // unless `startServer`. False and `error` when it cannot.
    bool open(const std::string& clientName, const std::string& serverName, bool startServer, std::string& error);
    // The core activated at the server's rate, then the callbacks run.
    bool start(std::string& error);
    // The system's first capture ports to in_l/in_r, out_l/out_r to its first
    // playback ports. Warnings for what could not be connected.
    void connectToSystem(std::string& warnings);
    // A new sample rate told by the server: the audio thread is held (it plays
    // silence meanwhile) while the core takes it. Main thread.
    void followSampleRate();
    // The callbacks end; the client stays open.
    void stop();
    void close();

    const char* name() const;
    bool serverGone() const { return gone.load(); }
    uint32_t sampleRate() const { return activeRate.load(); }
    uint32_t bufferSize() const { return blockSize.load(); }
    uint64_t xruns() const { return xrunCount.load(); }

private:
    int process(jack_nframes_t frames);
    void processBlock(const AudioBlock& block, void* midi);
    // Holds the audio thread out of the core; false when it did not answer.
    bool hold();
    void release();

    PluginCore& core;
    int wakeFd;
    jack_client_t* client = nullptr;
    jack_port_t* inLeft = nullptr;
    jack_port_t* inRight = nullptr;
    jack_port_t* outLeft = nullptr;
    jack_port_t* outRight = nullptr;
    jack_port_t* midiIn = nullptr;
    bool running = false;

    std::atomic<uint32_t> activeRate{0};  // the core's
    std::atomic<uint32_t> pendingRate{0}; // the server's
    std::atomic<uint32_t> blockSize{0};
    std::atomic<uint64_t> xrunCount{0};
    std::atomic<bool> gone{false};
    std::atomic<bool> holdRequest{false};
    std::atomic<bool> held{false};

    static constexpr int kMaxEvents = 512; // control changes per slice of a block
    Event events[kMaxEvents];
};

} // namespace tyx::jack
