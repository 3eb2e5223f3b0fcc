// The panel's scale: the size the host is told, which of the user's choice,
// the host's hint and the desktop's rules, the choice kept in the settings
// for every instance, and an open panel rebuilt at a new scale.
#include "EditorUiTestSupport.h"
#include "FakeSettingsStore.h"
#include "Scale.h"
#include "SettingsKeys.h"

#include <utility>

namespace tyx::test {
namespace {

using gui::nearestScale;

TEST(NearestScale, FactorsGoToTheNearestScaleAndTiesToTheLarger)
{
    const std::pair<double, int> cases[] = {
        {1.0, 100},          {0.5, 100},  {1.2499, 100}, {1.25, 150}, {1.5, 150},
        {1.7499, 150},       {1.75, 200}, {2.0, 200},    {3.0, 200},  {96.0 / 96.0, 100},
        {144.0 / 96.0, 150}, {0.0, 0},    {-1.5, 0},     {NAN, 0},    {INFINITY, 0},
    };
    for (const auto& [factor, percent] : cases)
        EXPECT_EQ(nearestScale(factor), percent) << "factor " << factor;
}

class ScaleTest : public EditorUiTest {
protected:
    ScaleTest() : fakes(os::Services{&settings, nullptr, nullptr, nullptr, nullptr}) { remake(); }
    ~ScaleTest() override { effect.reset(); }

    // A new instance of the plug-in (its editor closed), reading the settings as they are now.
    void remake()
    {
        effect.reset();
        auto backend = std::make_unique<gui::HeadlessBackend>();
        headless = backend.get();
        headless->clock.now = 100000;
        clockScope.reset();
        clockScope.emplace(os::Services{nullptr, nullptr, nullptr, nullptr, &headless->clock});
        effect = std::make_unique<ScriptedTyx>(RecordingHost::callback);
        editor = static_cast<Editor*>(effect->getEditor());
        editor->setWindowBackend(std::move(backend));
    }

    std::pair<int, int> rectSize()
    {
        ERect* r = nullptr;
        EXPECT_TRUE(editor->getRect(&r));
        return r ? std::make_pair(r->right - r->left, r->bottom - r->top) : std::make_pair(0, 0);
    }

    std::vector<std::pair<VstIntPtr, VstIntPtr>> sizeRequests() const
    {
        std::vector<std::pair<VstIntPtr, VstIntPtr>> out;
        for (const HostCall& call : host.callsOf(audioMasterSizeWindow))
            out.emplace_back(call.index, call.value);
        return out;
    }

