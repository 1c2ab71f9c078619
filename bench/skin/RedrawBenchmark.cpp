// A forced redraw of the player's skin with its ten widgets: rendering them,
// converting the skin into the back buffer, and presenting it (to memory, and
// on an X display through MIT-SHM and through XPutImage when DISPLAY is set),
// and the conversion and present for a window with its own alpha and for a
// magnified one.
// Run under tests/support/with-xvfb.sh for the X figures; report medians with
// --benchmark_repetitions=20 --benchmark_report_aggregates_only=true.
#include "app/AppState.h"
#include "app/Layout.h"
#include "platform/x11/FrameConversion.h"
#include "platform/x11/X11Presenter.h"
#include "platform/x11/X11WindowSystem.h"
#include "skin/SkinWindow.h"
#include "skin/Widget.h"
#include "visuals/InfoPanel.h"
#include "visuals/LevelMeters.h"

#include <X11/Xutil.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using visuals::skinHeight;
using visuals::skinWidth;

// A window system that only copies what it is given into memory.
class MemoryWindowSystem final : public platform::WindowSystem {
public:
    bool connect() override { return true; }
    int screenWidth() const override { return 1024; }
    int screenHeight() const override { return 768; }
    bool captureScreen(int, int, int, int, std::uint8_t*) override { return true; }
    platform::WindowHandle createWindow(const platform::WindowDescription&) override { return 1; }
    void destroyWindow() override { }
    void show() override { }
    void hide() override { }
    void move(int, int) override { }
    void setShape(const platform::Region&) override { }
    void present(const std::uint8_t* pixels, int width, int height, const platform::Region& changed) override
    {
        screen.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        const auto rowBytes = static_cast<std::size_t>(width) * 4;
        for (const platform::Rectangle& rectangle : changed) {
            const auto column = static_cast<std::size_t>(rectangle.left) * 4;
            for (int row = rectangle.top; row < rectangle.bottom; ++row) {
                const std::size_t offset = static_cast<std::size_t>(row) * rowBytes + column;
                std::memcpy(screen.data() + offset, pixels + offset,
                    static_cast<std::size_t>(rectangle.right - rectangle.left) * 4);
            }
        }
    }
    void setIcon(const platform::IconImage&) override { }
    platform::CursorHandle createCursor(const platform::CursorImage&) override { return 1; }
    void setCursor(platform::CursorHandle) override { }
    void startTimer(unsigned) override { }
    bool nextEvent(platform::WindowEvent&) override { return false; }
    std::vector<std::uint8_t> screen;
};

struct WidgetPlace {
    int x, y, width, height, kind;
};

// The player's own layout: six buttons, two meters, the scroll strip and the panel.
std::array<WidgetPlace, 10> playerLayout()
{
    std::array<WidgetPlace, 10> places {};
    const app::ButtonPlace* buttons = app::buttonPlaces();
    for (std::size_t index = 0; index < app::buttonCount; ++index) {
        const app::ButtonPlace& place = buttons[index];
        places[index] = { place.x, place.y, place.width, place.height, skin::widgetThreeStateButton };
    }
    using namespace visuals;
    places[6] = { rightMeterX, meterY, meterWidth, meterHeight, skin::widgetPicture };
    places[7] = { leftMeterX, meterY, meterWidth, meterHeight, skin::widgetPicture };
    places[8] = { stripX, stripY, stripWidth, stripHeight, skin::widgetPicture };
    places[9] = { panelX, panelY, panelWidth, panelHeight, skin::widgetPicture };
    return places;
}
const std::array<WidgetPlace, 10> layout = playerLayout();

