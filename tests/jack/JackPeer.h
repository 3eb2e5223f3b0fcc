// The test's side of the JACK graph: a feeder client (out_l, out_r and a
// MIDI output) that plays a signal and MIDI events from one cycle on, and a
// recorder client (in_l, in_r) that keeps every cycle it is called for with
// the cycle's frame time. Two clients, so that feeder -> tyx70 -> recorder
// is a chain JACK runs in that order in one cycle, with no feedback loop
// (a loop would cost a period of latency at the point where JACK cuts it).
#pragma once

#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace tyx::test {

struct MidiAt {
    uint32_t frame; // from the signal's first frame
    std::vector<uint8_t> bytes;
};

class JackPeer {
public:
    // Capacity: frames the recorder keeps.
    JackPeer(const std::string& server, size_t capacity)
        : recorded{std::vector<float>(capacity), std::vector<float>(capacity)}
    {
        frameTimes.resize(capacity / 16 + 1);
        const auto options = jack_options_t(JackNoStartServer | JackServerName);
        feeder = jack_client_open("feeder", options, nullptr, server.c_str());
        recorder = jack_client_open("recorder", options, nullptr, server.c_str());
        if (!feeder || !recorder) return;
        feedOut[0] = jack_port_register(feeder, "out_l", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        feedOut[1] = jack_port_register(feeder, "out_r", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        midiOut = jack_port_register(feeder, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        recordIn[0] = jack_port_register(recorder, "in_l", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        recordIn[1] = jack_port_register(recorder, "in_r", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        jack_set_process_callback(
            feeder, [](jack_nframes_t n, void* p) { return static_cast<JackPeer*>(p)->feed(n); }, this);
        jack_set_process_callback(
            recorder, [](jack_nframes_t n, void* p) { return static_cast<JackPeer*>(p)->record(n); }, this);
        opened = jack_activate(feeder) == 0 && jack_activate(recorder) == 0;
    }
    ~JackPeer()
    {
        for (jack_client_t* c : {feeder, recorder})
            if (c) jack_client_close(c);
    }
    JackPeer(const JackPeer&) = delete;
    JackPeer& operator=(const JackPeer&) = delete;

    bool opened = false;
    jack_client_t* feeder = nullptr;

    // Connects the chain through client `program` once its ports can be
    // connected (the client is active); false when that did not happen
    // within `seconds`.
    bool connectThrough(const std::string& program, int seconds = 20)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (jack_connect(feeder, "feeder:out_l", (program + ":in_l").c_str()) != 0) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return jack_connect(feeder, "feeder:out_r", (program + ":in_r").c_str()) == 0 &&
               jack_connect(feeder, "feeder:midi_out", (program + ":midi_in").c_str()) == 0 &&
               jack_connect(recorder, (program + ":out_l").c_str(), "recorder:in_l") == 0 &&
               jack_connect(recorder, (program + ":out_r").c_str(), "recorder:in_r") == 0;
    }

    // The feeder becomes JACK's timebase master: bar 3, beat 2 of 4/4 at
    // `bpm`, the transport stopped (so the position stays). True once the
    // transport shows it.
    bool leadTempo(double bpm)
    {
        tempo = bpm;
        if (jack_set_timebase_callback(feeder, 0, &JackPeer::timebase, this) != 0) return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        jack_position_t position;
        while (std::chrono::steady_clock::now() < deadline) {
            jack_transport_query(feeder, &position);
            if ((position.valid & JackPositionBBT) && position.beats_per_minute == bpm) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Plays the signal (and the MIDI) from the next cycle on, silence after it.
    void play(const std::vector<float>* left, const std::vector<float>* right, std::vector<MidiAt> midi = {})
    {
        signal[0] = left;
        signal[1] = right;
        events = std::move(midi);
        startFrame.store(0);
        go.store(true, std::memory_order_release);
    }
    // Plays only MIDI, now.
    void sendMidi(std::vector<MidiAt> midi) { play(nullptr, nullptr, std::move(midi)); }
    // Waits until the signal started and `frames` after its start were recorded.
    bool waitRecorded(uint32_t frames, int seconds = 30)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            const uint32_t from = startFrame.load();
            if (from && recordedEnd.load() >= (uint64_t)from + frames) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // The frame time the signal started at (0: not yet).
    uint32_t started() const { return startFrame.load(); }
    // `frames` recorded from frame time `from` on, channel 0 or 1; empty when
    // the recording does not hold them all, or skipped a cycle among them.
    std::vector<float> take(int channel, uint32_t from, uint32_t frames) const
    {
        const size_t cycles = recordedCycles.load();
        size_t at = 0;
        bool found = false;
        for (size_t c = 0; c < cycles && !found; ++c)
            if (frameTimes[c].time <= from && from < frameTimes[c].time + frameTimes[c].frames) {
                at = frameTimes[c].at + (from - frameTimes[c].time);
                found = true;
                for (size_t d = c + 1; d < cycles && frameTimes[d - 1].time < from + frames; ++d)
                    if (frameTimes[d].time != frameTimes[d - 1].time + frameTimes[d - 1].frames) return {};
            }
        if (!found || at + frames > recordedFill.load()) return {};
        return std::vector<float>(recorded[channel].begin() + (long)at,
                                  recorded[channel].begin() + (long)(at + frames));
    }

private:
    struct Cycle {
        uint32_t time;
        uint32_t frames;
        size_t at;
    };

    static void timebase(jack_transport_state_t, jack_nframes_t, jack_position_t* position, int, void* p)
    {
        position->valid = JackPositionBBT;
        position->bar = 3;
        position->beat = 2;
        position->tick = 0;
        position->bar_start_tick = 0.0;
        position->beats_per_bar = 4.0f;
        position->beat_type = 4.0f;
        position->ticks_per_beat = 1920.0;
        position->beats_per_minute = static_cast<JackPeer*>(p)->tempo;
    }

    int feed(jack_nframes_t n)
    {
        float* out[2];
        for (int c = 0; c < 2; ++c) {
            out[c] = static_cast<float*>(jack_port_get_buffer(feedOut[c], n));
            std::memset(out[c], 0, n * sizeof(float));
        }
        void* midi = jack_port_get_buffer(midiOut, n);
        jack_midi_clear_buffer(midi);
        if (!go.load(std::memory_order_acquire)) return 0;
        const uint32_t now = jack_last_frame_time(feeder);
        if (!startFrame.load()) startFrame.store(now ? now : 1);
        const uint32_t position = now - startFrame.load();
        for (int c = 0; c < 2; ++c)
            for (uint32_t i = 0; signal[c] && i < n && position + i < signal[c]->size(); ++i)
                out[c][i] = (*signal[c])[position + i];
        for (const MidiAt& e : events)
            if (e.frame >= position && e.frame < position + n)
                jack_midi_event_write(midi, e.frame - position, e.bytes.data(), e.bytes.size());
        return 0;
    }
    int record(jack_nframes_t n)
    {
        const size_t fill = recordedFill.load(std::memory_order_relaxed);
        const size_t cycles = recordedCycles.load(std::memory_order_relaxed);
        if (fill + n > recorded[0].size() || cycles == frameTimes.size()) return 0;
        for (int c = 0; c < 2; ++c)
            std::memcpy(recorded[c].data() + fill, jack_port_get_buffer(recordIn[c], n), n * sizeof(float));
        const uint32_t time = jack_last_frame_time(recorder);
        frameTimes[cycles] = {time, n, fill};
        recordedCycles.store(cycles + 1, std::memory_order_release);
        recordedFill.store(fill + n, std::memory_order_release);
        recordedEnd.store((uint64_t)time + n, std::memory_order_release);
        return 0;
    }

    jack_client_t* recorder = nullptr;
    jack_port_t* feedOut[2] = {};
    jack_port_t* midiOut = nullptr;
    jack_port_t* recordIn[2] = {};
    const std::vector<float>* signal[2] = {};
    std::vector<MidiAt> events;
    double tempo = 120.0;
    std::atomic<bool> go{false};
    std::atomic<uint32_t> startFrame{0};
    std::vector<float> recorded[2];
    std::vector<Cycle> frameTimes;
    std::atomic<size_t> recordedFill{0}, recordedCycles{0};
    std::atomic<uint64_t> recordedEnd{0};
};

} // namespace tyx::test
