// The program's parts that need no server: its command line, JACK's
// transport in the core's words, the state file.
#include "FileContents.h"
#include "ProgramOptions.h"
#include "JackTransport.h"
#include "PluginCore.h"
#include "StateFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using tyx::PluginCore;
using tyx::Transport;
using tyx::jack::ProgramOptions;
using tyx::jack::StateFile;
using tyx::test::readBytes;
using tyx::test::TempFolder;
using tyx::test::writeBytes;

namespace {

// Takes the list by value so it can put the program's own name in front without touching the
// caller's copy.
ProgramOptions parse(std::vector<const char*> args)
{
    // Slot 0 of an argument array is the program's name, so without this the first option under
    // test would sit there.
    args.insert(args.begin(), "tyx70");
    return ProgramOptions::parse((int)args.size(), args.data());
}

} // namespace

TEST(ProgramOptionsTest, CommandLines)
{
    const ProgramOptions plain = parse({});
    EXPECT_EQ(plain.clientName, "Tyx70");
    EXPECT_TRUE(plain.gui);
    EXPECT_FALSE(plain.connect || plain.startServer || plain.help || plain.version);
    EXPECT_TRUE(plain.error.empty());

    // Mixes both spellings of a value, the next argument and the part after '=', with plain flags
    // between them.
    const ProgramOptions all =
        parse({"--name", "Echo", "--server=live", "--state", "/tmp/s", "--connect", "--no-gui", "--start-server"});
    EXPECT_TRUE(all.error.empty()) << all.error;
    EXPECT_EQ(all.clientName, "Echo");
    EXPECT_EQ(all.serverName, "live");
    EXPECT_EQ(all.stateFile, "/tmp/s");
    EXPECT_TRUE(all.connect && all.startServer);
    EXPECT_FALSE(all.gui);

    struct Wrong {
        std::vector<const char*> args;
        const char* error;
    };
    // A missing value and an empty one give the same error, and "--names" shows that an option
    // must match whole, not by its beginning. A null error marks the line that must parse:
    // "--no-gui" is taken as the path, not as a flag.
    for (const Wrong& w : {Wrong{{"--name"}, "--name needs a value"}, Wrong{{"--name="}, "--name needs a value"},
                           Wrong{{"--state", "--no-gui"}, nullptr}, Wrong{{"--names", "x"}, "unknown option '--names'"},
                           Wrong{{"-x"}, "unknown option '-x'"}}) {
        const ProgramOptions o = parse(w.args);
        if (w.error)
            EXPECT_EQ(o.error, w.error);
        else
            EXPECT_EQ(o.stateFile, "--no-gui") << "a value may look like an option";
    }
}

// Tempo, position and playing are judged separately. Without a usable tempo the result keeps 120
// and has no position either, while a bad bar costs only the position. Of the states tried, only
// Rolling counts as playing.
TEST(JackTransportTest, TempoOnlyFromBarsAndBeats)
{
    jack_position_t bbt = {};
    bbt.valid = JackPositionBBT;
    bbt.beats_per_minute = 96.0;
    // Bars and beats count from 1, ticks from 0: bar 3, beat 2 means two full bars and one full
    // beat have passed, and tick 960 of 1920 adds half a beat.
    bbt.bar = 3;
    bbt.beat = 2;
    bbt.tick = 960;
    bbt.ticks_per_beat = 1920.0;
    bbt.beats_per_bar = 6.0f;
    bbt.beat_type = 8.0f;
    struct Case {
        jack_position_t position;
        jack_transport_state_t state;
        bool hasTempo;
        double tempo;
        bool hasPosition;
        double quarters;
        bool playing;
    };
    jack_position_t frameOnly = {};
    frameOnly.valid = jack_position_bits_t(0);
    frameOnly.beats_per_minute = 140.0; // not valid: no master gave it
    jack_position_t noTempo = bbt;
    noTempo.beats_per_minute = 0.0;
    // Bar 0 lies below the first bar, so no position can be worked out from it.
    jack_position_t badBar = bbt;
    badBar.bar = 0;
    // 2 bars of 6 eighths, 1.5 eighths: 13.5 eighths = 6.75 quarter notes.
    const Case cases[] = {
        {bbt, JackTransportRolling, true, 96.0, true, 6.75, true},
        {bbt, JackTransportStopped, true, 96.0, true, 6.75, false},
        {frameOnly, JackTransportRolling, false, 120.0, false, 0.0, true},
        {noTempo, JackTransportRolling, false, 120.0, false, 0.0, true},
        {badBar, JackTransportStarting, true, 96.0, false, 0.0, false},
    };
    for (const Case& c : cases) {
        const Transport t = tyx::jack::transportOf(c.position, c.state);
        EXPECT_EQ(t.hasTempo, c.hasTempo);
        EXPECT_EQ(t.tempo, c.tempo);
        EXPECT_EQ(t.hasPosition, c.hasPosition);
        EXPECT_DOUBLE_EQ(t.position, c.quarters);
        EXPECT_EQ(t.playing, c.playing);
    }
}

