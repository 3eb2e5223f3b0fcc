// The desktop's resource string (the RESOURCE_MANAGER property of the first
// screen's root window, where xrdb puts Xft.dpi) set for the life of the
// object and put back as it was afterwards. Include after gtest: Xlib's
// None clashes with gtest's.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>
#include <string>

namespace tyx::test {

class ScopedDesktopDpi {
public:
    // `resources` null: no resource string at all.
    explicit ScopedDesktopDpi(const char* resources)
    {
        display = XOpenDisplay(nullptr);
        if (!display) return;
        root = RootWindow(display, 0);
        property = XInternAtom(display, "RESOURCE_MANAGER", False);
        before = read();
        write(resources ? std::optional<std::string>(resources) : std::nullopt);
    }
    // An Xft.dpi entry of `dpi` among other resources.
    static std::string withDpi(const std::string& dpi)
    {
        return "Xcursor.size:\t24\nXft.antialias:\t1\nXft.dpi:\t" + dpi + "\nXft.hinting:\t1\n";
    }
    ~ScopedDesktopDpi()
    {
        if (!display) return;
        write(before);
        XCloseDisplay(display);
    }
    ScopedDesktopDpi(const ScopedDesktopDpi&) = delete;
    ScopedDesktopDpi& operator=(const ScopedDesktopDpi&) = delete;

    bool ready() const { return display != nullptr; }

private:
    std::optional<std::string> read() const
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, root, property, 0, 1 << 20, False, XA_STRING, &type, &format, &count, &after,
                               &data) != Success ||
            type != XA_STRING) {
            if (data) XFree(data);
            return std::nullopt;
        }
        std::string text(reinterpret_cast<const char*>(data), count);
        XFree(data);
        return text;
    }
    void write(const std::optional<std::string>& text)
    {
        if (text)
            XChangeProperty(display, root, property, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text->data()), static_cast<int>(text->size()));
        else
            XDeleteProperty(display, root, property);
        XSync(display, False);
    }

    Display* display = nullptr;
    Window root = 0;
    Atom property = 0;
    std::optional<std::string> before;
};

} // namespace tyx::test
