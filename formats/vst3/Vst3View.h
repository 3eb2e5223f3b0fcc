// The plug-in's view: the whole panel (EmbeddedPanel) inside the host's
// window, an X11 window id on Linux, an HWND on Windows, at the host's
// content scale (or the user's choice). On Linux the host's
// run loop drives it: a timer for idle and redraws, and a watch on the X11
// connection for the window's events; on Windows a timer of its own.
//
// Threads: the host's main (user-interface) thread only.
#pragma once

#include "Vst3Abi.h"

#include <atomic>
#include <memory>

namespace tyx {
class EmbeddedPanel;
}

namespace tyx::vst3 {

class Vst3Plugin;

class Vst3View final : public IPlugView,
                       public IPlugViewContentScaleSupport,
                       public linux_ui::ITimerHandler,
                       public linux_ui::IEventHandler {
public:
    static constexpr uint64 kIdleMilliseconds = 16;

    explicit Vst3View(Vst3Plugin& plugin);
    Vst3View(const Vst3View&) = delete;
    Vst3View& operator=(const Vst3View&) = delete;

    tresult TYX_VST3_API queryInterface(const TUID iid, void** obj) override;
    uint32 TYX_VST3_API addRef() override;
    uint32 TYX_VST3_API release() override;

    // IPlugView.
    tresult TYX_VST3_API isPlatformTypeSupported(FIDString type) override;
    tresult TYX_VST3_API attached(void* parent, FIDString type) override;
    tresult TYX_VST3_API removed() override;
    tresult TYX_VST3_API onWheel(float) override { return kResultFalse; }
    tresult TYX_VST3_API onKeyDown(char16, int16, int16) override { return kResultFalse; }
    tresult TYX_VST3_API onKeyUp(char16, int16, int16) override { return kResultFalse; }
    tresult TYX_VST3_API getSize(ViewRect* size) override;
    tresult TYX_VST3_API onSize(ViewRect* newSize) override;
    tresult TYX_VST3_API onFocus(TBool) override { return kResultOk; }
    tresult TYX_VST3_API setFrame(IPlugFrame* frame) override;
    tresult TYX_VST3_API canResize() override { return kResultFalse; }
    tresult TYX_VST3_API checkSizeConstraint(ViewRect* rect) override;

    // IPlugViewContentScaleSupport: the host's hint (a factor, 1 = 100 %),
    // taken before or after the view is attached: the panel goes to the
    // nearest of its scales unless the user chose one, getSize answers its
    // size, and an attached panel asks the host for it (resizeView).
    tresult TYX_VST3_API setContentScaleFactor(float factor) override;

    // The run loop's calls.
    void TYX_VST3_API onTimer() override;
    void TYX_VST3_API onFDIsSet(int fd) override;

    // The panel asks for another size: the host is asked to give it.
    void requestSize(int width, int height);

private:
    ~Vst3View();
    static bool supported(FIDString type);
    void stopRunLoop();
    // The panel, made at the first question about it (its size, a scale)
    // and opened when the view is attached; the host's scale kept over
    // a removal.
    EmbeddedPanel& panelObject();
    bool isAttached() const;
    ViewRect rect();

    std::atomic<uint32> references{1};
    Vst3Plugin& plugin;
    IPlugFrame* frame = nullptr;
    linux_ui::IRunLoop* runLoop = nullptr;
    bool timerRegistered = false;
    bool fdRegistered = false;
    std::unique_ptr<EmbeddedPanel> panel;
    float contentScale = 0.0f; // the host's, 0 for none
};

} // namespace tyx::vst3
