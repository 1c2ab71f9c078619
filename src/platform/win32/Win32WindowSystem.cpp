// The Windows window system: class, popup window, timer, region, DIB sections.
#include "platform/win32/Win32WindowSystem.h"

#include "platform/PixelWords.h"

#include <mmsystem.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {
    // The window's one timer; startTimer sets it and destroyWindow kills it by this number.
    constexpr UINT_PTR timerId = 1;
    // CS_OWNDC gives the window a private device context, so the GetDC in showFrame gets the same
    // one each time.
    constexpr UINT classStyle = CS_VREDRAW | CS_HREDRAW | CS_OWNDC;
    // WS_POPUP has no caption or frame, so the whole window is client area and its coordinates
    // match the frame's pixels.
    constexpr DWORD windowStyle = WS_POPUP | WS_SYSMENU;
    // Windows 8 is version 6.2: the first that always composites.
    constexpr DWORD compositingMajor = 6;
    constexpr DWORD compositingMinor = 2;

    // Mouse coordinates are signed 16-bit values: a point 5 pixels left of the window arrives as
    // 0xFFFB and reads as -5, not 65531.
    int signedLow(LPARAM value)
    {
        return static_cast<short>(LOWORD(static_cast<DWORD_PTR>(value)));
    }

    int signedHigh(LPARAM value)
    {
        return static_cast<short>(HIWORD(static_cast<DWORD_PTR>(value)));
    }

    // Looks RtlGetVersion up by name at run time; a missing function or a nonzero status gives
    // false, which chooses the snapshot mode.
    bool windowsEightOrLater()
    {
        // RtlGetVersion tells the truth; GetVersionExA says 6.2 at most to a
        // program without a manifest, which is still "8 or later".
        using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
        OSVERSIONINFOW version {};
        version.dwOSVersionInfoSize = sizeof version;
        const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
        const auto rtlGetVersion = ntdll == nullptr
            ? nullptr
            : reinterpret_cast<RtlGetVersionFunction>(
                reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
        if (rtlGetVersion == nullptr || rtlGetVersion(&version) != 0)
            return false;
        // Major first, then minor: 10.0 passes on the major, 6.3 on the minor, 6.1 fails.
        return version.dwMajorVersion > compositingMajor
            || (version.dwMajorVersion == compositingMajor && version.dwMinorVersion >= compositingMinor);
    }

    // Cuts a rectangle to 0..width by 0..height; one wholly outside comes out empty, with left >=
    // right or top >= bottom.
    Rectangle clipped(const Rectangle& rectangle, int width, int height)
    {
        return { std::max(rectangle.left, 0), std::max(rectangle.top, 0), std::min(rectangle.right, width),
            std::min(rectangle.bottom, height) };
    }

    bool isEmpty(const Rectangle& rectangle)
    {
        return rectangle.left >= rectangle.right || rectangle.top >= rectangle.bottom;
    }
} // namespace

// The environment can force snapshot; otherwise layered on a system that always composites,
// snapshot on earlier ones.
Translucency chooseTranslucency()
{
    const char* choice = std::getenv("MUSICDISK_TRANSLUCENCY");
    if (choice != nullptr && std::strcmp(choice, "snapshot") == 0)
        return Translucency::snapshot;
    return windowsEightOrLater() ? Translucency::layered : Translucency::snapshot;
}

