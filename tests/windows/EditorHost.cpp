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
// The reloaded DLL (a fresh instance: the factory programs) then has the
// preset strip driven:
//
//   writes "strip-ready" (corner, program to choose)         -> the script clicks
//     the list's icon; a watcher thread reports the pop-up as "popup" (its
//     screen rectangle); the script presses on the entry and writes
//     "entry-down"; an audioMasterIdle from the menu's loop that saw the
//     press writes "entry-pressed"; the script releases     -> waits for "released"
//   checks the program and the 18 parameters, writes "save-ready" -> the script
//     clicks the bank-save button; the watcher reports the real save dialog
//     (owned by the host's window, keyboard in it) as "save-dialog"; the
//     script types the path and Return                  -> waits for "saved.tyb"
//   compares it with factory.tyb, changes a program, writes "load-ready"
//     -> the same through the bank-load button and its dialog ("load-dialog"),
//     the script writes "load-typed"; the programs must be back.
//   writes "name-ready" -> the script clicks the name field; the watcher
//     writes "name-focused" once our window has the keyboard; the script
//     types a name and Return, then writes "name-typed".
//
// Prints what it measured; exit status 0 when every check held.
//
//   windows_editor_host Tyx70.dll WORKDIR FACTORY_BANK
#include "FileContents.h"
#include "RecordingHost.h"
#include "VstAbi.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using tyx::test::readBytes;

constexpr int kPanelX = 40; // where the host window sits on the screen
constexpr int kPanelY = 60;
constexpr DWORD kIdleMs = 20;
constexpr DWORD kStepTimeoutMs = 90000;
constexpr int kRounds = 100;
constexpr VstInt32 kFbck = 6;
constexpr VstInt32 kPower = 14;
constexpr VstInt32 kNumSoundParameters = 18;
constexpr int kNumPrograms = 17;
constexpr int kChosenProgram = 6; // "wow tape": clock mode off, and most of its values differ from program 0's
constexpr VstInt32 kVendorEditorSnapshot = ('T' << 24) | ('x' << 16) | ('S' << 8) | 'n';

struct EditorSnapshot {
    int32_t width;
    int32_t height;
    uint8_t* rgba;
};

using tyx::test::HostCall;
// Answers as a bare host does (its version, nothing else) and records every call.
tyx::test::RecordingHost recorder;
// Written when the Fbck drag begins: the knob's loop runs, the script may
// move the mouse. (The callback comes from inside that loop.)
std::string pressedFile;

bool writeText(const std::string& path, const std::string& text);
bool fileExists(const std::string& path);

// The press on an entry of the program list's pop-up, seen from inside the
// menu's loop (its audioMasterIdle calls): once the script has pressed
// ("entry-down") and one call has seen the button down, the next call, which
// comes after at least one more poll of the loop, tells the script to release.
struct EntryPress {
    std::string downFile, pressedFile;
    int stage = 0; // 0 off, 1 waiting for the press, 2 seen, 3 reported
} entryPress;

void idleFromLoop()
{
    if (entryPress.stage == 1 && fileExists(entryPress.downFile) && (GetAsyncKeyState(VK_LBUTTON) & 0x8000))
        entryPress.stage = 2;
    else if (entryPress.stage == 2 && writeText(entryPress.pressedFile, "\n"))
        entryPress.stage = 3;
}

