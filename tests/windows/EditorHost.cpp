// A host-like Windows program for Tyx70.dll's editor, run under wine by
// editor_host_test.sh, which moves the real mouse with xdotool and
// screenshots the X screen. It loads the DLL through VSTPluginMain, makes a
// borderless top-level window as a host's plug-in window, opens the editor
// in it with effEditOpen, and runs the host's loop (messages, effEditIdle
// every 20 ms). Steps, each handed over through a file in WORKDIR:
//
//   writes "ready" (screen position of the panel's corner)  -> waits for "dragged"
//   checks the gestures the host saw (Fbck dragged up, Power clicked),
//   writes "checked"                                         -> waits for "shot"
//   setParameter(Fbck) from the host, idles, writes the panel's own
//   picture as "snapshot.ppm" and then "moved"               -> waits for "compared"
//
// then on its own: bad parent windows, a parent destroyed before
// effEditClose, 100 open/close rounds that must leave no window, window
// class or GDI/USER object behind, and unloading and reloading the DLL.
// Prints what it measured; exit status 0 when every check held.
//
//   windows_editor_host Tyx70.dll WORKDIR
#include "VstAbi.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kPanelX = 40; // where the host window sits on the screen
constexpr int kPanelY = 60;
constexpr DWORD kIdleMs = 20;
constexpr DWORD kStepTimeoutMs = 90000;
constexpr int kRounds = 100;
constexpr VstInt32 kFbck = 6;
constexpr VstInt32 kPower = 14;
constexpr VstInt32 kVendorEditorSnapshot = ('T' << 24) | ('x' << 16) | ('S' << 8) | 'n';

struct EditorSnapshot {
    int32_t width;
    int32_t height;
    uint8_t* rgba;
};

struct HostCall {
    VstInt32 opcode;
    VstInt32 index;
    float value;
};
std::vector<HostCall> calls;
// Written when the Fbck drag begins: the knob's loop runs, the script may
// move the mouse. (The callback comes from inside that loop.)
std::string pressedFile;

bool writeText(const std::string& path, const std::string& text);

VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt)
{
    if (opcode == audioMasterVersion) return 2400;
    if (opcode == audioMasterBeginEdit || opcode == audioMasterEndEdit || opcode == audioMasterAutomate)
        calls.push_back({opcode, index, opt});
    if (opcode == audioMasterBeginEdit && index == 6 && !pressedFile.empty()) {
        writeText(pressedFile, "\n");
        pressedFile.clear();
    }
    return 0;
}

int failures = 0;
void check(bool ok, const char* what)
{
    std::printf("%s: %s\n", ok ? "ok" : "FAIL", what);
    std::fflush(stdout);
    if (!ok) ++failures;
}

// ------------------------------------------------------------ the plug-in

class Plugin {
public:
    bool load(const char* path)
    {
        module = LoadLibraryA(path);
        if (!module) return false;
        using Entry = AEffect* (*)(audioMasterCallback);
        const FARPROC found = GetProcAddress(module, "VSTPluginMain");
        Entry entry = nullptr;
        static_assert(sizeof entry == sizeof found);
        std::memcpy(&entry, &found, sizeof entry); // a function pointer of another type, as dlsym's users do

        effect = entry ? entry(hostCallback) : nullptr;
        if (effect) dispatch(effOpen);
        return effect != nullptr;
    }
    void unload()
    {
        if (effect) dispatch(effClose);
        effect = nullptr;
        if (module) FreeLibrary(module);
        module = nullptr;
    }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, 0.0f);
    }
    HMODULE module = nullptr;
    AEffect* effect = nullptr;
};

// ------------------------------------------------------------ the host's window

LRESULT CALLBACK hostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

constexpr wchar_t kHostClass[] = L"Tyx70TestHostWindow";

HWND makeHostWindow(int x, int y, int w, int h)
{
    HWND window = CreateWindowExW(0, kHostClass, L"Tyx70 test host", WS_POPUP | WS_CLIPCHILDREN, x, y, w, h, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window) {
        ShowWindow(window, SW_SHOWNORMAL);
        UpdateWindow(window);
    }
    return window;
}

void pumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The host's loop for `ms` milliseconds: messages, and effEditIdle every 20 ms.
void runHost(Plugin& plugin, DWORD ms)
{
    const DWORD start = GetTickCount();
    do {
        pumpMessages();
        plugin.dispatch(effEditIdle);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kIdleMs, QS_ALLINPUT);
    } while (GetTickCount() - start < ms);
}

bool fileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool writeText(const std::string& path, const std::string& text)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::fputs(text.c_str(), file);
    return std::fclose(file) == 0;
}

// Runs the host until the driving script has written `name`.
bool waitFor(Plugin& plugin, const std::string& folder, const char* name)
{
    const DWORD start = GetTickCount();
    while (!fileExists(folder + "\\" + name)) {
        if (GetTickCount() - start > kStepTimeoutMs) {
            std::printf("FAIL: no %s from the driving script\n", name);
            return false;
        }
        runHost(plugin, kIdleMs);
    }
    return true;
}

float parameter(Plugin& plugin, VstInt32 index) { return plugin.effect->getParameter(plugin.effect, index); }

// ------------------------------------------------------------ checks

// begin, at least one automate, end on `index`, nothing on other indices
// in between; the last value automated.
bool gesture(VstInt32 index, float& last)
{
    bool begun = false, ended = false, automated = false;
    for (const HostCall& call : calls) {
        if (call.index != index) continue;
        if (call.opcode == audioMasterBeginEdit) begun = !ended;
        if (call.opcode == audioMasterAutomate && begun && !ended) {
            automated = true;
            last = call.value;
        }
        if (call.opcode == audioMasterEndEdit && begun) ended = true;
    }
    return begun && automated && ended;
}

void checkGestures(Plugin& plugin, float fbckBefore, float powerBefore)
{
    float fbck = -1.0f, power = -1.0f;
    check(gesture(kFbck, fbck), "the Fbck drag came as begin edit, automate, end edit");
    check(fbck == parameter(plugin, kFbck), "the last automated Fbck value is the effect's");
    std::printf("Fbck %.4f -> %.4f\n", fbckBefore, parameter(plugin, kFbck));
    check(parameter(plugin, kFbck) > fbckBefore + 0.01f, "the upward drag raised Fbck");
    check(gesture(kPower, power), "the Power click came as begin edit, automate, end edit");
    check(power == parameter(plugin, kPower) && (power >= 0.5f) != (powerBefore >= 0.5f),
          "Power switched, as automated");
}

bool writeSnapshot(Plugin& plugin, const std::string& path)
{
    std::vector<uint8_t> rgba(870 * 101 * 4);
    EditorSnapshot shot{870, 101, rgba.data()};
    if (plugin.dispatch(effVendorSpecific, kVendorEditorSnapshot, 0, &shot) != 1) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::fprintf(file, "P6\n870 101\n255\n");
    for (size_t i = 0; i < rgba.size(); i += 4) std::fwrite(&rgba[i], 1, 3, file);
    return std::fclose(file) == 0;
}

struct Resources {
    DWORD gdi = 0, user = 0;
    int windows = 0; // this thread's top-level windows and their children
    bool operator==(const Resources&) const = default;
};

BOOL CALLBACK countWindow(HWND window, LPARAM count)
{
    ++*reinterpret_cast<int*>(count);
    EnumChildWindows(window, [](HWND, LPARAM n) -> BOOL { return ++*reinterpret_cast<int*>(n), TRUE; }, count);
    return TRUE;
}

Resources resources()
{
    Resources now;
    now.gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    now.user = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    EnumThreadWindows(GetCurrentThreadId(), countWindow, reinterpret_cast<LPARAM>(&now.windows));
    return now;
}

HWND childOf(HWND parent) { return GetWindow(parent, GW_CHILD); }

double seconds()
{
    LARGE_INTEGER now, rate;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&rate);
    return static_cast<double>(now.QuadPart) / static_cast<double>(rate.QuadPart);
}

