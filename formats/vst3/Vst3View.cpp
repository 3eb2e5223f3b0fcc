/*
 * Puts the plug-in's panel into a host window and keeps it running until the host takes it away.
 * The panel is built on first need, by an attach or merely by a question about its size, and lives
 * until removed() or a failed attach drops it. Outside Windows the host's run loop is asked of the
 * frame, so setFrame has to come before attached for the timer and events to be registered. Sizes
 * come from the panel alone; requestSize passes a new one on to the frame.
 */
#include "Vst3View.h"

#include "EmbeddedPanel.h"
#include "Vst3Plugin.h"

#include <cmath>
#include <cstring>

namespace tyx::vst3 {

// The reference keeps the plug-in and its core alive while the view and its panel use them; the
// destructor gives it back.
Vst3View::Vst3View(Vst3Plugin& p) : plugin(p) { plugin.addRef(); }

Vst3View::~Vst3View()
{
    // The panel refers to the plug-in and its core, so it goes first; the plug-in's release comes
    // last because it may delete the plug-in.
    removed();
    setFrame(nullptr);
    plugin.viewClosed(this);
    plugin.release();
}

tresult Vst3View::queryInterface(const TUID iid, void** obj)
{
    if (!obj) return kInvalidArgument;
    // Each base has its own address within the object, so the cast must match the interface asked
    // for. An unknown id leaves null in *obj and takes no reference.
    void* found = nullptr;
    if (sameUid(iid, FUnknown::iid) || sameUid(iid, IPlugView::iid))
        found = static_cast<IPlugView*>(this);
    else if (sameUid(iid, IPlugViewContentScaleSupport::iid))
        found = static_cast<IPlugViewContentScaleSupport*>(this);
    else if (sameUid(iid, linux_ui::ITimerHandler::iid))
        found = static_cast<linux_ui::ITimerHandler*>(this);
    else if (sameUid(iid, linux_ui::IEventHandler::iid))
        found = static_cast<linux_ui::IEventHandler*>(this);
    *obj = found;
    if (!found) return kNoInterface;
    addRef();
    return kResultOk;
}

uint32 Vst3View::addRef() { return ++references; }

uint32 Vst3View::release()
{
    // The count is kept in a local because the member is gone after the delete.
    const uint32 left = --references;
    if (left == 0) delete this;
    return left;
}

bool Vst3View::supported(FIDString type)
{
#if defined(_WIN32)
    return type && !std::strcmp(type, kPlatformTypeHWND);
#elif defined(TYX_EDITOR_X11)
    return type && !std::strcmp(type, kPlatformTypeX11EmbedWindowID);
#else
    (void)type;
    return false;
#endif
}

tresult Vst3View::isPlatformTypeSupported(FIDString type) { return supported(type) ? kResultTrue : kResultFalse; }

// The panel is built inside the host's window at once, then kept going by
// the host's run loop (a timer, and the X11 connection's events as they
// come), or on Windows by a timer of its own.
tresult Vst3View::attached(void* parent, FIDString type)
{
    if (!parent || !supported(type)) return kInvalidArgument;
    if (isAttached()) return kResultFalse;
    if (!panelObject().attach(parent)) {
        // Dropping the panel lets a later attach start with a new one; contentScale stays and is
        // applied again.
        panel.reset();
        return kResultFalse;
    }
    plugin.viewAttached(this);
#if defined(_WIN32)
    panel->runOwnTimer();
#else
    void* loop = nullptr;
    // The reference that queryInterface hands over is held in runLoop until stopRunLoop releases
    // it.
    if (frame && frame->queryInterface(linux_ui::IRunLoop::iid.bytes, &loop) == kResultOk && loop) {
        runLoop = static_cast<linux_ui::IRunLoop*>(loop);
        timerRegistered = runLoop->registerTimer(this, kIdleMilliseconds) == kResultOk;
        const int fd = panel->eventFd();
        fdRegistered = fd >= 0 && runLoop->registerEventHandler(this, fd) == kResultOk;
    }
#endif
    return kResultOk;
}

void Vst3View::stopRunLoop()
{
    // With no loop held there is nothing to undo, so repeated calls do no harm.
    if (!runLoop) return;
    if (timerRegistered) runLoop->unregisterTimer(this);
    if (fdRegistered) runLoop->unregisterEventHandler(this);
    timerRegistered = fdRegistered = false;
    runLoop->release();
    runLoop = nullptr;
}

tresult Vst3View::removed()
{
    // Callbacks stop before the panel goes, and isAttached must be asked before the reset, after
    // which it is false.
    stopRunLoop();
    if (isAttached()) plugin.viewClosed(this);
    panel.reset();
    return kResultOk;
}

EmbeddedPanel& Vst3View::panelObject()
{
    if (!panel) {
        panel = std::make_unique<EmbeddedPanel>(plugin, plugin.pluginCore());
        if (contentScale > 0.0f) panel->setHostScale(contentScale);
    }
    return *panel;
}

bool Vst3View::isAttached() const { return panel && panel->attached(); }

ViewRect Vst3View::rect()
{
    EmbeddedPanel& shown = panelObject();
    return ViewRect{0, 0, (int32)shown.width(), (int32)shown.height()};
}

tresult Vst3View::setContentScaleFactor(float factor)
{
    // NaN would pass the comparison with zero, hence the isfinite test.
    if (!std::isfinite(factor) || factor <= 0.0f) return kInvalidArgument;
    contentScale = factor;
    return panelObject().setHostScale(factor) ? kResultTrue : kResultFalse;
}

tresult Vst3View::getSize(ViewRect* size)
{
    if (!size) return kInvalidArgument;
    *size = rect();
    return kResultOk;
}

// The panel has the size it has: a host's other size is not taken.
tresult Vst3View::onSize(ViewRect* newSize)
{
    if (!newSize) return kInvalidArgument;
    const ViewRect r = rect();
    // Only the extent counts, not the position: for an 800 by 600 panel, (10, 20, 810, 620) is
    // accepted and (0, 0, 900, 600) is not.
    return newSize->right - newSize->left == r.right && newSize->bottom - newSize->top == r.bottom ? kResultOk
                                                                                                   : kResultFalse;
}

tresult Vst3View::checkSizeConstraint(ViewRect* r)
{
    if (!r) return kInvalidArgument;
    const ViewRect size = rect();
    // The host's left and top stay: with an 800 by 600 panel, (10, 20, 500, 500) becomes (10, 20,
    // 810, 620).
    r->right = r->left + size.right;
    r->bottom = r->top + size.bottom;
    return kResultTrue;
}

tresult Vst3View::setFrame(IPlugFrame* f)
{
    // Taking the new reference first keeps a frame alive when it is set again over itself; null
    // just lets the old one go.
    if (f) f->addRef();
    if (frame) frame->release();
    frame = f;
    return kResultOk;
}

void Vst3View::onTimer()
{
    // A size question can build a panel that has no window yet, so its existence alone is not
    // enough.
    if (isAttached()) panel->idle();
}

void Vst3View::onFDIsSet(int)
{
    if (isAttached()) panel->idle();
}

void Vst3View::requestSize(int width, int height)
{
    if (!frame) return;
    ViewRect r{0, 0, width, height};
    frame->resizeView(this, &r);
}

} // namespace tyx::vst3