// Builds an icon from width × height 32-bit pixels; a zero size or a pixel count that doesn't
// match returns null, and the caller owns the icon and destroys it with DestroyIcon.
HICON makeIcon(const IconImage& image)
{
    if (image.width <= 0 || image.height <= 0
        || image.pixels.size()
            != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        return nullptr;
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image.width;
    // A negative height makes the DIB top-down, so the first row of `pixels` is the icon's top
    // row.
    info.bmiHeader.biHeight = -image.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP colour = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (colour == nullptr || bits == nullptr)
        return nullptr;
    // 0xAARRGGBB words are blue, green, red, alpha in memory: the DIB's order.
    std::memcpy(bits, image.pixels.data(), image.pixels.size() * sizeof image.pixels[0]);
    // Monochrome rows are padded to 16 bits: width 20 gives (20 + 15) / 16 * 2 = 4 bytes a row.
    // The all-zero mask leaves the shape to the colour bitmap's alpha.
    std::vector<std::uint8_t> maskBits(
        static_cast<std::size_t>((image.width + 15) / 16 * 2 * image.height), 0);
    HBITMAP mask = CreateBitmap(image.width, image.height, 1, 1, maskBits.data());
    ICONINFO iconInfo {};
    iconInfo.fIcon = TRUE;
    iconInfo.hbmMask = mask;
    iconInfo.hbmColor = colour;
    HICON icon = CreateIconIndirect(&iconInfo);
    // CreateIconIndirect copies both bitmaps, so they are deleted here whether it succeeded or
    // not.
    DeleteObject(colour);
    DeleteObject(mask);
    return icon;
}

// The mode is fixed once, before any window exists, since the window's extended style depends on
// it.
Win32WindowSystem::Win32WindowSystem()
    : translucency_(chooseTranslucency())
{
}

Win32WindowSystem::~Win32WindowSystem()
{
    // The window goes before the class it was made from; freeSurface unselects each bitmap before
    // deleting it.
    destroyWindow();
    freeSurface(frame_);
    freeSurface(capture_);
    for (HCURSOR cursor : cursors_)
        DestroyCursor(cursor);
    if (icon_ != nullptr)
        DestroyIcon(icon_);
    if (classRegistered_)
        UnregisterClassA(className_.c_str(), instance_);
    if (periodRaised_)
        timeEndPeriod(1);
}

bool Win32WindowSystem::connect()
{
    // A second call does nothing, so the one timeBeginPeriod is matched by the one timeEndPeriod
    // in the destructor.
    if (instance_ != nullptr)
        return true;
    instance_ = GetModuleHandleA(nullptr);
    // The tick's 1 ms sleep and the 10 ms timer at the precision they ask for,
    // not the system's default 15.6 ms.
    periodRaised_ = timeBeginPeriod(1) == TIMERR_NOERROR;
    return true;
}

int Win32WindowSystem::screenWidth() const
{
    return GetSystemMetrics(SM_CXSCREEN);
}

int Win32WindowSystem::screenHeight() const
{
    return GetSystemMetrics(SM_CYSCREEN);
}

// Keeps a surface of the same size; otherwise rebuilds a memory DC with a 32-bit DIB section
// selected into it, whose bits the program reads and writes directly. On failure the surface is
// left empty.
bool Win32WindowSystem::makeSurface(Surface& surface, int width, int height)
{
    if (surface.bits != nullptr && surface.width == width && surface.height == height)
        return true;
    freeSurface(surface);
    surface.dc = CreateCompatibleDC(nullptr);
    if (surface.dc == nullptr)
        return false;
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // rows from the top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Four bytes a pixel: 320 × 200 makes 256000 bytes.
    info.bmiHeader.biSizeImage = static_cast<DWORD>(width) * static_cast<DWORD>(height) * 4;
    void* bits = nullptr;
    surface.bitmap = CreateDIBSection(surface.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (surface.bitmap == nullptr || bits == nullptr) {
        freeSurface(surface);
        return false;
    }
    // The bitmap selected before is kept so freeSurface can select it back, since a bitmap still
    // selected into a DC can't be deleted.
    surface.previous = SelectObject(surface.dc, surface.bitmap);
    surface.bits = static_cast<std::uint8_t*>(bits);
    surface.width = width;
    surface.height = height;
    return true;
}

void Win32WindowSystem::freeSurface(Surface& surface)
{
    if (surface.dc != nullptr && surface.previous != nullptr)
        SelectObject(surface.dc, surface.previous);
    if (surface.bitmap != nullptr)
        DeleteObject(surface.bitmap);
    if (surface.dc != nullptr)
        DeleteDC(surface.dc);
    // Empties every field, so makeSurface and a second free see null handles.
    surface = {};
}

// Fills `pixels`, width × height pixels of bytesPerPixel each, with what the screen shows under
// the window's rectangle at x, y.
bool Win32WindowSystem::captureScreen(int x, int y, int width, int height, std::uint8_t* pixels)
{
    const std::size_t rowBytes = static_cast<std::size_t>(width) * bytesPerPixel;
    // Zeroed pixels make what is drawn over them a colour over black, the premultiplied form that
    // copyIntoFrame keeps.
    if (translucency_ == Translucency::layered) {
        // The system blends the window over the desktop itself.
        std::memset(pixels, 0, rowBytes * static_cast<std::size_t>(height));
        return true;
    }
    if (!makeSurface(capture_, width, height))
        return false;
    HWND desktop = GetDesktopWindow();
    HDC screen = GetWindowDC(desktop);
    if (screen == nullptr)
        return false;
    const BOOL copied = BitBlt(capture_.dc, 0, 0, width, height, screen, x, y, SRCCOPY);
    ReleaseDC(desktop, screen);
    if (!copied)
        return false;
    // Makes the BitBlt finish before the DIB's memory is read directly.
    GdiFlush();
    // Only the part on the screen: the rest of `pixels` stays as it was.
    const Rectangle onScreen = clipped({ -x, -y, screenWidth() - x, screenHeight() - y }, width, height);
    if (isEmpty(onScreen))
        return true;
    const std::size_t spanBytes = static_cast<std::size_t>(onScreen.right - onScreen.left) * bytesPerPixel;
    for (int row = onScreen.top; row < onScreen.bottom; ++row) {
        // `capture_` and `pixels` share width and row layout, so one offset indexes both.
        const std::size_t offset = static_cast<std::size_t>(row) * rowBytes
            + static_cast<std::size_t>(onScreen.left) * bytesPerPixel;
        std::memcpy(pixels + offset, capture_.bits + offset, spanBytes);
    }
    return true;
}

WindowHandle Win32WindowSystem::createWindow(const WindowDescription& description)
{
    // One window at a time: while one exists, a second call returns noWindow.
    if (window_ != nullptr)
        return noWindow;
    if (instance_ == nullptr)
        connect();
    x_ = description.x;
    y_ = description.y;
    width_ = description.width;
    height_ = description.height;
    opacity_ = description.opacity;
    // An opacity map of the wrong size is replaced by fully opaque pixels, one byte each.
    if (opacity_.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_))
        opacity_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), opaqueAlpha);
    // The layered alpha starts as the whole opacity; setShape later clears it outside the region.
    layeredAlpha_ = opacity_;
    if (!makeSurface(frame_, width_, height_))
        return noWindow;

    className_ = description.className;
    WNDCLASSA windowClass {};
    windowClass.style = classStyle;
    windowClass.lpfnWndProc = &Win32WindowSystem::windowProc;
    windowClass.hInstance = instance_;
    // An icon set before the window exists goes into the class.
    windowClass.hIcon = icon_ != nullptr ? icon_ : LoadIconA(nullptr, MAKEINTRESOURCEA(32512));
    windowClass.hCursor = nullptr; // the program chooses its pointer itself
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = className_.c_str();
    if (!RegisterClassA(&windowClass))
        return noWindow;
    classRegistered_ = true;

    const DWORD extendedStyle = translucency_ == Translucency::layered ? WS_EX_LAYERED : 0;
    // `this` travels as the creation parameter, which windowProc stores on WM_NCCREATE so later
    // messages find the object.
    window_ = CreateWindowExA(extendedStyle, className_.c_str(), description.title.c_str(), windowStyle, x_,
        y_, width_, height_, GetDesktopWindow(), nullptr, instance_, this);
    if (window_ == nullptr)
        return noWindow;
    // The first present copies and shows the whole frame.
    wholeFrameDue_ = true;
    // A pointer chosen before the window existed is applied now.
    if (chosenCursor_ != 0)
        setCursor(chosenCursor_);
    return static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(window_));
}

