// tyx70 as a user runs it, on a JACK server of the test's own (the dummy
// backend): its sound against the core rendered offline, MIDI control
// changes, the state kept between runs, its messages. Labelled jack.
#include "FileContents.h"
#include "JackPeer.h"
#include "JackTestServer.h"
#include "ParameterIndex.h"
#include "PluginCore.h"
#include "ProgramRun.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

using tyx::AudioBlock;
using tyx::Event;
using tyx::PluginCore;
using tyx::Transport;
using tyx::test::JackPeer;
using tyx::test::JackTestServer;
using tyx::test::MidiAt;
using tyx::test::ProgramRun;
using tyx::test::readBytes;
using tyx::test::TempFolder;

constexpr int kBlock = 256; // the server's period
constexpr int kRate = 48000;
constexpr int kLezlie = 11; // a fast, deep modulation: its sound depends on the oscillator's phase

// A deterministic stereo signal: noise bursts over a low sine, different per channel.
std::vector<float> testSignal(int channel, size_t frames)
{
    std::vector<float> s(frames);
    uint32_t seed = 12345u + 777u * (uint32_t)channel;
    for (size_t i = 0; i < frames; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float noise = ((float)(seed >> 8) / 16777216.0f - 0.5f) * ((i / 4800) % 2 ? 0.6f : 0.05f);
        s[i] = noise + 0.3f * std::sin(0.01f * (float)i * (1.0f + (float)channel));
    }
    return s;
}

// The state of a core set up by `setUp` (a program chosen, bindings moved).
template <typename SetUp> std::vector<uint8_t> stateOf(SetUp setUp)
{
    PluginCore core;
    core.selectProgram(0);
    setUp(core);
    return core.saveState();
}

// A parameter's value and binding in saved state bytes.
struct Restored {
    explicit Restored(const std::vector<uint8_t>& bytes) { error = core.restoreState(bytes.data(), bytes.size()); }
    PluginCore core;
    const char* error;
};

class JackProgram : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.ready) << "jackd (jackd2) did not start a dummy server"; }
    std::unique_ptr<ProgramRun> start(std::vector<std::string> args = {})
    {
        args.push_back("--no-gui");
        return std::make_unique<ProgramRun>(
            args,
            std::vector<std::pair<std::string, std::string>>{
                {"JACK_DEFAULT_SERVER", server.name}, {"XDG_CONFIG_HOME", folder.path()}, {"DISPLAY", ""}},
            folder / "messages.txt");
    }
    std::string statePath() const { return folder / "Tyx-auralworks/Tyx70.jack-state"; }
    void writeState(const std::vector<uint8_t>& bytes)
    {
        std::filesystem::create_directories(folder / "Tyx-auralworks");
        tyx::test::writeBytes(statePath(), bytes);
    }
    // Runs the program, connects it, sends `midi`, records `frames`, quits it.
    void runWith(std::vector<MidiAt> midi, uint32_t frames = kBlock * 8)
    {
        JackPeer peer(server.name, 1 << 16);
        ASSERT_TRUE(peer.opened);
        auto program = start();
        ASSERT_TRUE(peer.connectThrough("Tyx70")) << program->messages();
        peer.sendMidi(std::move(midi));
        ASSERT_TRUE(peer.waitRecorded(frames));
        EXPECT_EQ(program->stop(SIGTERM), 0) << program->messages();
    }

    TempFolder folder{"tyx-jack"};
    JackTestServer server;
};

// What the program played for `in`, from the first frame of the signal on
// (the chain feeder -> tyx70 -> recorder runs in one cycle: no latency).
struct Played {
    std::vector<float> out[2];
    int mostSilentBlocks = 0; // tyx70 started at most this many blocks before the signal
};

// The blocks tyx70 may have played (silence) before the signal came, for
// which the core rendered offline from the same state, with the same blocks,
// control changes and transport, gives the recording bit for bit.
std::vector<int> fittingStarts(const std::vector<uint8_t>& state, const std::vector<float> (&in)[2],
                               const std::vector<MidiAt>& midi, const Played& played, const Transport& transport)
{
    std::vector<int> fitting;
    const size_t frames = in[0].size();
    for (int silent = 0; silent <= played.mostSilentBlocks; ++silent) {
        PluginCore core;
        core.selectProgram(0); // as the program starts, then its state over it
        if (core.restoreState(state.data(), state.size())) return {};
        core.activate((float)kRate);
        std::vector<float> zero(kBlock, 0.0f), left(kBlock), right(kBlock);
        for (int b = 0; b < silent; ++b)
            core.process({zero.data(), zero.data(), left.data(), right.data(), kBlock}, nullptr, 0, transport);
        bool same = true;
        for (size_t at = 0; at < frames && same; at += kBlock) {
            std::vector<Event> events;
            for (const MidiAt& m : midi)
                if (m.frame >= at && m.frame < at + kBlock && (m.bytes[0] & 0xf0) == 0xb0)
                    events.push_back(
                        {Event::Type::ControlChange, (uint32_t)(m.frame - at), m.bytes[1], (float)m.bytes[2]});
            core.process({in[0].data() + at, in[1].data() + at, left.data(), right.data(), kBlock}, events.data(),
                         (int)events.size(), transport);
            same = !std::memcmp(left.data(), played.out[0].data() + at, sizeof(float) * kBlock) &&
                   !std::memcmp(right.data(), played.out[1].data() + at, sizeof(float) * kBlock);
        }
        if (same) fitting.push_back(silent);
    }
    return fitting;
}

