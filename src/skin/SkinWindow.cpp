// SkinWindow: construction, redraw, run and the handling of each event.
#include "skin/SkinWindow.h"

#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/PixelWords.h"
#include "skin/Blend.h"
#include "skin/PixelRows.h"
#include "skin/ShapeRegion.h"
#include "skin/Widget.h"
#include "skin/WindowRegistry.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

namespace skin {
namespace {
    constexpr unsigned timerIntervalMilliseconds = 10;
    constexpr unsigned sleepBeforeTimerMilliseconds = 1;
    // Time for the screen to repaint what the window uncovered before it is read.
    constexpr unsigned sleepBeforeGrabMilliseconds = 100;
    // After this many failed reads the blend uses what the capture surface holds.
    constexpr int grabAttempts = 50;

    std::size_t pixelBytes(int width, int height)
    {
        if (width <= 0 || height <= 0)
            return 0;
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * platform::bytesPerPixel;
    }
} // namespace

std::string skinWindowClassName(int number)
{
    char name[64];
    std::snprintf(name, sizeof name, "QUIBEX Rerarorerazur2! %d\n", number);
    return name;
}

SkinWindow::SkinWindow(platform::WindowSystem& system, int x_, int y_, int width_, int height_,
    resources::Pixmap skinPixels_, const platform::IconImage* icon_)
    : icon(icon_)
    , backBuffer(width_, height_)
    , captureSurface(width_, height_, DibSurface::Report::silent)
    , skinPixels(skinPixels_)
    , x(x_)
    , y(y_)
    , width(width_)
    , height(height_)
    , system_(system)
{
    const std::size_t size = pixelBytes(width, height);
    pristineSkin.reset(new (std::nothrow) std::uint8_t[size]);
    if (pristineSkin == nullptr) {
        platform::showMessageBox("sorry, not enuff mem", "erorr");
        std::exit(EXIT_FAILURE);
    }
    std::memcpy(pristineSkin.get(), skinPixels, size);
    // The cleared back buffer matches nothing of the skin yet.
    changes_.resize(width, height);
    changes_.addAll();
}

SkinWindow::~SkinWindow()
{
    unregisterWindow(*this);
}

int SkinWindow::addWidget(Widget& widget)
{
    return widgets.append(widget);
}

int SkinWindow::redraw(bool force)
{
    converted_ = {};
    raiseEvent(windowRedrawBegins);
    const int changed = widgets.renderAll(*this, force);
    if (changed == 0 && !force)
        return 0; // leftButtonReleased stays set
    if (windowHandle != platform::noWindow && !system_.windowVisible()) {
        // Nobody sees the window: the widgets and handlers have done their
        // frame, but converting and presenting wait. What changed meanwhile
        // stays listed and goes out with the first frame it can be seen.
        leftButtonReleased = 0;
        return 1;
    }
    convertSkinToBackBuffer();
    if (windowHandle != platform::noWindow)
        backBuffer.blitTo(system_, changes_.rectangles());
    changes_.clear();
    leftButtonReleased = 0;
    return 1;
}

namespace {
    bool rectanglesOverlap(const platform::Rectangle& a, const platform::Rectangle& b)
    {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    }
} // namespace

void SkinWindow::markChanged(const platform::Rectangle& rectangle)
{
    changes_.add(rectangle);
    if (rectanglesOverlap(rectangle, converted_))
        converted_ = {};
    for (WidgetNode* node = widgets.head().next; node != nullptr; node = node->next) {
        if (rectanglesOverlap(node->widget->skinArea(*this), rectangle))
            node->widget->skinDamaged();
    }
}

void SkinWindow::convertSkinToBackBuffer()
{
    // Colour bytes 0..2 are copied, byte 3 becomes 0.
    const auto rowBytes = static_cast<std::size_t>(width) * platform::bytesPerPixel;
    const auto convert = [&](const platform::Rectangle& part) {
        if (part.left >= part.right)
            return;
        const auto columnByte = static_cast<std::size_t>(part.left) * platform::bytesPerPixel;
        const auto pixels = static_cast<std::size_t>(part.right - part.left);
        for (int row = part.top; row < part.bottom; ++row) {
            const std::size_t offset = static_cast<std::size_t>(row) * rowBytes + columnByte;
            copyColourClearFourth(backBuffer.bits + offset, skinPixels + offset, pixels);
        }
    };
    const platform::Rectangle done = converted_;
    converted_ = {};
    for (const platform::Rectangle& changed : changes_.rectangles()) {
        if (!rectanglesOverlap(changed, done)) {
            convert(changed);
            continue;
        }
        // The changed rectangle around the part converted already: the rows
        // above and below it, and the columns left and right of it.
        const int top = std::max(changed.top, done.top);
        const int bottom = std::min(changed.bottom, done.bottom);
        convert({ changed.left, changed.top, changed.right, top });
        convert({ changed.left, bottom, changed.right, changed.bottom });
        convert({ changed.left, top, std::max(changed.left, done.left), bottom });
        convert({ std::min(changed.right, done.right), top, changed.right, bottom });
    }
}

RunResult SkinWindow::run()
{
    if (!system_.connect())
        return RunResult::noDisplay;
    system_.prepareWindow(width, height);
    x = static_cast<std::int32_t>(system_.screenWidth() * 0.5 - width * 0.5);
    y = static_cast<std::int32_t>(system_.screenHeight() * 0.5 - height * 0.5);
    buildRegions(); // done while the grab's wait runs, not after it
    captureAndBlend();
    if (!registerWindow(*this))
        return RunResult::windowFailed;

    platform::WindowDescription description;
    description.x = x;
    description.y = y;
    description.width = width;
    description.height = height;
    description.title = skinWindowTitle;
    description.className = skinWindowClassName(registeredWindowCount());
    description.opacity.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t pixel = 0; pixel < description.opacity.size(); ++pixel)
        description.opacity[pixel]
            = pristineSkin[pixel * static_cast<std::size_t>(platform::bytesPerPixel) + platform::alphaByte];
    windowHandle = platform::noWindow;
    const platform::WindowHandle handle = system_.createWindow(description);
    if (handle == platform::noWindow)
        return RunResult::windowFailed;
    changes_.addAll(); // a new window shows nothing of ours yet
    windowProc({ platform::WindowEventType::created, handle, 0, 0, 0 });
    if (windowHandle == platform::noWindow)
        return RunResult::windowFailed; // closed by a created handler