void Win32WindowSystem::destroyWindow()
{
    if (window_ == nullptr)
        return;
    HWND window = window_;
    KillTimer(window, timerId);
    // DestroyWindow sends WM_DESTROY, which queues the destroyed event and clears window_ itself.
    DestroyWindow(window);
    window_ = nullptr;
}

void Win32WindowSystem::show()
{
    if (window_ == nullptr)
        return;
    // Frames left out while the window was hidden: the next one is shown whole.
    if (!IsWindowVisible(window_))
        wholeFrameDue_ = true;
    ShowWindow(window_, SW_SHOWNORMAL);
}

bool Win32WindowSystem::windowVisible() const
{
    // A minimised window counts as not visible.
    return window_ != nullptr && IsWindowVisible(window_) && !IsIconic(window_);
}

void Win32WindowSystem::hide()
{
    if (window_ != nullptr)
        ShowWindow(window_, SW_HIDE);
}

void Win32WindowSystem::move(int x, int y)
{
    // Stored before SetWindowPos so the WM_MOVE it causes matches them and queues no moved event;
    // without a window the position waits for createWindow.
    x_ = x;
    y_ = y;
    if (window_ != nullptr)
        SetWindowPos(window_, nullptr, x, y, width_, height_, 0);
}

void Win32WindowSystem::setShape(const Region& region)
{
    if (window_ == nullptr)
        return;
    if (translucency_ == Translucency::layered) {
        // A layered window takes input where its alpha is above 0: the shape
        // is its alpha, cleared outside the region.
        layeredAlpha_.assign(opacity_.size(), 0);
        // Each rectangle, cut to the window, copies its rows of opacity back; overlapping
        // rectangles copy the same values twice.
        for (const Rectangle& rectangle : region) {
            const Rectangle inside = clipped(rectangle, width_, height_);
            for (int row = inside.top; row < inside.bottom; ++row) {
                const std::size_t start = static_cast<std::size_t>(row) * static_cast<std::size_t>(width_);
                std::copy(opacity_.begin()
                        + static_cast<std::ptrdiff_t>(start + static_cast<std::size_t>(inside.left)),
                    opacity_.begin()
                        + static_cast<std::ptrdiff_t>(start + static_cast<std::size_t>(inside.right)),
                    layeredAlpha_.begin()
                        + static_cast<std::ptrdiff_t>(start + static_cast<std::size_t>(inside.left)));
            }
        }
        // The new alpha reaches the screen only with a whole frame, at the next present.
        wholeFrameDue_ = true;
        return;
    }
    // One region from all rectangles at once, handed to the system, which owns it from then on.
    std::vector<std::uint8_t> data(sizeof(RGNDATAHEADER) + region.size() * sizeof(RECT));
    // A header followed directly by the rectangles, the layout ExtCreateRegion reads.
    auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
    header->dwSize = sizeof(RGNDATAHEADER);
    header->iType = RDH_RECTANGLES;
    header->nCount = static_cast<DWORD>(region.size());
    header->nRgnSize = static_cast<DWORD>(region.size() * sizeof(RECT));
    const Rectangle bounds = regionBounds(region);
    header->rcBound = { bounds.left, bounds.top, bounds.right, bounds.bottom };
    auto* rectangles = reinterpret_cast<RECT*>(data.data() + sizeof(RGNDATAHEADER));
    for (std::size_t i = 0; i < region.size(); ++i)
        rectangles[i] = { region[i].left, region[i].top, region[i].right, region[i].bottom };
    HRGN shape
        = ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<RGNDATA*>(data.data()));
    if (shape == nullptr)
        return;
    // If SetWindowRgn fails the system has not taken the region, so it is deleted here.
    if (!SetWindowRgn(window_, shape, TRUE))
        DeleteObject(shape);
}

