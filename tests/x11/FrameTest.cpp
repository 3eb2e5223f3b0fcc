// The toolkit on a real window: a frame with a film-strip knob opened
// through the X11 backend in a host-like parent window, dragged with the
// real pointer; the value, the host's edit calls and the screen follow.
#include "X11TestHost.h"

#include "AEffGUIEditor.h"
#include "CAnimKnob.h"
#include "CBitmap.h"
#include "CFrame.h"
#include "RecordingHost.h"
#include "RecordingListener.h"
#include "TestEffect.h"

#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <thread>

namespace tyx::test {
namespace {

constexpr int32_t kFrames = 32;
constexpr int32_t kKnobTag = 7;
constexpr int32_t kArtKnobId = 131;

// Frame k of the strip is the colour (8k, 255 - 8k, 7).
Rgb stripColour(int32_t k) { return {8 * k, 255 - 8 * k, 7}; }

CBitmap* makeStrip(int32_t w, int32_t h)
{
    tyx::gui::RgbaSurface pixels(w, h * kFrames);
    for (int32_t y = 0; y < h * kFrames; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const Rgb c = stripColour(y / h);
            uint8_t* p = pixels.pixel(x, y);
            p[0] = static_cast<uint8_t>(c[0]);
            p[1] = static_cast<uint8_t>(c[1]);
            p[2] = static_cast<uint8_t>(c[2]);
            p[3] = 255;
        }
    return new CBitmap(pixels);
}

class KnobEditor : public AEffGUIEditor {
public:
    explicit KnobEditor(AudioEffect* effect) : AEffGUIEditor(effect)
    {
        setUnscaledSize(200, 100);
        setWindowBackend(std::make_unique<tyx::gui::X11Backend>());
    }
    bool open(void* parent) override
    {
        AEffGUIEditor::open(parent);
        frame = new CFrame(CRect(0, 0, 200, 100), parent, this);
        if (!frame->isWindowOpen()) {
            close();
            return false;
        }
        CBitmap* strip = makeStrip(100, 100);
        knob = new CAnimKnob(CRect(50, 0, 150, 100), &listener, kKnobTag, kFrames, 100, strip);
        strip->forget();
        knob->setValue(0.2f);
        frame->addView(knob);
        // One knob of the real artwork (a 101-frame strip of 35 x 35) beside
        // it, for the screenshot; not touched by the drag.
        CBitmap* art = new CBitmap(kArtKnobId);
        artKnob = new CAnimKnob(CRect(158, 32, 193, 67), &listener, kKnobTag + 1, 101, 35, art);
        art->forget();
        artKnob->setValue(0.75f);
        frame->addView(artKnob);
        frame->setDirty();
        return true;
    }
    tyx::gui::X11Backend* x11() const { return static_cast<tyx::gui::X11Backend*>(getWindowBackend()); }
    RecordingListener listener;
    CAnimKnob* knob = nullptr;
    CAnimKnob* artKnob = nullptr;
};

// Runs the editor's idle, as a host does, until `helper` has exited and a
// little after.
void idleUntilDone(KnobEditor& editor, pid_t helper)
{
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (waitpid(helper, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline) {
        editor.idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (int i = 0; i < 10; ++i) {
        editor.idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TEST_F(X11Test, KnobInAFrameFollowsARealDrag)
{
    RecordingHost recording;
    TestEffect effect(1, 8);
    KnobEditor editor(&effect);
    editor.setKnobMode(kLinearMode);
    ASSERT_TRUE(editor.canOpen());
    ASSERT_TRUE(editor.open(host->parentHandle()));
    idleUntilDone(editor, start("true"));
    EXPECT_EQ(host->pixelOf(host->parent, 100, 50), stripColour(6)); // 0.2 of 31 frames

    // Press on the knob, move up 60 pixels in steps, release: 200 pixels of
    // travel are the whole range, so the value rises by 0.3.
    const std::string child = hex(editor.x11()->window());
    const pid_t drag =
        start("xdotool mousemove --window " + child + " 100 60 mousedown 1 sleep 0.2 mousemove --window " + child +
              " 100 40 sleep 0.15 mousemove --window " + child + " 100 0 sleep 0.2 mouseup 1");
    idleUntilDone(editor, drag);

    EXPECT_NEAR(editor.knob->getValue(), 0.5f, 1e-4f);
    ASSERT_FALSE(editor.listener.notifications.empty());
    EXPECT_NEAR(editor.listener.notifications.back().value, 0.5f, 1e-4f);
    // One gesture for the host: begin-edit first, end-edit last.
    const auto calls = recording.calls;
    const auto begins = recording.callsOf(audioMasterBeginEdit);
    const auto ends = recording.callsOf(audioMasterEndEdit);
    ASSERT_EQ(begins.size(), 1u);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(begins[0].index, kKnobTag);
    EXPECT_EQ(ends[0].index, kKnobTag);

    // The screen shows the new frame (0.5 of 31 frames: frame 15).
    EXPECT_EQ(host->pixelOf(host->parent, 100, 50), stripColour(15));
    EXPECT_EQ(host->pixelOf(host->parent, 20, 50), (Rgb{0, 0, 0}));  // the frame's background
    EXPECT_NE(host->pixelOf(host->parent, 175, 49), (Rgb{0, 0, 0})); // the artwork knob is drawn
    EXPECT_FLOAT_EQ(editor.artKnob->getValue(), 0.75f);
    const std::string shot = std::string(TYX_X11_SHOT_DIR) + "/x11-knob-frame.png";
    EXPECT_EQ(run("import -window " + hex(host->parent) + " " + shot), 0);

    // Closed and opened three more times: no connection left behind.
    editor.close();
    const int sockets = socketCount();
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(editor.open(host->parentHandle()));
        EXPECT_EQ(socketCount(), sockets + 1);
        editor.idle();
        editor.close();
        EXPECT_EQ(socketCount(), sockets);
    }
    EXPECT_TRUE(host->children(host->parent).empty());
    EXPECT_TRUE(seenErrors().empty());
    editor.setKnobMode(kCircularMode);
}

} // namespace
} // namespace tyx::test
