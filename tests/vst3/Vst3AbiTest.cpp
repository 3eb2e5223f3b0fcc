// Our header against the binary interface's vtable layout: every method
// sits in the slot hosts call it through. The sizes, offsets and id bytes
// are checked where the header is compiled; the slots need the compiler's
// representation of a pointer to a virtual member (GCC's on both targets:
// one plus the slot's byte offset in the vtable).
#include "Vst3Abi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using namespace tyx::vst3;

namespace {

// Gives the vtable index a member pointer calls through, or -1 when the member is not virtual. The
// member pointer is never called or converted, only its bytes are read, so no object of the
// interface is needed.
template <typename M> long slotOf(M member)
{
    // Mirrors the two words GCC stores for a pointer to member, in their order; swapping the
    // fields would make the slot come out of the wrong word.
    struct {
        uintptr_t pointer;
        // The adjustment applied to this before the call; it takes part in the size check but not
        // in the result.
        ptrdiff_t adjust;
    } raw;
    // Stops the build where a member pointer has another size, since the copy below would then
    // read past it or leave part of raw unset.
    static_assert(sizeof raw == sizeof member);
    std::memcpy(&raw, &member, sizeof raw);
    // The low bit marks a virtual member. With 8-byte pointers slot 9 is stored as 9 * 8 + 1 = 73,
    // and (73 - 1) / 8 gives 9 again.
    return raw.pointer & 1 ? (long)((raw.pointer - 1) / sizeof(void*)) : -1;
}

struct Slot {
    const char* name;
    long slot;
    long expected;
};

// A macro because the qualified name is needed twice: as text for the failure message and, after
// &, to form the member pointer.
#define SLOT(member, n)                                                                                                \
    Slot { #member, slotOf(&member), n }

} // namespace

TEST(Vst3Abi, EveryMethodSitsInItsSlot)
{
    // Slots count from the start of the whole vtable, inherited methods first: FUnknown fills 0 to
    // 2, so an interface derived straight from it begins at 3, and IComponent, after IPluginBase's
    // terminate at 4, begins at 5. A method added or dropped ahead of a listed one shifts that
    // one's slot and fails its row.
    const Slot slots[] = {
        SLOT(FUnknown::queryInterface, 0),
        SLOT(FUnknown::release, 2),
        SLOT(IPluginBase::terminate, 4),
        SLOT(IPluginFactory::getFactoryInfo, 3),
        SLOT(IPluginFactory::createInstance, 6),
        SLOT(IPluginFactory2::getClassInfo2, 7),
        SLOT(IPluginFactory3::getClassInfoUnicode, 8),
        SLOT(IPluginFactory3::setHostContext, 9),
        SLOT(IBStream::read, 3),
        SLOT(IBStream::tell, 6),
        SLOT(IComponent::getControllerClassId, 5),
        SLOT(IComponent::getBusCount, 7),
        SLOT(IComponent::getBusInfo, 8),
        SLOT(IComponent::activateBus, 10),
        SLOT(IComponent::setActive, 11),
        SLOT(IComponent::setState, 12),
        SLOT(IComponent::getState, 13),
        SLOT(IAudioProcessor::setBusArrangements, 3),
        SLOT(IAudioProcessor::canProcessSampleSize, 5),
        SLOT(IAudioProcessor::setupProcessing, 7),
        SLOT(IAudioProcessor::setProcessing, 8),
        SLOT(IAudioProcessor::process, 9),
        SLOT(IAudioProcessor::getTailSamples, 10),
        SLOT(IProcessContextRequirements::getProcessContextRequirements, 3),
        SLOT(IEditController::setComponentState, 5),
        SLOT(IEditController::setControllerState, 6),
        SLOT(IEditController::getControllerState, 7),
        SLOT(IEditController::getParameterCount, 8),
        SLOT(IEditController::getParamStringByValue, 10),
        SLOT(IEditController::getParamValueByString, 11),
        SLOT(IEditController::getParamNormalized, 14),
        SLOT(IEditController::setParamNormalized, 15),
        SLOT(IEditController::setComponentHandler, 16),
        SLOT(IEditController::createView, 17),
        SLOT(IEditController2::openAboutBox, 5),
        SLOT(IMidiMapping::getMidiControllerAssignment, 3),
        SLOT(IComponentHandler::performEdit, 4),
        SLOT(IComponentHandler::restartComponent, 6),
        SLOT(IParamValueQueue::getPoint, 5),
        SLOT(IParamValueQueue::addPoint, 6),
        SLOT(IParameterChanges::getParameterData, 4),
        SLOT(IParameterChanges::addParameterData, 5),
        SLOT(IEventList::getEvent, 4),
        SLOT(IUnitInfo::getProgramListInfo, 6),
        SLOT(IUnitInfo::getProgramName, 7),
        SLOT(IUnitInfo::getSelectedUnit, 11),
        SLOT(IUnitInfo::setUnitProgramData, 14),
        SLOT(IUnitHandler::notifyProgramListChange, 4),
        SLOT(IHostApplication::createInstance, 4),
        SLOT(IPlugFrame::resizeView, 3),
        SLOT(IPlugView::isPlatformTypeSupported, 3),
        SLOT(IPlugView::attached, 4),
        SLOT(IPlugView::removed, 5),
        SLOT(IPlugView::getSize, 9),
        SLOT(IPlugView::onSize, 10),
        SLOT(IPlugView::setFrame, 12),
        SLOT(IPlugView::canResize, 13),
        SLOT(IPlugView::checkSizeConstraint, 14),
        SLOT(IPlugViewContentScaleSupport::setContentScaleFactor, 3),
        SLOT(linux_ui::IRunLoop::registerEventHandler, 3),
        SLOT(linux_ui::IRunLoop::unregisterTimer, 6),
        SLOT(linux_ui::IEventHandler::onFDIsSet, 3),
        SLOT(linux_ui::ITimerHandler::onTimer, 3),
    };
    // EXPECT rather than ASSERT, so one run names every row that moved.
    for (const Slot& s : slots)
        EXPECT_EQ(s.slot, s.expected) << s.name;
}

// The result codes a host compares against, as this platform defines them.
TEST(Vst3Abi, ResultCodesOfThisPlatform)
{
    // Success is zero and kResultFalse is not, so a result must be compared with a code, not used
    // as a truth value.
    EXPECT_EQ(kResultOk, 0);
    EXPECT_EQ(kResultTrue, 0);
    EXPECT_EQ(kResultFalse, 1);
#if defined(_WIN32)
    // The casts let the codes be compared as bit patterns with the unsigned literals, whose top
    // bit is set.
    EXPECT_EQ((uint32_t)kNoInterface, 0x80004002u);
    EXPECT_EQ((uint32_t)kNotImplemented, 0x80004001u);
    EXPECT_EQ((uint32_t)kInvalidArgument, 0x80070057u);
#else
    // Only kNoInterface is negative here, so a test for results below zero would miss the other
    // two failures.
    EXPECT_EQ(kNoInterface, -1);
    EXPECT_EQ(kNotImplemented, 3);
    EXPECT_EQ(kInvalidArgument, 2);
#endif
}
