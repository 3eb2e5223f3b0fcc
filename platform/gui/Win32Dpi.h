// The monitor's resolution for a window that scales itself. The editor's
// window is made per-monitor DPI aware (its pixels are the screen's, the
// panel drawn at the monitor's scale instead of stretched by Windows) by
// making the thread so around its creation: an Awareness object. Where the
// host's window is not aware and Windows keeps a child like its parent,
// the child stays unaware and reads 96 dpi; Windows then stretches it as
// it stretches the host.
//
// The functions come from user32 at run time: Windows before 10 (1607)
// and older wine lack them, and then the answers are 0 (unknown) and the
// thread is left as it is.
#pragma once

#include "Win32Api.h"

// The messages by their values, whatever Windows version the headers target.
#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif
#ifndef WM_DPICHANGED_AFTERPARENT
#define WM_DPICHANGED_AFTERPARENT 0x02E3
#endif

namespace tyx::gui {

class Win32Dpi {
public:
    static constexpr unsigned kBaseDpi = 96;

    // While it lives, the thread makes and addresses windows as a
    // per-monitor aware program (version 2 where Windows has it).
    class Awareness {
    public:
        Awareness();
        ~Awareness();
        Awareness(const Awareness&) = delete;
        Awareness& operator=(const Awareness&) = delete;
        bool changed() const { return before != nullptr; }

    private:
        void* before = nullptr; // the thread's context before, restored at the end
    };

    // The resolution of `window` (the monitor it is on, for an aware one),
    // 0 where Windows cannot tell.
    static unsigned windowDpi(HWND window);
    // The system's resolution as the calling thread sees it, 0 where unknown.
    static unsigned systemDpi();
    // A resolution as a scale factor, 0 for an unknown one.
    static double factor(unsigned dpi) { return dpi ? static_cast<double>(dpi) / kBaseDpi : 0.0; }
};

} // namespace tyx::gui