    show();
    if (icon != nullptr)
        system_.setIcon(*icon);
    redraw(true);
    dragging = false;

    platform::WindowEvent event;
    while (windowHandle != platform::noWindow && system_.nextEvent(event))
        windowProc(event);
    if (windowHandle != platform::noWindow) {
        // The connection ended under a live window.
        unregisterWindow(*this);
        windowHandle = platform::noWindow;
    }
    return RunResult::loopEnded;
}

int SkinWindow::show()
{
    if (windowHandle != platform::noWindow)
        system_.show();
    return 1;
}

int SkinWindow::hide()
{
    if (windowHandle != platform::noWindow)
        system_.hide();
    return 1;
}

void SkinWindow::windowProc(const platform::WindowEvent& event)
{
    SkinWindow* window = findWindow(event.window, event.type);
    if (window != nullptr)
        window->handleEvent(event);
}

void SkinWindow::handleEvent(const platform::WindowEvent& event)
{
    using platform::WindowEventType;
    switch (event.type) {
    case WindowEventType::created:
        applyRegion(normalRegion);
        raiseEvent(windowCreated);
        system_.delayTimerEvents(sleepBeforeTimerMilliseconds);
        system_.startTimer(timerIntervalMilliseconds);
        break;
    case WindowEventType::timer:
        // The tick's event comes at least the sleep after the timer fell due;
        // an event loop that waited that long already leaves nothing to sleep.
        if (event.lateMicroseconds < sleepBeforeTimerMilliseconds * 1000u)
            platform::sleepMilliseconds(sleepBeforeTimerMilliseconds);
        raiseEvent(windowTimer);
        redraw(true);
        break;
    case WindowEventType::pointerMoved:
        pointerX = event.x;
        pointerY = event.y;
        if (dragging) {
            x += pointerX - dragAnchorX;
            y += pointerY - dragAnchorY;
            system_.move(x, y);
        }
        if (widgets.stateSum() == 0)
            raiseEvent(windowPointerMoved);
        break;
    case WindowEventType::leftButtonPressed:
        pointerX = event.x;
        pointerY = event.y;
        raiseEvent(windowLeftButtonDown);
        leftButtonDown = 1;
        leftButtonReleased = 0;
        redraw(false);
        break;
    case WindowEventType::leftButtonReleased:
        // The pointer position is deliberately not updated here.
        leftButtonReleased = 1;
        leftButtonDown = 0;
        redraw(false);
        break;
    case WindowEventType::rightButtonPressed:
        pointerX = dragAnchorX = event.x;
        pointerY = dragAnchorY = event.y;
        redraw(false);
        dragging = true;
        applyRegion(opaqueRegion);
        break;
    case WindowEventType::rightButtonReleased:
        if (dragging) {
            redraw(false);
            system_.move(x, y);
            captureAndBlend();
            raiseEvent(windowDragFinished);
            show();
            redraw(true);
        }
        dragging = false;
        break;
    case WindowEventType::closeRequested:
    case WindowEventType::destroyed:
        close();
        break;
    case WindowEventType::desktopChanged:
        // Blend again over what now lies behind, keeping a drag's region.
        captured = false;
        captureAndBlend();
        if (dragging)
            applyRegion(opaqueRegion);
        redraw(true);
        break;
    case WindowEventType::moved:
        // Kept so that the next drag starts from where the window is, and
        // the next grab reads what lies behind it there.
        x = event.x;
        y = event.y;
        break;
    case WindowEventType::trayMessage:
        if (trayMessageHandler_ != nullptr)
            trayMessageHandler_(trayMessageArgument_, *this, event.trayParameter);
        break;
    }
}