// Copies one rectangle, already inside the window, from the caller's pixels into the frame at the
// same offsets.
void Win32WindowSystem::copyIntoFrame(const std::uint8_t* pixels, const Rectangle& rectangle)
{
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * bytesPerPixel;
    for (int row = rectangle.top; row < rectangle.bottom; ++row) {
        const std::size_t start = static_cast<std::size_t>(row) * rowBytes
            + static_cast<std::size_t>(rectangle.left) * bytesPerPixel;
        const std::uint8_t* from = pixels + start;
        std::uint8_t* to = frame_.bits + start;
        if (translucency_ == Translucency::snapshot) {
            std::memcpy(to, from, static_cast<std::size_t>(rectangle.right - rectangle.left) * bytesPerPixel);
            continue;
        }
        // Premultiplied: the caller's colours were blended over black by
        // their opacity already; what a widget drew over a half-transparent
        // pixel is held within that pixel's alpha.
        const std::uint8_t* alpha
            = layeredAlpha_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width_);
        for (int column = rectangle.left; column < rectangle.right; ++column) {
            // Each colour byte is capped at the pixel's alpha, as premultiplied colour needs:
            // alpha 128 with red 200 stores red 128.
            const std::uint8_t a = alpha[column];
            const std::size_t offset = static_cast<std::size_t>(column - rectangle.left) * bytesPerPixel;
            for (int channel = 0; channel < alphaByte; ++channel)
                to[offset + static_cast<std::size_t>(channel)]
                    = std::min(from[offset + static_cast<std::size_t>(channel)], a);
            to[offset + alphaByte] = a;
        }
    }
}

