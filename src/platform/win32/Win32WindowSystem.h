// Win32WindowSystem: the window interface on Windows USER and GDI: a popup
// window of its own class with a 10 ms window timer, SetWindowRgn for the
// outline, a top-down DIB section presented with BitBlt, the desktop grabbed
// from the screen's device context.
#pragma once

#include "platform/WindowSystem.h"

#include <windows.h>

#include <deque>
#include <string>
#include <vector>

namespace platform {

// How the window shows the desktop behind its half-transparent pixels.
enum class Translucency {
    // The skin blended once over a grab of the desktop, the window cut to the
    // skin's outline with a region.
    snapshot,
    // A layered window (UpdateLayeredWindow) with per-pixel alpha, which the
    // system composites: the desktop shows through live, and input goes
    // where alpha is above 0.
    layered,
};

// Layered on Windows 8 and later, which always composite; the snapshot
// otherwise, and whenever MUSICDISK_TRANSLUCENCY is "snapshot".
Translucency chooseTranslucency();

// A pixel of an IconImage (0xAARRGGBB) as the system's icon: a 32-bit colour
// bitmap with alpha and an empty mask. Null when it cannot be made.
HICON makeIcon(const IconImage& image);

// Owns the window class, the one top-level window, its pointers, its icon and
// the two DIB sections (the presented frame and the desktop grab). Window
// thread only: the window procedure queues what it is told, and nextEvent
// hands the queue out, pumping messages while it is empty.
class Win32WindowSystem final : public WindowSystem {
public:
    Win32WindowSystem();
    ~Win32WindowSystem() override;
    Win32WindowSystem(const Win32WindowSystem&) = delete;
    Win32WindowSystem& operator=(const Win32WindowSystem&) = delete;

    bool connect() override;
    int screenWidth() const override;
    int screenHeight() const override;
    bool captureScreen(int x, int y, int width, int height, std::uint8_t* pixels) override;
    WindowHandle createWindow(const WindowDescription& description) override;
    void destroyWindow() override;
    void show() override;
    void hide() override;
    void move(int x, int y) override;
    void setShape(const Region& region) override;
    void present(const std::uint8_t* pixels, int width, int height, const Region& changed) override;
    void setIcon(const IconImage& icon) override;
    bool windowVisible() const override;
    CursorHandle createCursor(const CursorImage& image) override;
    void setCursor(CursorHandle cursor) override;
    void startTimer(unsigned intervalMilliseconds) override;
    bool nextEvent(WindowEvent& event) override;

    HWND nativeWindow() const { return window_; }
    Translucency translucency() const { return translucency_; }
    // The message the tray icon sends the window (WM_USER + 1).
    static constexpr UINT trayCallbackMessage = WM_USER + 1;

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Handles one message; true when it is answered here and not by DefWindowProcA.
    bool handleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void queue(WindowEventType type, int x = 0, int y = 0, std::uint32_t trayParameter = 0);
    // Makes (or keeps) a top-down 32-bit DIB section of the size in a memory device context.
    struct Surface {
        HDC dc = nullptr;
        HBITMAP bitmap = nullptr;
        HGDIOBJ previous = nullptr;
        std::uint8_t* bits = nullptr;
        int width = 0;
        int height = 0;
    };
    static bool makeSurface(Surface& surface, int width, int height);
    static void freeSurface(Surface& surface);
    // Writes the caller's pixels of `rectangle` into the frame surface: as they
    // are for the snapshot, with the window's alpha (premultiplied) when layered.
    void copyIntoFrame(const std::uint8_t* pixels, const Rectangle& rectangle);
    void showFrame(const Rectangle& bounds);
    void rebuildLayeredAlpha();

    Translucency translucency_ = Translucency::snapshot;
    HINSTANCE instance_ = nullptr;
    bool periodRaised_ = false; // timeBeginPeriod(1) is in force
    std::string className_;
    bool classRegistered_ = false;
    HWND window_ = nullptr;
    int x_ = 0;
    int y_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> opacity_; // the description's, per pixel
    std::vector<std::uint8_t> layeredAlpha_; // opacity inside the current shape, 0 outside
    bool wholeFrameDue_ = true; // the next present copies everything (new window, new layered shape)
    Surface frame_;
    Surface capture_;
    std::vector<HCURSOR> cursors_;
    CursorHandle chosenCursor_ = 0;
    HICON icon_ = nullptr;
    std::deque<WindowEvent> events_;
};

} // namespace platform