void SkinWindow::close()
{
    // A close request and the destruction that follows raise event 8 once.
    if (closed_)
        return;
    closed_ = true;
    raiseEvent(windowClosing);
    unregisterWindow(*this);
    if (windowHandle != platform::noWindow)
        system_.destroyWindow();
    windowHandle = platform::noWindow;
}

void SkinWindow::buildRegions()
{
    normalRegion = buildRegion(skinPixels, width, height, AlphaTest::notTransparent).rectangles();
    opaqueRegion = buildRegion(skinPixels, width, height, AlphaTest::fullyOpaque).rectangles();
}

void SkinWindow::applyRegion(const platform::Region& region)
{
    if (windowHandle != platform::noWindow)
        system_.setShape(region);
}

void SkinWindow::waitBeforeGrab()
{
    const auto now = std::chrono::steady_clock::now();
    auto since = std::min(grabWaitSince_.value_or(now), now);
    grabWaitSince_.reset();
    since = std::max(since, platform::messageBoxClosedAt());
    std::this_thread::sleep_until(since + std::chrono::milliseconds(sleepBeforeGrabMilliseconds));
}

void SkinWindow::captureAndBlend()
{
    if (!captured || lastCaptureX != x || lastCaptureY != y) {
        captured = true;
        lastCaptureX = x;
        lastCaptureY = y;
        waitBeforeGrab();
        for (int attempt = 0; attempt < grabAttempts; ++attempt) {
            if (system_.captureScreen(x, y, width, height, captureSurface.bits))
                break;
        }
        blendSkinOverCapture(pristineSkin.get(), captureSurface.bits, skinPixels, width, height);
        markChanged({ 0, 0, width, height });
    }
    applyRegion(normalRegion);
}

} // namespace skin