// The skin, the pictures and the window with its widgets.
struct Scene {
    explicit Scene(platform::WindowSystem& system)
        : skin(static_cast<std::size_t>(skinWidth) * skinHeight * 4, 200)
    {
        for (const WidgetPlace& place : layout) {
            pictures.emplace_back(
                static_cast<std::size_t>(place.width) * static_cast<std::size_t>(place.height) * 4, 255);
            // A transparent pixel now and then, as real pictures have.
            for (std::size_t index = 3; index < pictures.back().size(); index += 4 * 7)
                pictures.back()[index] = 0;
        }
        window
            = std::make_unique<skin::SkinWindow>(system, 0, 0, skinWidth, skinHeight, skin.data(), nullptr);
        for (std::size_t index = 0; index < std::size(layout); ++index) {
            const WidgetPlace& place = layout[index];
            std::uint8_t* picture = pictures[index].data();
            widgets.push_back(std::make_unique<skin::Widget>(place.x, place.y, place.width, place.height,
                resources::ImageSet { picture, picture, picture }, place.kind));
            window->addWidget(*widgets.back());
        }
        window->pointerX = 105;
        window->pointerY = 160; // hovering the first button
    }
    std::vector<std::uint8_t> skin;
    std::vector<std::vector<std::uint8_t>> pictures;
    std::vector<std::unique_ptr<skin::Widget>> widgets;
    std::unique_ptr<skin::SkinWindow> window;
};

void renderWidgets(benchmark::State& state)
{
    MemoryWindowSystem system;
    Scene scene(system);
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.window->widgets.renderAll(*scene.window, true));
}
BENCHMARK(renderWidgets)->Unit(benchmark::kMicrosecond);

const platform::Rectangle wholeWindow { 0, 0, skinWidth, skinHeight };

// The whole skin converted, as after a new desktop grab.
void convertWholeSkin(benchmark::State& state)
{
    MemoryWindowSystem system;
    Scene scene(system);
    for (auto _ : state) {
        scene.window->markChanged(wholeWindow);
        scene.window->convertSkinToBackBuffer();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(convertWholeSkin)->Unit(benchmark::kMicrosecond);

// Changes the last two widgets' pictures (the scroll strip and the panel),
// as the information panel does on every frame.
void animatePanel(Scene& scene, std::uint8_t frame)
{
    for (std::size_t index = std::size(layout) - 2; index < std::size(layout); ++index) {
        std::vector<std::uint8_t>& picture = scene.pictures[index];
        for (std::size_t byte = 0; byte < picture.size(); byte += 4)
            picture[byte] = frame;
    }
}

// render + convert: a forced redraw with no system window to present to,
// nothing changed since the last one.
void renderAndConvert(benchmark::State& state)
{
    MemoryWindowSystem system;
    Scene scene(system);
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.window->redraw(true));
}
BENCHMARK(renderAndConvert)->Unit(benchmark::kMicrosecond);

// The same with the panel changing on every frame.
void renderAndConvertPanelChanging(benchmark::State& state)
{
    MemoryWindowSystem system;
    Scene scene(system);
    std::uint8_t frame = 0;
    for (auto _ : state) {
        animatePanel(scene, ++frame);
        benchmark::DoNotOptimize(scene.window->redraw(true));
    }
}
BENCHMARK(renderAndConvertPanelChanging)->Unit(benchmark::kMicrosecond);

// The same with the caches emptied before each frame but for the two
// rewritten pictures (outside the timing), as the program's window thread
// finds them after 10 ms of other work.
void renderAndConvertPanelChangingColdCache(benchmark::State& state)
{
    MemoryWindowSystem system;
    Scene scene(system);
    std::vector<std::uint8_t> evictor(std::size_t { 64 } << 20);
    std::uint8_t frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t byte = 0; byte < evictor.size(); byte += 64)
            evictor[byte] = frame;
        // The frame handlers have just rewritten these pictures.
        animatePanel(scene, ++frame);
        benchmark::ClobberMemory();
        state.ResumeTiming();
        benchmark::DoNotOptimize(scene.window->redraw(true));
    }
}
BENCHMARK(renderAndConvertPanelChangingColdCache)->Unit(benchmark::kMicrosecond)->Iterations(300);