    os::FakeSettingsStore settings;
    os::ScopedPlatform fakes;
    std::optional<os::ScopedPlatform> clockScope; // the new instance's clock, over the fakes
};

using Sizes = std::vector<std::pair<VstIntPtr, VstIntPtr>>;

TEST_F(ScaleTest, TheRectangleFollowsTheScaleBeforeAnyOpenWithoutAskingTheHost)
{
    EXPECT_EQ(editor->scale(), 100);
    EXPECT_EQ(rectSize(), std::make_pair(870, 101));
    const std::pair<int, std::pair<int, int>> steps[] = {
        {150, {1305, 152}}, {200, {1740, 202}}, {120, {1740, 202}}, {0, {1740, 202}}, {100, {870, 101}}};
    for (const auto& [percent, size] : steps) {
        editor->setScale(percent);
        EXPECT_EQ(rectSize(), size) << "after setScale(" << percent << ")";
    }
    EXPECT_TRUE(sizeRequests().empty()) << "a closed editor's host asks for the size when it opens";
}

TEST_F(ScaleTest, AnOpenPanelIsRebuiltAtTheNewScaleAndTheHostAskedForTheSize)
{
    openEditor();
    editor->setScale(200);
    ASSERT_NE(editor->getFrame(), nullptr);
    EXPECT_TRUE(editor->getFrame()->isWindowOpen());
    EXPECT_EQ(rectSize(), std::make_pair(1740, 202));
    EXPECT_EQ(sizeRequests(), (Sizes{{1740, 202}}));
    editor->setScale(200); // no change: nothing rebuilt, nothing asked
    EXPECT_EQ(sizeRequests().size(), 1u);
    editor->setScale(150);
    EXPECT_EQ(sizeRequests(), (Sizes{{1740, 202}, {1305, 152}}));
    editor->idle();
    EXPECT_TRUE(editor->getFrame()->isWindowOpen());
}

TEST_F(ScaleTest, TheUsersChoiceRulesThenTheHostsHintThenTheDesktops)
{
    editor->setDesktopScale(1.5);
    EXPECT_EQ(editor->scale(), 150);
    editor->setHostScale(2.0);
    EXPECT_EQ(editor->scale(), 200) << "the host's hint over the desktop's";
    editor->setDesktopScale(1.0);
    EXPECT_EQ(editor->scale(), 200);
    editor->setHostScale(0.0);
    EXPECT_EQ(editor->scale(), 100) << "the host's hint withdrawn: the desktop's again";
    editor->setHostScale(NAN);
    EXPECT_EQ(editor->scale(), 100);
    editor->setHostScale(1.5);
    EXPECT_TRUE(editor->chooseScale(200));
    EXPECT_EQ(editor->scale(), 200);
    editor->setHostScale(1.0);
    editor->setDesktopScale(1.5);
    EXPECT_EQ(editor->scale(), 200) << "the user's choice over every hint";
    EXPECT_FALSE(editor->chooseScale(175));
    EXPECT_EQ(editor->scale(), 200);
}

TEST_F(ScaleTest, TheChoiceIsOneSettingsValueForEveryInstanceReadWhenAnEditorOpens)
{
    EXPECT_EQ(editor->storedScale(), 0);
    EXPECT_TRUE(editor->chooseScale(150));
    const auto* stored = settings.find(kProductKey, AEffGUIEditor::kScaleValue);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(std::get<uint32_t>(*stored), 150u);

    remake();
    editor->setHostScale(2.0); // a hint does not override the stored choice
    EXPECT_EQ(editor->scale(), 150);
    EXPECT_EQ(rectSize(), std::make_pair(1305, 152)) << "a new instance answers the chosen size before it opens";

    // Another instance chooses while this one is closed: the next open reads it.
    settings.set(kProductKey, AEffGUIEditor::kScaleValue, uint32_t{200});
    openEditor();
    EXPECT_EQ(editor->scale(), 200);
    EXPECT_EQ(rectSize(), std::make_pair(1740, 202));
    EXPECT_EQ(sizeRequests(), (Sizes{{1740, 202}})) << "the host had been told the old size";
}

TEST_F(ScaleTest, AStoredValueThatIsNoScaleCountsAsNoChoice)
{
    const os::FakeSettingsStore::Value bad[] = {uint32_t{0}, uint32_t{120}, uint32_t{300}, uint32_t{0xffffffffu},
                                                std::string("200")};
    for (const auto& value : bad) {
        settings.set(kProductKey, AEffGUIEditor::kScaleValue, value);
        remake();
        editor->setHostScale(1.5);
        EXPECT_EQ(editor->storedScale(), 0);
        EXPECT_EQ(editor->scale(), 150) << "the host's hint rules";
    }
}

TEST_F(ScaleTest, AFixedScaleHoldsOverEveryChoiceAndHintUntilTheUserChooses)
{
    settings.set(kProductKey, AEffGUIEditor::kScaleValue, uint32_t{150});
    remake();
    editor->setHostScale(1.0);
    editor->setFixedScale(200);
    EXPECT_EQ(editor->scale(), 200);
    editor->setFixedScale(175); // no scale: ignored
    openEditor();
    EXPECT_EQ(editor->scale(), 200) << "an open keeps it";
    EXPECT_EQ(rectSize(), std::make_pair(1740, 202));
    EXPECT_TRUE(editor->chooseScale(100)); // the user's hand wins
    EXPECT_EQ(editor->scale(), 100);
    editor->setFixedScale(150);
    editor->setFixedScale(0); // lifted: the choice again
    EXPECT_EQ(editor->scale(), 100);
}

// A desktop at 150 %: the picture drawn without a window (the snapshot, on a
// headless window of its own that knows no desktop) is the panel at the
// size the host was told, and the host is told nothing new.
class DesktopBackend : public gui::HeadlessBackend {
public:
    double desktopScale() override { return 1.5; }
};

TEST_F(ScaleTest, ASnapshotKeepsTheScaleTheDesktopGave)
{
    static gui::HeadlessClock clock; // the snapshot swaps the backend, and its clock, out
    clockScope.reset();
    clockScope.emplace(os::Services{nullptr, nullptr, nullptr, nullptr, &clock});
    editor->setWindowBackend(std::make_unique<DesktopBackend>());
    ASSERT_EQ(rectSize(), std::make_pair(1305, 152));
    std::vector<uint8_t> pixels(1305 * 152 * 4, 0);
    EXPECT_TRUE(editor->drawSnapshot(pixels.data(), 1305, 152));
    EXPECT_NE(pixels[4 * (1305 * 76 + 650) + 3], 0) << "drawn";
    EXPECT_EQ(rectSize(), std::make_pair(1305, 152));
    EXPECT_TRUE(sizeRequests().empty());
}

TEST_F(ScaleTest, AChoiceThatCannotBeStoredStillAppliesHere)
{
    settings.failOpenForWrite = true;
    settings.failCreate = true;
    EXPECT_TRUE(editor->chooseScale(200));
    EXPECT_EQ(editor->scale(), 200);
    EXPECT_EQ(settings.find(kProductKey, AEffGUIEditor::kScaleValue), nullptr);
}

} // namespace
} // namespace tyx::test
