// The mouse side of the Wine tests, in three commands:
//
//   mouse_probe.exe wheel RESULT-FILE TITLE DELTA...
//   mouse_probe.exe arrow READY-FILE SECONDS
//   mouse_probe.exe other STATE-FILE SECONDS
//
// wheel posts one WM_MOUSEWHEEL per DELTA (a signed count of wheel units, 120
// a notch) to the top-level window titled TITLE, in the order given and with
// nothing between them, each with the screen position of the window's client
// centre in lParam as a real wheel gives it. xdotool's wheel buttons reach a
// Wine window only as whole notches, so parts of a notch are posted here.
// RESULT-FILE then gets "posted N", or "error: ..." saying what failed.
//
// arrow shows a window whose class cursor is the system arrow, as the
// programs' is, titled "Quorvex pointer reference", its 320 x 240 client area
// near (600, 600) on the screen: with the X pointer over it, the X cursor is
// what Wine makes of the arrow, to compare a program's cursor with. READY-FILE
// gets "ready X Y", the client area's top left on the screen, once the window
// shows; the window lives until it is closed or SECONDS pass.
//
// other shows a second window beside a program's, titled "Quorvex other
// window", its 240 x 200 client area near (1000, 100) on the screen, for a
// player to click and type into while the program is behind it. STATE-FILE
// gets "ready X Y clicks N focus F", the client area's top left, the left
// presses the window has had and whether it has the keyboard focus, anew at
// each change: a press that another window's mouse capture takes never
// reaches it. The window lives until it is closed or SECONDS pass.
//
// All report by the files they write (written aside, then renamed, so that
// a reader never sees half of one), since a loader killed on its way out can
// lose a tool's exit code.
#include <windows.h>

#include "write_whole.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {
const wchar_t* const ReferenceTitle = L"Quorvex pointer reference";
const wchar_t* const ReferenceClass = L"QuorvexPointerReference";
constexpr int ReferenceWidth = 320, ReferenceHeight = 240;
constexpr int ReferenceLeft = 600, ReferenceTop = 600;
const wchar_t* const OtherTitle = L"Quorvex other window";
const wchar_t* const OtherClass = L"QuorvexOtherWindow";
constexpr int OtherWidth = 240, OtherHeight = 200;
constexpr int OtherLeft = 1000, OtherTop = 100;
constexpr UINT_PTR LifeTimer = 1;

// What the other window reports, and where. The file stays unnamed until the
// window's place is known, so that the messages of its showing, which come
// before, never report it at (0, 0).
struct OtherWindowState {
    std::wstring file;
    POINT origin;
    int clicks;
    bool focused;
};
OtherWindowState other;

bool reportOther() {
    if (other.file.empty()) return true;
    return writeWhole(other.file, "ready " + std::to_string(other.origin.x) + " " +
                                      std::to_string(other.origin.y) + " clicks " +
                                      std::to_string(other.clicks) + " focus " +
                                      (other.focused ? "1" : "0") + "\n");
}

// A wheel delta is the high word of wParam, so it has to fit a short.
bool parseDelta(const wchar_t* word, short& delta) {
    wchar_t* end = nullptr;
    const long value = std::wcstol(word, &end, 10);
    if (end == word || *end != 0 || value < -32768 || value > 32767) return false;
    delta = static_cast<short>(value);
    return true;
}

std::string postWheel(const wchar_t* title, const std::vector<short>& deltas) {
    HWND window = FindWindowW(nullptr, title);
    if (!window) return "error: no top-level window titled so";
    RECT client;
    if (!GetClientRect(window, &client)) return "error: GetClientRect failed";
    POINT centre = {(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    if (!ClientToScreen(window, &centre)) return "error: ClientToScreen failed";
    const LPARAM where = MAKELPARAM(static_cast<WORD>(centre.x), static_cast<WORD>(centre.y));
    size_t posted = 0;
    for (short delta : deltas) {
        if (!PostMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), where)) {
            char message[96];
            std::snprintf(message, sizeof message,
                          "error: PostMessage failed after %zu posted (%lu)", posted,
                          GetLastError());
            return message;
        }
        ++posted;
    }
    return "posted " + std::to_string(posted);
}

LRESULT CALLBACK referenceProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        if (wParam == LifeTimer) DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK otherProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
        ++other.clicks;
        reportOther();
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        other.focused = message == WM_SETFOCUS;
        reportOther();
        break;
    }
    return referenceProcedure(window, message, wParam, lParam);
}

struct ShownWindow {
    const wchar_t* title;
    const wchar_t* className;
    WNDPROC procedure;
    int left, top, width, height;
};

// The class brush paints the client area flat on every erase. Null when the
// window cannot be made.
HWND showWindow(const ShownWindow& shown, unsigned seconds) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = shown.procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = CreateSolidBrush(RGB(0x30, 0x60, 0x90));
    windowClass.lpszClassName = shown.className;
    if (!RegisterClassW(&windowClass)) return nullptr;

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    RECT frame = {0, 0, shown.width, shown.height};
    AdjustWindowRect(&frame, style, FALSE);
    HWND window = CreateWindowExW(0, shown.className, shown.title, style, shown.left, shown.top,
                                  frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                  nullptr, instance, nullptr);
    if (!window) return nullptr;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    SetTimer(window, LifeTimer, seconds * 1000, nullptr);
    return window;
}

int runWindow() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

int showArrow(const std::wstring& ready, unsigned seconds) {
    HWND window = showWindow({ReferenceTitle, ReferenceClass, referenceProcedure, ReferenceLeft,
                              ReferenceTop, ReferenceWidth, ReferenceHeight},
                             seconds);
    if (!window) return 2;
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    if (!writeWhole(ready,
                    "ready " + std::to_string(origin.x) + " " + std::to_string(origin.y) + "\n"))
        return 2;
    return runWindow();
}

int showOther(const std::wstring& state, unsigned seconds) {
    HWND window = showWindow(
        {OtherTitle, OtherClass, otherProcedure, OtherLeft, OtherTop, OtherWidth, OtherHeight},
        seconds);
    if (!window) return 2;
    other.origin = {0, 0};
    ClientToScreen(window, &other.origin);
    other.focused = GetFocus() == window;
    other.file = state;
    if (!reportOther()) return 2;
    return runWindow();
}

int usage() {
    std::fprintf(stderr, "use: mouse_probe.exe wheel RESULT-FILE TITLE DELTA...\n"
                         "     mouse_probe.exe arrow READY-FILE SECONDS\n"
                         "     mouse_probe.exe other STATE-FILE SECONDS\n");
    return 2;
}
} // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 2) return usage();
    const std::wstring command = argv[1];
    if (command == L"wheel" && argc >= 5) {
        std::vector<short> deltas;
        std::string result;
        for (int i = 4; i < argc && result.empty(); ++i) {
            short delta = 0;
            if (parseDelta(argv[i], delta))
                deltas.push_back(delta);
            else
                result = "error: a delta is not a whole number from -32768 to 32767";
        }
        if (result.empty()) result = postWheel(argv[3], deltas);
        return writeWhole(argv[2], result + "\n") ? 0 : 2;
    }
    if ((command == L"arrow" || command == L"other") && argc == 4) {
        const unsigned long seconds = std::wcstoul(argv[3], nullptr, 10);
        if (seconds == 0 || seconds > 86400) return usage();
        if (command == L"arrow") return showArrow(argv[2], static_cast<unsigned>(seconds));
        return showOther(argv[2], static_cast<unsigned>(seconds));
    }
    return usage();
}