class JackRender : public JackProgram {
protected:
    // Runs the program on `state`, plays `in` and `midi` into it, records.
    Played play(const std::vector<uint8_t>& state, const std::vector<float> (&in)[2], const std::vector<MidiAt>& midi,
                double leadTempo = 0.0)
    {
        Played played;
        writeState(state);
        JackPeer peer(server.name, 1 << 20);
        EXPECT_TRUE(peer.opened);
        if (leadTempo > 0.0) {
            EXPECT_TRUE(peer.leadTempo(leadTempo));
        }
        const uint32_t beforeStart = jack_frame_time(peer.feeder);
        auto program = start();
        if (!peer.connectThrough("Tyx70")) {
            ADD_FAILURE() << program->messages();
            return played;
        }
        const uint32_t frames = (uint32_t)in[0].size();
        peer.play(&in[0], &in[1], midi);
        EXPECT_TRUE(peer.waitRecorded(frames)) << program->messages();
        EXPECT_EQ(program->stop(SIGTERM), 0) << program->messages();
        jack_latency_range_t latency;
        jack_port_get_latency_range(jack_port_by_name(peer.feeder, "recorder:in_l"), JackCaptureLatency, &latency);
        EXPECT_EQ(latency.max, 0u) << "no feedback loop: no latency";
        for (int c = 0; c < 2; ++c)
            played.out[c] = peer.take(c, peer.started() + latency.max, frames);
        EXPECT_EQ(played.out[0].size(), frames) << "the recording skipped a cycle";
        played.mostSilentBlocks = (int)((peer.started() - beforeStart) / kBlock) + 1;
        return played;
    }
};

float loudest(const std::vector<float>& v)
{
    float most = 0.0f;
    for (float x : v)
        most = std::max(most, std::fabs(x));
    return most;
}

} // namespace

// The program's output is the offline render of the same input, bit for
// bit: the same program, the same blocks, the control changes at the same
// frames. The only unknown, how many blocks tyx70 played (silence) before
// the signal came, is searched, and exactly one count fits: the program's
// modulation makes its sound depend on it.
TEST_F(JackRender, OutputEqualsTheOfflineRender)
{
    const std::vector<uint8_t> state = stateOf([](PluginCore& c) { c.selectProgram(kLezlie); });
    const size_t frames = 60 * kBlock;
    const std::vector<float> in[2] = {testSignal(0, frames), testSignal(1, frames)};
    // Feedback (controller 109) moved mid-block, a note that must change nothing, Mix (104) at a block's first frame.
    const std::vector<MidiAt> midi = {
        {20 * kBlock + 77, {0xb3, 109, 100}}, {25 * kBlock + 5, {0x90, 60, 100}}, {40 * kBlock, {0xb0, 104, 20}}};
    const Played played = play(state, in, midi);
    ASSERT_EQ(played.out[1].size(), frames);
    const std::vector<int> fitting = fittingStarts(state, in, midi, played, Transport());
    EXPECT_EQ(fitting.size(), 1u) << "silent blocks searched: 0.." << played.mostSilentBlocks;
    EXPECT_GT(loudest(played.out[0]), 0.05f) << "the recording holds sound";
}