void presentWholeToMemory(benchmark::State& state)
{
    MemoryWindowSystem system;
    Scene scene(system);
    for (auto _ : state) {
        scene.window->backBuffer.blitTo(system, { wholeWindow });
        benchmark::ClobberMemory();
    }
}
BENCHMARK(presentWholeToMemory)->Unit(benchmark::kMicrosecond);

// One present as the program's loop makes it, sent as the loop sends it
// before it waits: a frame held back while the server still reads its
// segment goes once the server has caught up (the loop would send it with
// the next tick; here the wait is measured).
void presentAndCatchUp(platform::X11Presenter& presenter, Display* display, Drawable drawable,
    const std::uint8_t* pixels, const platform::Region& rectangles)
{
    presenter.present(drawable, pixels, skinWidth, skinHeight, rectangles);
    XFlush(display);
    if (presenter.holdsFrame()) {
        XSync(display, False);
        presenter.present(drawable, pixels, skinWidth, skinHeight, {});
    }
}

// The X presents need a display; without one they are skipped. Either the
// whole frame every time or only the scroll strip and the panel.
enum class Changed { wholeFrame, panelOnly };
platform::Region changedRectangles(Changed changed)
{
    if (changed == Changed::wholeFrame)
        return { wholeWindow };
    platform::Region rectangles;
    for (std::size_t index = std::size(layout) - 2; index < std::size(layout); ++index) {
        const WidgetPlace& place = layout[index];
        rectangles.push_back({ place.x, place.y, place.x + place.width, place.y + place.height });
    }
    return rectangles;
}

void presentOnX(benchmark::State& state, platform::X11Presenter::Transport transport, Changed changed)
{
    platform::X11WindowSystem system;
    if (std::getenv("DISPLAY") == nullptr || !system.connect()) {
        state.SkipWithError("no X display");
        return;
    }
    platform::WindowDescription description { 0, 0, skinWidth, skinHeight, "bench", "bench", {} };
    system.createWindow(description);
    system.show();
    platform::X11Presenter presenter(system.display(), transport);
    Scene scene(system);
    const platform::Region rectangles = changedRectangles(changed);
    for (auto _ : state)
        presentAndCatchUp(
            presenter, system.display(), system.nativeWindow(), scene.window->backBuffer.bits, rectangles);
    state.SetLabel(presenter.usesSharedMemory() ? "MIT-SHM" : "XPutImage");
}
BENCHMARK_CAPTURE(
    presentOnX, sharedMemoryWhole, platform::X11Presenter::Transport::automatic, Changed::wholeFrame)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(presentOnX, plainWhole, platform::X11Presenter::Transport::plain, Changed::wholeFrame)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(
    presentOnX, sharedMemoryPanel, platform::X11Presenter::Transport::automatic, Changed::panelOnly)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(presentOnX, plainPanel, platform::X11Presenter::Transport::plain, Changed::panelOnly)
    ->Unit(benchmark::kMicrosecond);

// How the window looks to the server: the screen's own visual at scale 1,
// a 32-bit ARGB window given the skin's opacity (under a compositor), a
// window magnified twice (a dense screen), or both.
enum class Look { plain, argb, doubled, argbDoubled };
bool hasAlpha(Look look)
{
    return look == Look::argb || look == Look::argbDoubled;
}
int scaleOf(Look look)
{
    return look == Look::doubled || look == Look::argbDoubled ? 2 : 1;
}

// The skin's opacities: opaque, with a translucent pixel now and then.
std::vector<std::uint8_t> benchOpacity()
{
    std::vector<std::uint8_t> opacity(static_cast<std::size_t>(skinWidth) * skinHeight, 255);
    for (std::size_t index = 0; index < opacity.size(); index += 5)
        opacity[index] = 128;
    return opacity;
}

