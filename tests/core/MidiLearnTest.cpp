// MIDI control through the core: the default map, learn and unlearn from
// the panel's buttons to a controller that arrives in a block.
#include "CoreTestSupport.h"
#include "ParameterInfo.h"
#include "SettingsKeys.h"

using namespace tyx;
using namespace tyx::test;

namespace {

using MidiLearnTest = CoreTest;

Event cc(uint32_t offset, int controller, int value)
{
    return {Event::Type::ControlChange, offset, controller, (float)value};
}

TEST_F(MidiLearnTest, DefaultControllersDriveTheirParametersAndTheHostIsNotTold)
{
    auto core = makeCore();
    EXPECT_EQ(109, core->controllerOf(kFbck));
    host.calls.clear();
    play(*core, 0, 256, {cc(10, 109, 127), cc(20, 106, 127), cc(30, 102, 0)});
    EXPECT_EQ(1.0f, core->parameter(kFbck));
    EXPECT_EQ(0.0f, core->parameter(kInput));
    EXPECT_EQ(1.0f, core->program(0)->getValue(kFbck)); // into the current program
    EXPECT_TRUE(host.calls.empty());
    // The first start recorded the map in the settings.
    EXPECT_NE(nullptr, settings.dword(kMidiKey, "param006"));
}

TEST_F(MidiLearnTest, LearnBindsTheNextControllerToTheLastParameterMoved)
{
    auto core = makeCore();
    core->setEditorListener(&panel);
    play(*core, 0, 512);
    core->armLearn();
    EXPECT_TRUE(core->learnArmed());
    core->editParameter(kMix, 0.2f);  // from the panel
    core->setParameter(kDepth, 0.1f); // or the host: the last one moved is the target
    // Channel-mode controllers are not learned; the next one is.
    play(*core, 512, 256, {cc(5, 121, 64), cc(40, 20, 127)});
    EXPECT_FALSE(core->learnArmed());
    EXPECT_EQ(1, panel.learnEnds);
    EXPECT_EQ(20, core->controllerOf(kDepth));
    EXPECT_EQ(1.0f, core->parameter(kDepth));                  // the learning message already drives it
    EXPECT_EQ(kNotAssigned, core->midiMap().parameterOf(113)); // its old controller

    // Learned from another parameter, the controller leaves it.
    core->armLearn();
    core->setParameter(kRate, 0.5f);
    play(*core, 768, 64, {cc(0, 20, 0)});
    EXPECT_EQ(20, core->controllerOf(kRate));
    EXPECT_EQ(kNotAssigned, core->controllerOf(kDepth));
    EXPECT_EQ(0.0f, core->parameter(kRate));
    EXPECT_EQ(1.0f, core->parameter(kDepth));

    // Unlearn: the next parameter moved loses its controller.
    core->armUnlearn();
    core->editParameter(kRate, 0.4f);
    EXPECT_FALSE(core->unlearnArmed());
    EXPECT_EQ(1, panel.unlearnEnds);
    EXPECT_EQ(kNotAssigned, core->controllerOf(kRate));
    play(*core, 832, 64, {cc(0, 20, 127)});
    EXPECT_EQ(0.4f, core->parameter(kRate));

    // The bindings outlive the instance once stored.
    core->storeMidiSettings();
    auto next = makeCore();
    EXPECT_EQ(kNotAssigned, next->controllerOf(kRate));
    EXPECT_EQ(kNotAssigned, next->controllerOf(kDepth));
}

TEST_F(MidiLearnTest, LearnSwitchedOffLearnsNothing)
{
    auto core = makeCore();
    core->setEditorListener(&panel);
    core->armLearn();
    core->setParameter(kMix, 0.3f);
    core->endLearn();
    EXPECT_EQ(1, panel.learnEnds);
    play(*core, 0, 64, {cc(0, 30, 127)});
    EXPECT_EQ(104, core->controllerOf(kMix));
    EXPECT_EQ(0.3f, core->parameter(kMix));
}

} // namespace