// With a JACK timebase master giving bars and beats, the clock follows its
// tempo and song position: the recording is the offline render with that
// transport, and no render without it.
TEST_F(JackRender, TheClockFollowsTheTimebaseMaster)
{
    const std::vector<uint8_t> state = stateOf([](PluginCore& c) {
        c.selectProgram(kLezlie);
        c.editParameter(tyx::kDlyClk, 1.0f); // the delay from the tempo
    });
    const size_t frames = 400 * kBlock; // two seconds: echoes of the tempo's delay within it
    const std::vector<float> in[2] = {testSignal(0, frames), testSignal(1, frames)};
    const Played played = play(state, in, {}, 150.0);
    ASSERT_EQ(played.out[1].size(), frames);
    Transport master;
    master.hasTempo = true;
    master.tempo = 150.0;
    master.hasPosition = true;
    master.position = 9.0; // bar 3, beat 2 of 4/4: nine quarter notes in
    master.playing = false;
    EXPECT_EQ(fittingStarts(state, in, {}, played, master).size(), 1u);
    EXPECT_TRUE(fittingStarts(state, in, {}, played, Transport()).empty()) << "the tempo made a difference";
}

// A control change into midi_in moves the parameter bound to it (the state
// written at quit shows it), and a restart keeps the program, the bindings
// and the value; a run that changes nothing leaves the file as it was.
TEST_F(JackProgram, ControlChangesAndTheStateSurviveARestart)
{
    writeState(stateOf([](PluginCore& c) {
        c.selectProgram(7);
        c.bindController(tyx::kFbck, 20); // instead of 109
    }));
    runWith({{3, {0xb5, 20, 127}}, {9, {0xb0, 104, 0}}, {kBlock + 1, {0xb0, 109, 5}}});
    const std::vector<uint8_t> first = readBytes(statePath());
    {
        Restored after(first);
        ASSERT_EQ(after.error, nullptr);
        EXPECT_EQ(after.core.currentProgram(), 7);
        EXPECT_EQ(after.core.controllerOf(tyx::kFbck), 20);
        EXPECT_EQ(after.core.parameter(tyx::kFbck), 1.0f) << "controller 20 drives Fbck now";
        EXPECT_EQ(after.core.parameter(tyx::kMix), 0.0f) << "controller 104 drives Mix";
    }
    runWith({});
    EXPECT_EQ(readBytes(statePath()), first);
}

// Control changes whose data bytes are damaged (the top bit set, which MIDI
// reserves for status bytes) do what the VST build does with them: a
// controller number above 127 is no controller (not the low seven bits'),
// a value above 127 counts as 0.
TEST_F(JackProgram, DamagedControlChangesActAsInTheVstBuild)
{
    const std::vector<uint8_t> start = stateOf([](PluginCore& c) {
        c.setParameter(tyx::kMix, 0.5f);
        c.setParameter(tyx::kFbck, 0.5f);
    });
    writeState(start);
    runWith({{3, {0xb0, 0x80 | 104, 100}}, {5, {0xb2, 0xff, 100}}, {9, {0xb3, 109, 0xc0}}});
    Restored after(readBytes(statePath()));
    ASSERT_EQ(after.error, nullptr);
    EXPECT_EQ(after.core.parameter(tyx::kMix), 0.5f) << "no controller drives Mix";
    EXPECT_EQ(after.core.parameter(tyx::kFbck), 0.0f) << "a damaged value counts as 0";
}

// A damaged state file is refused whole with a message, kept aside and not
// written over by a run that changes nothing; the first change replaces it.
TEST_F(JackProgram, ADamagedStateFileIsKeptUntilSomethingChanges)
{
    std::vector<uint8_t> damaged = stateOf([](PluginCore& c) { c.selectProgram(3); });
    damaged[40] ^= 0xff;
    damaged.resize(damaged.size() - 1);
    writeState(damaged);
    {
        JackPeer peer(server.name, 1 << 16);
        auto program = start();
        ASSERT_TRUE(peer.connectThrough("Tyx70")) << program->messages();
        EXPECT_EQ(program->stop(SIGINT), 0);
        EXPECT_NE(program->messages().find("was not used"), std::string::npos) << program->messages();
        EXPECT_NE(program->messages().find(".damaged"), std::string::npos) << program->messages();
    }
    EXPECT_EQ(readBytes(statePath()), damaged);
    EXPECT_EQ(readBytes(statePath() + ".damaged"), damaged);
    runWith({{0, {0xb0, 109, 64}}});
    Restored after(readBytes(statePath()));
    ASSERT_EQ(after.error, nullptr);
    EXPECT_EQ(after.core.currentProgram(), 0) << "it started as a new instance does";
    EXPECT_EQ(after.core.parameter(tyx::kFbck), 64.0f / 127.0f);
}

// Two programs may not share a client name (and so a state file).
TEST_F(JackProgram, ASecondClientOfTheSameNameIsRefused)
{
    JackPeer peer(server.name, 1 << 16);
    auto first = start();
    ASSERT_TRUE(peer.connectThrough("Tyx70")) << first->messages();
    auto second = start();
    EXPECT_EQ(second->wait(), 1);
    EXPECT_NE(second->messages().find("--name"), std::string::npos) << second->messages();
    EXPECT_EQ(first->stop(), 0);
}