// What the host does inside a call, after recording it.
void onHostCall(VstInt32 opcode)
{
    if (opcode == audioMasterBeginEdit && recorder.calls.back().index == 6 && !pressedFile.empty()) {
        writeText(pressedFile, "\n");
        pressedFile.clear();
    }
    if (opcode == audioMasterIdle) idleFromLoop();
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

        effect = entry ? entry(tyx::test::RecordingHost::callback) : nullptr;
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
            ++failures;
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
    for (const HostCall& call : recorder.editCalls()) {
        if (call.index != index) continue;
        if (call.opcode == audioMasterBeginEdit) begun = !ended;
        if (call.opcode == audioMasterAutomate && begun && !ended) {
            automated = true;
            last = call.opt;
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
    for (size_t i = 0; i < rgba.size(); i += 4)
        std::fwrite(&rgba[i], 1, 3, file);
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
    EnumChildWindows(
        window, [](HWND, LPARAM n) -> BOOL { return ++*reinterpret_cast<int*>(n), TRUE; }, count);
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
    for (int i = 0; i < 10; ++i)
        plugin.dispatch(effVendorSpecific, kVendorEditorSnapshot, 0, &shot);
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
    for (int i = 0; i < kTimes; ++i)
        RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    std::printf("whole panel repainted from its picture (WM_PAINT): %.3f ms\n", (seconds() - start) / kTimes * 1000.0);
    // Every sound parameter moved: each control is redrawn and shown.
    const double redraw = seconds();
    for (int i = 0; i < kTimes; ++i) {
        for (VstInt32 p = 0; p < 16; ++p)
            plugin.effect->setParameter(plugin.effect, p, (i % 2) ? 0.2f : 0.8f);
        plugin.dispatch(effEditIdle);
    }
    std::printf("every control redrawn and shown (16 parameters, one idle): %.3f ms\n",
                (seconds() - redraw) / kTimes * 1000.0);
    plugin.dispatch(effEditClose);
}

// ------------------------------------------------------------ the preset strip

// A bank file as a host would read it: a five-byte header, then 17 records
// of a 24-byte name and 18 little-endian floats.
struct BankFile {
    static constexpr size_t kSize = 1637, kHeader = 5, kRecord = 24 + 4 * kNumSoundParameters;
    std::vector<uint8_t> bytes;

    bool valid() const { return bytes.size() == kSize; }
    std::string name(int program) const
    {
        const char* at = reinterpret_cast<const char*>(&bytes[kHeader + program * kRecord]);
        return std::string(at, strnlen(at, 24));
    }
    float value(int program, VstInt32 parameter) const
    {
        const uint8_t* at = &bytes[kHeader + program * kRecord + 24 + 4 * parameter];
        const uint32_t bits = at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<uint32_t>(at[3]) << 24);
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    // What the host reads back for a stored value: the seven switches read 0 or 1.
    float hostValue(int program, VstInt32 parameter) const
    {
        const float v = value(program, parameter);
        switch (parameter) {
        case 4:
        case 5:
        case 7:
        case 8:
        case 13:
        case 14:
        case 15: return v >= 0.5f ? 1.0f : 0.0f;
        default: return v;
        }
    }
};

std::string programName(Plugin& plugin, int program)
{
    char name[64] = {};
    plugin.dispatch(effGetProgramNameIndexed, program, 0, name);
    return name;
}

// What a watcher saw of a window that the host's thread showed while it was
// held inside effEditIdle.
struct SeenWindow {
    std::atomic<bool> found{false};
    HWND window = nullptr;
    HWND owner = nullptr;
    bool ownerDisabled = false; // modal to its owner
    RECT rect{};
};

// A thread of the host that watches the windows of the host's thread (held
// in the menu's loop or a modal dialog meanwhile) and reports each to the
// driving script once it takes input: the pop-up (a window of the editor's
// class) as soon as it shows, a dialog once the keyboard focus is inside it.
// Reads only what needs no message to the held thread (InternalGetWindowText,
// GetClassName), so it never waits for it.
class WindowWatcher {
public:
    WindowWatcher(DWORD thread, HWND host, const std::wstring& popupClass, const std::string& folder)
        : thread(thread), host(host), popupClass(popupClass), folder(folder), worker([this] { run(); })
    {}
    ~WindowWatcher()
    {
        stopping = true;
        worker.join();
    }
    SeenWindow popup, saveDialog, loadDialog;
    // Set by the host's thread: report "name-focused" once this window holds
    // the thread's keyboard focus.
    std::atomic<HWND> awaitFocus{nullptr};

private:
    void run()
    {
        while (!stopping) {
            EnumThreadWindows(thread, visit, reinterpret_cast<LPARAM>(this));
            GUITHREADINFO info{};
            info.cbSize = sizeof info;
            if (HWND window = awaitFocus; window && GetGUIThreadInfo(thread, &info) && info.hwndFocus == window) {
                awaitFocus = nullptr;
                writeText(folder + "\\name-focused", "\n");
            }
            Sleep(10);
        }
    }
    static BOOL CALLBACK visit(HWND window, LPARAM self)
    {
        reinterpret_cast<WindowWatcher*>(self)->look(window);
        return TRUE;
    }
    void look(HWND window)
    {
        if (window == host || !IsWindowVisible(window)) return;
        wchar_t className[64] = {}, title[64] = {};
        GetClassNameW(window, className, 64);
        InternalGetWindowText(window, title, 64);
        if (popupClass == className)
            report(popup, window, "popup", true);
        else if (std::wstring(title) == L"Save bank as...")
            report(saveDialog, window, "save-dialog", focusedWithin(window));
        else if (std::wstring(title) == L"Select bank to load...")
            report(loadDialog, window, "load-dialog", focusedWithin(window));
    }
    bool focusedWithin(HWND dialog) const
    {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(thread, &info) && info.hwndFocus && IsChild(dialog, info.hwndFocus);
    }
    void report(SeenWindow& seen, HWND window, const char* file, bool ready)
    {
        if (seen.found || !ready) return;
        seen.window = window;
        seen.owner = GetWindow(window, GW_OWNER);
        seen.ownerDisabled = !IsWindowEnabled(host);
        GetWindowRect(window, &seen.rect);
        seen.found = true;
        writeText(folder + "\\" + file, std::to_string(seen.rect.left) + " " + std::to_string(seen.rect.top) + " " +
                                            std::to_string(seen.rect.right) + " " + std::to_string(seen.rect.bottom) +
                                            "\n");
    }

    const DWORD thread;
    const HWND host;
    const std::wstring popupClass;
    const std::string folder;
    std::atomic<bool> stopping{false};
    std::thread worker;
};

// Runs the host until `done` holds, at most `ms` milliseconds.
template <class Condition> bool runUntil(Plugin& plugin, DWORD ms, Condition done)
{
    for (const DWORD start = GetTickCount(); !done();) {
        if (GetTickCount() - start > ms) return false;
        runHost(plugin, kIdleMs);
    }
    return true;
}

void checkStrip(Plugin& plugin, HWND host, const std::string& folder, const BankFile& factory)
{
    if (plugin.dispatch(effEditOpen, 0, 0, host) != 1) {
        check(false, "the editor opens for the strip");
        return;
    }
    runHost(plugin, 300);
    HWND child = childOf(host);
    wchar_t className[64] = {};
    GetClassNameW(child, className, 64);
    POINT corner{0, 0};
    ClientToScreen(child, &corner);
    WindowWatcher watcher(GetCurrentThreadId(), host, className, folder);
    const double begun = seconds();
    const auto file = [&](const char* name) { return folder + "\\" + name; };

    // 1. The program list: its pop-up, and a click on an entry.
    // The host sees one program of its own (effGetProgram is always 0); the
    // strip's current program is the one effGetProgramName names (the 17
    // factory names differ), and the one effSetProgramName renames.
    const auto currentName = [&] {
        char name[64] = {};
        plugin.dispatch(effGetProgramName, 0, 0, name);
        return std::string(name);
    };
    check(currentName() == factory.name(0) && factory.name(kChosenProgram) == programName(plugin, kChosenProgram),
          "a fresh instance: program 0 current, the factory names");
    recorder.calls.clear();
    entryPress = {file("entry-down"), file("entry-pressed"), 1};
    writeText(file("strip-ready"),
              std::to_string(corner.x) + " " + std::to_string(corner.y) + " " + std::to_string(kChosenProgram) + "\n");
    if (!waitFor(plugin, folder, "released")) return;
    runUntil(plugin, 5000, [&] { return currentName() == factory.name(kChosenProgram); });
    entryPress.stage = 0;
    check(watcher.popup.found && watcher.popup.owner == host,
          "the list popped up in a window of the editor's class, owned by the host's window");
    check(currentName() == factory.name(kChosenProgram),
          "the entry clicked is the current program (effGetProgramName)");
    int automated = 0, matching = 0, changed = 0;
    for (VstInt32 j = 0; j < kNumSoundParameters; ++j) {
        const HostCall* last = nullptr;
        for (const HostCall& call : recorder.calls)
            if (call.opcode == audioMasterAutomate && call.index == j) last = &call;
        const float now = parameter(plugin, j), expected = factory.hostValue(kChosenProgram, j);
        automated += last && last->opt == now;
        matching += now == expected;
        changed += expected != factory.hostValue(0, j);
    }
    std::printf("program %d chosen from the list: %d of 18 parameters automated with the effect's value, "
                "%d equal to the bank's, %d differing from program 0's\n",
                kChosenProgram, automated, matching, changed);
    check(automated == kNumSoundParameters && matching == kNumSoundParameters && changed > 0,
          "the host was sent all 18 parameters of the chosen program (audioMasterAutomate), and reads them back");

    // 2. The bank saved through the real save dialog.
    writeText(file("save-ready"), "\n");
    if (!waitFor(plugin, folder, "saved.tyb")) return;
    const std::vector<uint8_t> saved = readBytes(file("saved.tyb"));
    std::printf("bank saved through GetSaveFileNameA: %zu bytes, %s factory.tyb\n", saved.size(),
                saved == factory.bytes ? "equal to" : "NOT equal to");
    check(saved == factory.bytes, "the bank saved through the save dialog is factory.tyb byte for byte");
    check(watcher.saveDialog.found && watcher.saveDialog.owner == host && watcher.saveDialog.ownerDisabled,
          "the save dialog was owned by the host's window and modal to it");
    check(IsWindowEnabled(host), "the host's window is enabled again");

    // 3. Programs changed, then the saved bank loaded through the real open dialog.
    const float fbck = factory.hostValue(kChosenProgram, kFbck);
    plugin.dispatch(effSetProgramName, 0, 0, const_cast<char*>("changed by the host"));
    plugin.effect->setParameter(plugin.effect, kFbck, fbck > 0.5f ? 0.1f : 0.9f);
    runHost(plugin, 60);
    check(programName(plugin, kChosenProgram) == "changed by the host",
          "the host's rename of the current program renamed the entry chosen from the list");
    writeText(file("load-ready"), "\n");
    if (!waitFor(plugin, folder, "load-typed")) return;
    const auto restored = [&] {
        for (int i = 0; i < kNumPrograms; ++i)
            if (programName(plugin, i) != factory.name(i)) return false;
        return true;
    };
    runUntil(plugin, 5000, restored);
    check(restored(), "loading the saved bank gave back all 17 program names");
    int back = 0;
    for (VstInt32 j = 0; j < kNumSoundParameters; ++j)
        back += parameter(plugin, j) == factory.hostValue(0, j);
    check(currentName() == factory.name(0) && back == kNumSoundParameters,
          "and made its program 0 current: the host reads its 18 values");
    check(watcher.loadDialog.found && watcher.loadDialog.owner == host && watcher.loadDialog.ownerDisabled,
          "the open dialog was owned by the host's window and modal to it");

    // 4. The name field: clicked, typed into with the real keyboard, Return.
    watcher.awaitFocus = child;
    writeText(file("name-ready"), "\n");
    if (!waitFor(plugin, folder, "name-typed")) return;
    runUntil(plugin, 5000, [&] { return currentName() == "Wine Echo"; });
    check(currentName() == "Wine Echo" && programName(plugin, 0) == "Wine Echo",
          "a name typed into the name field renamed the current program");
    check(GetFocus() != child, "Return gave the keyboard focus back");
    std::printf("the strip's steps took %.1f s\n", seconds() - begun);
    plugin.dispatch(effEditClose);
    pumpMessages();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: windows_editor_host Tyx70.dll WORKDIR FACTORY_BANK\n");
        return 2;
    }
    recorder.givesTime = false;
    recorder.sendsMidi = 0;
    recorder.onCall = onHostCall;
    const char* dll = argv[1];
    const std::string folder = argv[2];
    const BankFile factory{readBytes(argv[3])};
    if (!factory.valid()) {
        std::printf("FAIL: %s is not a bank of 17 programs\n", argv[3]);
        return 2;
    }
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
    recorder.calls.clear();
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
        pumpMessages();
        checkStrip(plugin, host, folder, factory); // a fresh instance: the factory programs
        plugin.unload();
    }
    DestroyWindow(host);
    std::printf("%s\n", failures ? "FAILED" : "all checks held");
    return failures ? 1 : 0;
}