// The file round trip, a damaged file refused whole and kept aside, and
// writes only when the bytes differ from the file's.
TEST(JackStateFileTest, RestoreRefuseAndSave)
{
    TempFolder folder("tyx-jack-state");
    const std::string path = folder / "Tyx70.jack-state";
    PluginCore saved;
    saved.selectProgram(5);
    saved.bindController(6, 33);
    const std::vector<uint8_t> bytes = saved.saveState();

    StateFile missing(path);
    PluginCore fresh;
    std::string message;
    // The second argument is the state the core has before the restore.
    EXPECT_EQ(missing.restore(fresh, fresh.saveState(), message), StateFile::Outcome::Missing);
    EXPECT_FALSE(missing.holds(fresh.saveState())) << "a missing file is written at the first save";
    ASSERT_TRUE(missing.save(bytes, message)) << message;
    EXPECT_EQ(readBytes(path), bytes);

    StateFile again(path);
    PluginCore restored;
    EXPECT_EQ(again.restore(restored, restored.saveState(), message), StateFile::Outcome::Restored);
    EXPECT_EQ(restored.currentProgram(), 5);
    EXPECT_EQ(restored.controllerOf(6), 33);
    EXPECT_TRUE(again.holds(bytes));

    // One byte, one byte short and one byte too long; only the last is padded with 0x55. The cut
    // of 0 is replaced below by a single 'x', while the cut of 1 keeps the state's own first byte.
    for (size_t cut : {size_t(0), size_t(1), bytes.size() - 1, bytes.size() + 1}) {
        std::vector<uint8_t> damaged = bytes;
        damaged.resize(cut, 0x55);
        if (cut == 0) damaged = {'x'};
        writeBytes(path, damaged);
        // Clears the copy left by the previous pass, so the one read below must come from this
        // restore. Removing a file that is not there is no error.
        std::filesystem::remove(path + StateFile::kDamagedSuffix);
        StateFile file(path);
        PluginCore core;
        // Differs from the saved program 5, so a partly applied file would show.
        core.selectProgram(2);
        const std::vector<uint8_t> before = core.saveState();
        message.clear();
        EXPECT_EQ(file.restore(core, before, message), StateFile::Outcome::Refused) << cut;
        EXPECT_EQ(core.saveState(), before) << "nothing of it was taken";
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_EQ(readBytes(path + StateFile::kDamagedSuffix), damaged);
        // After a refusal the state handed to restore counts as already saved: saving it succeeds
        // without writing, and the damaged file stays until program 4 changes the bytes.
        ASSERT_TRUE(file.save(before, message));
        EXPECT_EQ(readBytes(path), damaged) << "no change, no write";
        core.selectProgram(4);
        ASSERT_TRUE(file.save(core.saveState(), message));
        EXPECT_EQ(readBytes(path), core.saveState());
    }

    // Saving does not create the folder; it fails and names the path.
    StateFile nowhere(folder / "no-such-folder/Tyx70.jack-state");
    EXPECT_FALSE(nowhere.save(bytes, message));
    EXPECT_NE(message.find("no-such-folder"), std::string::npos) << message;
}

TEST(JackStateFileTest, OneFilePerClientNameInTheSettingsFolder)
{
    const std::string settings = StateFile::settingsPath();
    // The folder is cut from this path at its last slash, so it must not be empty.
    ASSERT_FALSE(settings.empty());
    const std::string folder = settings.substr(0, settings.rfind('/'));
    EXPECT_EQ(StateFile::defaultPath("Tyx70"), folder + "/Tyx70.jack-state");
    EXPECT_EQ(StateFile::defaultPath("guitar/left 2"), folder + "/guitar_left_2.jack-state");
    // Only the first dot is replaced: ".." becomes "_.", and the suffix brings its own dot.
    EXPECT_EQ(StateFile::defaultPath(".."), folder + "/_..jack-state");
}