// --connect joins the system's capture ports to the inputs and the outputs
// to its playback ports (the dummy backend has two of each).
TEST_F(JackProgram, ConnectJoinsTheSystemPorts)
{
    JackPeer peer(server.name, 1 << 16);
    auto program = start({"--connect"});
    ASSERT_TRUE(peer.connectThrough("Tyx70")) << program->messages();
    const std::pair<const char*, const char*> wanted[] = {{"system:capture_1", "Tyx70:in_l"},
                                                          {"system:capture_2", "Tyx70:in_r"},
                                                          {"Tyx70:out_l", "system:playback_1"},
                                                          {"Tyx70:out_r", "system:playback_2"}};
    for (const auto& [from, to] : wanted) {
        bool joined = false;
        for (int attempt = 0; attempt < 200 && !joined; ++attempt) {
            joined = jack_port_connected_to(jack_port_by_name(peer.feeder, from), to);
            if (!joined) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(joined) << from << " -> " << to << "\n" << program->messages();
    }
    EXPECT_EQ(program->stop(), 0);
}

// The server going away ends the program with a message, its state written.
TEST(JackProgramServer, TheServerGoingAwayEndsTheProgram)
{
    TempFolder folder("tyx-jack");
    auto server = std::make_unique<JackTestServer>();
    ASSERT_TRUE(server->ready);
    ProgramRun program({"--no-gui", "--server", server->name}, {{"XDG_CONFIG_HOME", folder.path()}, {"DISPLAY", ""}},
                       folder / "messages.txt");
    {
        JackPeer peer(server->name, 1 << 16);
        ASSERT_TRUE(peer.connectThrough("Tyx70")) << program.messages();
    }
    server.reset();
    EXPECT_EQ(program.wait(), 1);
    EXPECT_NE(program.messages().find("the JACK server went away"), std::string::npos) << program.messages();
    EXPECT_EQ(readBytes(folder / "Tyx-auralworks/Tyx70.jack-state").size(), PluginCore::kStateSize);
}

// Started from a desktop menu (a display, no terminal) without a server, it
// says why in a message box too (a zenity of the test's own records it).
TEST(JackProgramLine, WithoutATerminalTheReasonIsShownInAMessageBox)
{
    TempFolder folder("tyx-jack");
    const std::string record = folder / "zenity.txt";
    tyx::test::writeFile(folder / "zenity", "#!/bin/sh\necho \"$@\" >> '" + record + "'\n");
    std::filesystem::permissions(folder / "zenity", std::filesystem::perms::owner_all);
    const std::string path = folder.path() + ":" + std::getenv("PATH");
    for (const bool gui : {true, false}) {
        std::filesystem::remove(record);
        ProgramRun run(gui ? std::vector<std::string>{} : std::vector<std::string>{"--no-gui"},
                       {{"JACK_DEFAULT_SERVER", "tyx-no-server-here"},
                        {"XDG_CONFIG_HOME", folder.path()},
                        {"DISPLAY", ":97"},
                        {"PATH", path}},
                       folder / "messages.txt");
        EXPECT_EQ(run.wait(), 1);
        const std::string shown = tyx::test::readFile(record);
        EXPECT_EQ(shown.find("no JACK server is running") != std::string::npos, gui) << shown;
    }
}

// What it says without a server, and for the command line.
TEST(JackProgramLine, MessagesAndExitStatus)
{
    TempFolder folder("tyx-jack");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {{"--no-gui"}, 1, "tyx70: no JACK server is running ("},
        {{"--no-gui", "--server", "none-such"}, 1, "tyx70: no JACK server is running ("},
        {{"--help"}, 0, "--connect"},
        {{"--help"}, 0, folder.path() + "/Tyx-auralworks/Tyx70.jack-state"},
        {{"--help", "--name", "Echo 2"}, 0, "/Tyx-auralworks/Echo_2.jack-state"},
        {{"--version"}, 0, "tyx70 1."},
        {{"--name"}, 2, "--name needs a value"},
        {{"--loud"}, 2, "unknown option '--loud'"},
    };
    for (const Case& c : cases) {
        ProgramRun run(c.args, {{"JACK_DEFAULT_SERVER", "tyx-no-server-here"}, {"XDG_CONFIG_HOME", folder.path()}},
                       folder / "messages.txt");
        EXPECT_EQ(run.wait(), c.status) << c.args[0];
        EXPECT_NE(run.messages().find(c.says), std::string::npos) << run.messages();
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "Tyx-auralworks/Tyx70.jack-state")) << "nothing ran, nothing written";
}