void checkBadParents(Plugin& plugin)
{
    const Resources before = resources();
    check(plugin.dispatch(effEditOpen, 0, 0, nullptr) == 0, "effEditOpen with a null HWND answers 0");
    HWND stale = makeHostWindow(0, 0, 10, 10);
    DestroyWindow(stale);
    check(plugin.dispatch(effEditOpen, 0, 0, stale) == 0, "effEditOpen with a destroyed HWND answers 0");
    plugin.dispatch(effEditIdle);
    plugin.dispatch(effEditClose);
    check(resources() == before, "refused opens leave no window behind");
}

void checkParentDestroyedFirst(Plugin& plugin)
{
    const Resources before = resources();
    HWND doomed = makeHostWindow(kPanelX, kPanelY + 200, 870, 101);
    check(plugin.dispatch(effEditOpen, 0, 0, doomed) == 1, "the editor opens in a second host window");
    runHost(plugin, 100);
    DestroyWindow(doomed); // the host's window goes before effEditClose
    runHost(plugin, 100);
    plugin.dispatch(effEditClose); // the process is still here: idle and close survived
    pumpMessages();
    check(resources() == before, "a host window destroyed before effEditClose: idle and close survive, nothing left");
}

void openCloseRounds(Plugin& plugin, HWND host)
{
    // One round first, so that what is made once per process (the window
    // class, wine's own caches) exists before counting.
    plugin.dispatch(effEditOpen, 0, 0, host);
    runHost(plugin, 60);
    wchar_t className[64] = {};
    GetClassNameW(childOf(host), className, 64);
    plugin.dispatch(effEditClose);
    pumpMessages();

    const Resources before = resources();
    const double start = seconds();
    int opened = 0;
    for (int i = 0; i < kRounds; ++i) {
        opened += plugin.dispatch(effEditOpen, 0, 0, host) == 1;
        pumpMessages();
        plugin.dispatch(effEditIdle); // the first idle draws the whole panel
        plugin.dispatch(effEditClose);
    }
    const double round = (seconds() - start) / kRounds;
    pumpMessages();
    const Resources after = resources();
    std::printf("open + first idle + close: %.2f ms per round\n", round * 1000.0);
    // The same panel built, drawn and taken down without a window (the
    // snapshot of a closed editor), to tell the window's share apart.
    std::vector<uint8_t> rgba(870 * 101 * 4);
    EditorSnapshot shot{870, 101, rgba.data()};
    const double headless = seconds();
    for (int i = 0; i < 10; ++i) plugin.dispatch(effVendorSpecific, kVendorEditorSnapshot, 0, &shot);
    std::printf("the same without a window (snapshot of the closed editor): %.2f ms per round\n",
                (seconds() - headless) / 10 * 1000.0);
    std::printf("GDI objects %lu -> %lu, USER objects %lu -> %lu, windows %d -> %d\n", before.gdi, after.gdi,
                before.user, after.user, before.windows, after.windows);
    check(opened == kRounds, "every round opened the editor");
    check(childOf(host) == nullptr, "no child window left in the host's window");
    check(after == before, "100 rounds leave GDI objects, USER objects and windows as they were");
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    check(className[0] && GetClassInfoExW(plugin.module, className, &info),
          "the editor's window class stays registered (once) while the DLL is loaded");

    // Unload: the class goes with the module. Reload: it works again.
    const HMODULE oldModule = plugin.module;
    plugin.unload();
    check(!GetClassInfoExW(oldModule, className, &info), "unloading the DLL unregistered its window class");
}