void Win32WindowSystem::showFrame(const Rectangle& bounds)
{
    // Layered windows get the whole frame with per-pixel alpha and constant alpha 255, so `bounds`
    // is unused; snapshot copies only `bounds`.
    if (translucency_ == Translucency::layered) {
        POINT origin { x_, y_ };
        SIZE size { width_, height_ };
        POINT source { 0, 0 };
        BLENDFUNCTION blend { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
        UpdateLayeredWindow(window_, nullptr, &origin, &size, frame_.dc, &source, 0, &blend, ULW_ALPHA);
        return;
    }
    HDC target = GetDC(window_);
    BitBlt(target, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, frame_.dc,
        bounds.left, bounds.top, SRCCOPY);
    ReleaseDC(window_, target);
}

void Win32WindowSystem::present(const std::uint8_t* pixels, int width, int height, const Region& changed)
{
    // Frames of another size than the window are dropped.
    if (window_ == nullptr || width != width_ || height != height_)
        return;
    if (wholeFrameDue_) {
        wholeFrameDue_ = false;
        const Rectangle whole { 0, 0, width_, height_ };
        copyIntoFrame(pixels, whole);
        showFrame(whole);
        return;
    }
    if (changed.empty())
        return;
    for (const Rectangle& rectangle : changed) {
        const Rectangle inside = clipped(rectangle, width_, height_);
        if (!isEmpty(inside))
            copyIntoFrame(pixels, inside);
    }
    // One copy of the bounding box of all changes: two small rectangles in opposite corners show
    // everything between them.
    showFrame(clipped(regionBounds(changed), width_, height_));
}

// Without a window the icon waits in icon_ for createWindow; with one it becomes the big, small
// and class icon.
void Win32WindowSystem::setIcon(const IconImage& image)
{
    HICON icon = makeIcon(image);
    if (icon == nullptr)
        return;
    if (icon_ != nullptr && window_ == nullptr)
        DestroyIcon(icon_);
    icon_ = icon;
    if (window_ == nullptr)
        return;
    SendMessageA(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageA(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    SetClassLongPtrA(window_, GCLP_HICON, reinterpret_cast<LONG_PTR>(icon));
}

// Returns a 1-based index into cursors_, 0 for failure; setCursor turns it back into the handle.
CursorHandle Win32WindowSystem::createCursor(const CursorImage& image)
{
    // Shown where the mask bit is 1: AND 0, and XOR 0 for black, 1 for white.
    std::array<std::uint8_t, cursorBytes> andPlane {};
    std::array<std::uint8_t, cursorBytes> xorPlane {};
    for (int i = 0; i < cursorBytes; ++i) {
        const auto index = static_cast<std::size_t>(i);
        // A clear mask bit gives AND 1 and XOR 0, so the screen shows through; under a set mask
        // bit a set colour bit gives black, a clear one white.
        andPlane[index] = static_cast<std::uint8_t>(~image.mask[index]);
        xorPlane[index] = static_cast<std::uint8_t>(image.mask[index] & ~image.colour[index]);
    }
    if (instance_ == nullptr)
        connect();
    HCURSOR cursor = CreateCursor(
        instance_, image.hotSpotX, image.hotSpotY, cursorSize, cursorSize, andPlane.data(), xorPlane.data());
    if (cursor == nullptr)
        return 0;
    cursors_.push_back(cursor);
    return static_cast<CursorHandle>(cursors_.size());
}

void Win32WindowSystem::setCursor(CursorHandle cursor)
{
    // Handles outside 1 to the number of cursors are ignored.
    if (cursor <= 0 || static_cast<std::size_t>(cursor) > cursors_.size())
        return;
    chosenCursor_ = cursor;
    if (window_ != nullptr)
        SetCursor(cursors_[static_cast<std::size_t>(cursor) - 1]);
}

void Win32WindowSystem::startTimer(unsigned intervalMilliseconds)
{
    // SetTimer with the same id replaces an earlier interval.
    if (window_ != nullptr)
        SetTimer(window_, timerId, intervalMilliseconds, nullptr);
}

bool Win32WindowSystem::nextEvent(WindowEvent& event)
{
    // Dispatching runs windowProc, which fills events_; it blocks until an event is queued and
    // returns false on WM_QUIT (0) or an error (-1).
    while (events_.empty()) {
        MSG message;
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == 0 || got == -1)
            return false;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    event = events_.front();
    events_.pop_front();
    return true;
}

void Win32WindowSystem::queue(WindowEventType type, int x, int y, std::uint32_t trayParameter)
{
    WindowEvent event;
    event.type = type;
    // Stamped with the current window, which is 0 once WM_DESTROY has cleared it.
    event.window = static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(window_));
    event.x = x;
    event.y = y;
    event.trayParameter = trayParameter;
    events_.push_back(event);
}

LRESULT CALLBACK Win32WindowSystem::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32WindowSystem*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    LRESULT result = 0;
    // window_ is set only when CreateWindowExA returns, so messages during creation, and those
    // after WM_DESTROY, go to DefWindowProcA alone.
    if (self != nullptr && self->window_ == window && self->handleMessage(message, wParam, lParam, result))
        return result;
    return DefWindowProcA(window, message, wParam, lParam);
}

// True means handled, with `result` as the reply; false lets DefWindowProcA run too, so mouse
// messages are both queued and passed on.
bool Win32WindowSystem::handleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_TIMER:
        // Ticks that come while nothing takes events (a modal box's own loop)
        // make one tick, as the system's own timer messages do.
        if (events_.empty() || events_.back().type != WindowEventType::timer)
            queue(WindowEventType::timer);
        return true;
    case WM_MOUSEMOVE:
        queue(WindowEventType::pointerMoved, signedLow(lParam), signedHigh(lParam));
        return false;
    case WM_LBUTTONDOWN:
        queue(WindowEventType::leftButtonPressed, signedLow(lParam), signedHigh(lParam));
        return false;
    case WM_LBUTTONUP:
        queue(WindowEventType::leftButtonReleased, signedLow(lParam), signedHigh(lParam));
        return false;
    case WM_RBUTTONDOWN:
        queue(WindowEventType::rightButtonPressed, signedLow(lParam), signedHigh(lParam));
        return false;
    case WM_RBUTTONUP:
        queue(WindowEventType::rightButtonReleased, signedLow(lParam), signedHigh(lParam));
        return false;
    case WM_CLOSE:
        // The skin window destroys the window itself once it has raised its event.
        queue(WindowEventType::closeRequested);
        // Returning true keeps DefWindowProcA from destroying the window.
        return true;
    case WM_DESTROY:
        queue(WindowEventType::destroyed);
        // Cleared so later messages skip handleMessage and present, show and move do nothing.
        window_ = nullptr;
        return false;
    case WM_MOVE:
        // A move the program did not ask for (a window manager, the system).
        if (signedLow(lParam) != x_ || signedHigh(lParam) != y_) {
            x_ = signedLow(lParam);
            y_ = signedHigh(lParam);
            queue(WindowEventType::moved, x_, y_);
        }
        return false;
    case WM_SETCURSOR:
        // The class has no pointer: over the client area the program's choice is shown.
        if (LOWORD(static_cast<DWORD_PTR>(lParam)) == HTCLIENT && chosenCursor_ != 0) {
            SetCursor(cursors_[static_cast<std::size_t>(chosenCursor_) - 1]);
            result = TRUE;
            return true;
        }
        return false;
    case WM_ERASEBKGND:
        result = TRUE; // the frame covers the whole window
        return true;
    case WM_PAINT: {
        // The window lost some of its contents: the last frame is copied again.
        PAINTSTRUCT paint;
        HDC target = BeginPaint(window_, &paint);
        // A layered window's contents are kept by the system, so there only the paint is ended,
        // which validates the area.
        if (translucency_ == Translucency::snapshot && frame_.dc != nullptr)
            BitBlt(target, 0, 0, width_, height_, frame_.dc, 0, 0, SRCCOPY);
        EndPaint(window_, &paint);
        return true;
    }
    case trayCallbackMessage:
        // The low word of lParam is the mouse message over the icon, passed on as the tray
        // parameter.
        queue(WindowEventType::trayMessage, 0, 0, LOWORD(static_cast<DWORD_PTR>(lParam)));
        return false;
    default:
        (void)wParam;
        return false;
    }
}

} // namespace platform
