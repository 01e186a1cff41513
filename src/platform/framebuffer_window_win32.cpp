// The framebuffer window on Win32: a window of its own thread with its message
// loop, a 32-bit screen in memory shown with GDI, and the input it receives
// handed over through the shared queue.
#include "platform/framebuffer_window.h"

#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <new>

namespace {
// A private message for the real close, since WM_CLOSE is taken as a mere request and leaves the
// window standing.
constexpr UINT CloseWindowMessage = WM_APP + 1;
const char* const WindowClassName = "QuorvexFramebufferWindow";

// Plain members only: when a failed frame ends the process, the window thread
// may still paint while static destructors run, so nothing here has one.
struct Win32Screen {
    CRITICAL_SECTION lock; // guards pixels between the program's lock and unlock and WM_PAINT
    // Set by the first open and never cleared, as the critical section outlives each close.
    bool lockReady;
    uint32_t* pixels;
    int32_t width, height;
    HWND window;
    HANDLE thread;
    // Signalled by the window thread once `window` and `opened` are written; the opening thread
    // reads them after waiting for it.
    HANDLE ready;
    bool opened; // the window thread created its window
    BITMAPINFO bitmap;
    // The part of a wheel notch not yet counted, with the sign of its direction.
    int32_t wheelRemainder;
};

Win32Screen screen;

// Bits 16 to 23 of a key message's lParam hold the scan code and bit 24 the extended flag.
// 0x011D0001 gives 29 with the flag set, hence the right Ctrl; 0x01470001 gives 71 despite the
// flag.
int32_t scanCodeOf(LPARAM lParam) {
    int32_t scan = static_cast<int32_t>((lParam >> 16) & 0xFF);
    // Only the right Ctrl gets a code of its own; the extended navigation keys
    // keep their plain codes (Home stays 71).
    if ((lParam & (1 << 24)) && scan == 29) return FramebufferRightCtrl;
    return scan;
}

// Capturing the mouse keeps its messages coming while the pointer is outside the window, so a drag
// that ends there still delivers its button release.
void trackButton(HWND window, int32_t button, bool down) {
    recordFramebufferButton(button, down);
    if (down)
        SetCapture(window);
    else if (GetCapture() == window)
        ReleaseCapture();
}

// Runs on the window thread and mostly turns messages into record calls on the shared queue. Key
// presses are recorded by handleKeyDown before they are dispatched, so they have no case here and
// fall to the default procedure.
LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        // The program decides when to close; the window only reports the request.
        recordFramebufferCloseRequest();
        return 0;
    case WM_KILLFOCUS:
        recordFramebufferFocusLost();
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        recordFramebufferKey(WindowKeyRelease, scanCodeOf(lParam), 0, static_cast<int32_t>(wParam));
        // Breaking out instead of returning lets DefWindowProcA see the release too, which it
        // needs for the system's Alt and F10 handling.
        break;
    case WM_MOUSEMOVE:
        // These macros keep the sign: with the mouse captured, positions left of or above the
        // client area are negative.
        recordFramebufferPointer(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        recordFramebufferPointer(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        trackButton(window, 1, message == WM_LBUTTONDOWN);
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        recordFramebufferPointer(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        trackButton(window, 2, message == WM_RBUTTONDOWN);
        return 0;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        recordFramebufferPointer(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        trackButton(window, 4, message == WM_MBUTTONDOWN);
        return 0;
    case WM_MOUSEWHEEL: {
        // Fine-grained wheels send parts of a notch; whole notches are counted.
        screen.wheelRemainder += GET_WHEEL_DELTA_WPARAM(wParam);
        // With a WHEEL_DELTA of 120, three turns of 50 add up to 50, 100 and 150: the third counts
        // one step and leaves 30. Division rounds toward zero, so -150 gives -1 step and leaves
        // -30.
        int32_t steps = screen.wheelRemainder / WHEEL_DELTA;
        screen.wheelRemainder -= steps * WHEEL_DELTA;
        if (steps != 0) recordFramebufferWheel(steps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Claims the background is erased, because the paint covers the client area with the
        // picture; erasing first would flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        // Waits while the program holds the screen between lock and unlock, so a half-drawn frame
        // is not shown.
        EnterCriticalSection(&screen.lock);
        StretchDIBits(dc, 0, 0, screen.width, screen.height, 0, 0, screen.width, screen.height,
                      screen.pixels, &screen.bitmap, DIB_RGB_COLORS, SRCCOPY);
        LeaveCriticalSection(&screen.lock);
        EndPaint(window, &paint);
        return 0;
    }
    case CloseWindowMessage:
        // A window can be destroyed only by the thread that created it, so closeFramebufferScreen
        // posts this message instead of destroying it itself.
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        // Makes GetMessageA return 0, which ends the loop in windowThread and with it the thread.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A key press and the character it produces are read together, so that one
// event carries both the scan code and the character.
void handleKeyDown(MSG& msg) {
    // Posts the key's character message, if it has one, to this thread's queue, so it must come
    // before the peek below.
    TranslateMessage(&msg);
    int32_t character = 0;
    MSG charMessage;
    UINT first = msg.message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    // The character message is taken off the queue even when its code is 256 or more; the key is
    // then recorded with character 0, like a key that has none.
    if (PeekMessageA(&charMessage, msg.hwnd, first, first, PM_REMOVE) && charMessage.wParam < 256)
        character = static_cast<int32_t>(charMessage.wParam);
    // Bit 30 tells that the key was already down before this message, which marks auto-repeat.
    bool repeat = (msg.lParam & (1 << 30)) != 0;
    recordFramebufferKey(repeat ? WindowKeyRepeat : WindowKeyPress, scanCodeOf(msg.lParam),
                         character, static_cast<int32_t>(msg.wParam));
    // The default procedure still has to see the key, for example to turn Alt+F4 into WM_CLOSE.
    DispatchMessageA(&msg);
}

// Creates the window and runs its loop on the same thread, as Windows delivers a window's messages
// to the thread that created it. Size, pixels and bitmap must be set before it starts, because the
// first paint already uses them.
DWORD WINAPI windowThread(LPVOID) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = WindowClassName;
    RegisterClassA(&windowClass); // fails harmlessly when a second open registers again

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    // The requested size is that of the client area; AdjustWindowRect adds borders and caption
    // around it, so the picture is shown pixel for pixel.
    RECT frame = {0, 0, screen.width, screen.height};
    AdjustWindowRect(&frame, style, FALSE);
    screen.window = CreateWindowExA(0, WindowClassName, "", style, CW_USEDEFAULT, CW_USEDEFAULT,
                                    frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                    nullptr, instance, nullptr);
    screen.opened = screen.window != nullptr;
    if (screen.opened) {
        ShowWindow(screen.window, SW_SHOWNORMAL);
        UpdateWindow(screen.window);
    }
    // Signalled on failure as well, otherwise openFramebufferScreen would wait forever.
    SetEvent(screen.ready);
    if (!screen.opened) return 1;

    MSG msg;
    // GetMessageA returns 0 on quit and -1 on error; both end the loop.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
            handleKeyDown(msg);
            // handleKeyDown has already translated and dispatched the message; doing it again
            // would produce the character twice.
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
} // namespace

int openFramebufferScreen(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t pages,
                          int32_t windowed) {
    // A thread handle means that a screen is open, so a second open is refused until
    // closeFramebufferScreen has cleared it.
    if (screen.thread || width < 1 || height < 1 || bitsPerPixel != 32 || pages != 1 || !windowed)
        return -1;
    if (!screen.lockReady) {
        InitializeCriticalSection(&screen.lock);
        screen.lockReady = true;
    }
    const size_t count = static_cast<size_t>(width) * height;
    screen.pixels = new (std::nothrow) uint32_t[count];
    if (!screen.pixels) return -1;
    // Opaque black, so the first paint has defined contents before the program draws.
    std::fill(screen.pixels, screen.pixels + count, 0xFF000000u);
    screen.width = width;
    screen.height = height;
    screen.bitmap = {};
    screen.bitmap.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    screen.bitmap.bmiHeader.biWidth = width;
    screen.bitmap.bmiHeader.biHeight = -height; // top row first
    screen.bitmap.bmiHeader.biPlanes = 1;
    screen.bitmap.bmiHeader.biBitCount = 32;
    screen.bitmap.bmiHeader.biCompression = BI_RGB;
    screen.wheelRemainder = 0;
    screen.window = nullptr;
    screen.opened = false;
    // Cleared before the thread starts, so that input reaching the new window is not wiped.
    resetFramebufferInput();

    screen.ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!screen.ready) return -1;
    screen.thread = CreateThread(nullptr, 0, windowThread, nullptr, 0, nullptr);
    if (screen.thread) WaitForSingleObject(screen.ready, INFINITE);
    CloseHandle(screen.ready);
    screen.ready = nullptr;
    if (!screen.thread || !screen.opened) {
        if (screen.thread) {
            // windowThread returns by itself when it has no window; waiting for it ensures that
            // nothing uses the pixels when they are freed.
            WaitForSingleObject(screen.thread, INFINITE);
            CloseHandle(screen.thread);
            screen.thread = nullptr;
        }
        delete[] screen.pixels;
        screen.pixels = nullptr;
        return -1;
    }
    setFramebufferMouseAvailable(true);
    return 0;
}

void setFramebufferTitle(const std::string& title) {
    if (!screen.opened) return;
    // The window belongs to another thread, so this sends it a message and waits until its loop
    // has handled it.
    SetWindowTextA(screen.window, title.substr(0, 127).c_str());
}

void closeFramebufferScreen() {
    if (!screen.thread) return;
    setFramebufferMouseAvailable(false);
    PostMessageA(screen.window, CloseWindowMessage, 0, 0);
    // The pixels may be freed only after the thread has ended, since a paint could still read them
    // before that.
    WaitForSingleObject(screen.thread, INFINITE);
    CloseHandle(screen.thread);
    screen.thread = nullptr;
    screen.window = nullptr;
    screen.opened = false;
    EnterCriticalSection(&screen.lock);
    delete[] screen.pixels;
    screen.pixels = nullptr;
    LeaveCriticalSection(&screen.lock);
}

bool getFramebufferScreenInfo(FramebufferScreenInfo& info) {
    if (!screen.opened) return false;
    info.width = screen.width;
    info.height = screen.height;
    info.bitsPerPixel = 32;
    info.bytesPerPixel = 4;
    info.pitch = screen.width * 4;
    return true;
}

void lockFramebufferScreen() {
    // Without a first open there is no critical section to enter. After a close it still exists,
    // so a lock and unlock pair stays valid.
    if (screen.lockReady) EnterCriticalSection(&screen.lock);
}

uint32_t* getFramebufferPixels() {
    return screen.opened ? screen.pixels : nullptr;
}

void unlockFramebufferScreen() {
    if (screen.lockReady) LeaveCriticalSection(&screen.lock);
    // Asks for a repaint without erasing; the window thread paints later, and several unlocks
    // before that may end in one paint.
    if (screen.opened) InvalidateRect(screen.window, nullptr, FALSE);
}

uintptr_t getFramebufferWindowHandle() {
    return screen.opened ? reinterpret_cast<uintptr_t>(screen.window) : 0;
}