void measureRepaint(Plugin& plugin, HWND host)
{
    plugin.dispatch(effEditOpen, 0, 0, host);
    runHost(plugin, 60);
    HWND child = childOf(host);
    constexpr int kTimes = 100;
    const double start = seconds();
    for (int i = 0; i < kTimes; ++i) RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    std::printf("whole panel repainted from its picture (WM_PAINT): %.3f ms\n", (seconds() - start) / kTimes * 1000.0);
    // Every sound parameter moved: each control is redrawn and shown.
    const double redraw = seconds();
    for (int i = 0; i < kTimes; ++i) {
        for (VstInt32 p = 0; p < 16; ++p) plugin.effect->setParameter(plugin.effect, p, (i % 2) ? 0.2f : 0.8f);
        plugin.dispatch(effEditIdle);
    }
    std::printf("every control redrawn and shown (16 parameters, one idle): %.3f ms\n",
                (seconds() - redraw) / kTimes * 1000.0);
    plugin.dispatch(effEditClose);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: windows_editor_host Tyx70.dll WORKDIR\n");
        return 2;
    }
    const char* dll = argv[1];
    const std::string folder = argv[2];
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = hostProcedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    wc.lpszClassName = kHostClass;
    RegisterClassExW(&wc);

    Plugin plugin;
    if (!plugin.load(dll)) {
        std::printf("FAIL: cannot load %s\n", dll);
        return 2;
    }
    check(plugin.effect->flags & effFlagsHasEditor, "the DLL says it has an editor");
    ERect* rect = nullptr;
    check(plugin.dispatch(effEditGetRect, 0, 0, &rect) == 1 && rect && rect->right == 870 && rect->bottom == 101,
          "effEditGetRect answers 870 x 101 before open");
    checkBadParents(plugin);

    HWND host = makeHostWindow(kPanelX, kPanelY, 870, 101);
    const float fbckBefore = parameter(plugin, kFbck), powerBefore = parameter(plugin, kPower);
    check(plugin.dispatch(effEditOpen, 0, 0, host) == 1, "effEditOpen with the host's window answers 1");
    rect = nullptr;
    check(plugin.dispatch(effEditGetRect, 0, 0, &rect) == 1 && rect && rect->right == 870 && rect->bottom == 101,
          "effEditGetRect answers 870 x 101 while open");
    HWND child = childOf(host);
    RECT area{};
    GetClientRect(child, &area);
    check(child && area.right == 870 && area.bottom == 101 && !(GetWindowLongW(child, GWL_STYLE) & WS_BORDER),
          "a borderless 870 x 101 child window");
    runHost(plugin, 300);
    POINT corner{0, 0};
    ClientToScreen(child, &corner);
    calls.clear();
    pressedFile = folder + "\\pressed";
    if (!writeText(folder + "\\ready", std::to_string(corner.x) + " " + std::to_string(corner.y) + "\n") ||
        !waitFor(plugin, folder, "dragged"))
        return 1;
    // Until the click on Power has been handled too (bounded).
    float ignored = 0.0f;
    for (DWORD start = GetTickCount(); !gesture(kPower, ignored) && GetTickCount() - start < 10000;)
        runHost(plugin, kIdleMs);
    checkGestures(plugin, fbckBefore, powerBefore);
    writeText(folder + "\\checked", "\n");
    if (!waitFor(plugin, folder, "shot")) return 1;

    plugin.effect->setParameter(plugin.effect, kFbck, parameter(plugin, kFbck) > 0.5f ? 0.05f : 0.95f);
    runHost(plugin, 300);
    check(writeSnapshot(plugin, folder + "\\snapshot.ppm"), "the panel's own picture written");
    writeText(folder + "\\moved", "\n");
    if (!waitFor(plugin, folder, "compared")) return 1;
    plugin.dispatch(effEditClose);
    pumpMessages();

    measureRepaint(plugin, host);
    checkParentDestroyedFirst(plugin);
    openCloseRounds(plugin, host); // unloads the DLL at its end

    check(plugin.load(dll), "the DLL loads again");
    if (plugin.effect) {
        check(plugin.dispatch(effEditOpen, 0, 0, host) == 1, "and opens its editor again");
        runHost(plugin, 100);
        check(childOf(host) != nullptr, "with its child window");
        plugin.dispatch(effEditClose);
        plugin.unload();
    }
    DestroyWindow(host);
    std::printf("%s\n", failures ? "FAILED" : "all checks held");
    return failures ? 1 : 0;
}