// The frame converted into an image in memory as the presenter does before
// it hands the image to the server: our side of a present without the server's.
void convertFrameAs(benchmark::State& state, Look look)
{
    MemoryWindowSystem memory;
    Scene scene(memory);
    const std::vector<std::uint8_t> opacity = benchOpacity();
    const int scale = scaleOf(look);
    platform::FrameTarget target;
    target.scale = scale;
    target.stride = static_cast<std::size_t>(skinWidth * scale) * 4;
    target.opacity = hasAlpha(look) ? opacity.data() : nullptr;
    std::vector<std::uint8_t> image(target.stride * static_cast<std::size_t>(skinHeight * scale));
    target.data = image.data();
    for (auto _ : state) {
        platform::convertRectangle(scene.window->backBuffer.bits, skinWidth, wholeWindow, target);
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(convertFrameAs, plain, Look::plain)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(convertFrameAs, argb, Look::argb)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(convertFrameAs, scale2, Look::doubled)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(convertFrameAs, argbScale2, Look::argbDoubled)->Unit(benchmark::kMicrosecond);

// Presents through MIT-SHM to a window of each look: whole frames, as the
// forced redraw after a grab sends, or only the scroll strip and the panel,
// as an animating frame sends.
void presentOnXAs(benchmark::State& state, Look look, Changed changed)
{
    platform::X11WindowSystem system;
    if (std::getenv("DISPLAY") == nullptr || !system.connect()) {
        state.SkipWithError("no X display");
        return;
    }
    Display* display = system.display();
    const int screen = DefaultScreen(display);
    const bool argb = hasAlpha(look);
    const int scale = scaleOf(look);
    XVisualInfo visual {};
    if (argb && XMatchVisualInfo(display, screen, 32, TrueColor, &visual) == 0) {
        state.SkipWithError("no 32-bit visual");
        return;
    }
    XSetWindowAttributes attributes {};
    unsigned long mask = 0;
    if (argb) {
        attributes.colormap = XCreateColormap(display, RootWindow(display, screen), visual.visual, AllocNone);
        mask = CWColormap | CWBorderPixel | CWBackPixel;
    }
    const Window window
        = XCreateWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(skinWidth * scale),
            static_cast<unsigned>(skinHeight * scale), 0, argb ? visual.depth : CopyFromParent, InputOutput,
            argb ? visual.visual : CopyFromParent, mask, &attributes);
    XMapWindow(display, window);
    MemoryWindowSystem memory;
    Scene scene(memory);
    const std::vector<std::uint8_t> opacity = benchOpacity();
    platform::X11Presenter presenter(display);
    platform::X11Presenter::Format format;
    format.scale = scale;
    if (argb) {
        format.visual = visual.visual;
        format.depth = visual.depth;
        format.opacity = opacity.data();
    }
    presenter.setFormat(format);
    const platform::Region rectangles = changedRectangles(changed);
    // The first present sends the whole frame whatever changed.
    presentAndCatchUp(presenter, display, window, scene.window->backBuffer.bits, { wholeWindow });
    for (auto _ : state)
        presentAndCatchUp(presenter, display, window, scene.window->backBuffer.bits, rectangles);
    state.SetLabel(presenter.usesSharedMemory() ? "MIT-SHM" : "XPutImage");
    XDestroyWindow(display, window);
}
BENCHMARK_CAPTURE(presentOnXAs, plainWhole, Look::plain, Changed::wholeFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(presentOnXAs, argbWhole, Look::argb, Changed::wholeFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(presentOnXAs, scale2Whole, Look::doubled, Changed::wholeFrame)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(presentOnXAs, argbScale2Whole, Look::argbDoubled, Changed::wholeFrame)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(presentOnXAs, plainPanel, Look::plain, Changed::panelOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(presentOnXAs, argbPanel, Look::argb, Changed::panelOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(presentOnXAs, scale2Panel, Look::doubled, Changed::panelOnly)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(presentOnXAs, argbScale2Panel, Look::argbDoubled, Changed::panelOnly)
    ->Unit(benchmark::kMicrosecond);

} // namespace
