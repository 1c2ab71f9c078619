// A small program for the X tests: shows a synthetic skin with a test button
// in a skin window and prints the events it sees, one line each.
//   skin_window_probe             the window
// A window in the top-left corner stands in for a tray icon: a right-button
// release there hides the skin window, a left-button release shows it.
//   skin_window_probe disk PATH   the skin "main.tga" of a packed data.bin
//   skin_window_probe message [N] a message box with a Windows-1252 text (N in turn)
// With PROBE_TRAY_ICON=1 in the environment the program's own tray icon,
// named "probe icon", is added once the window exists: docked when a tray
// host runs, else in the stand-in window.
#include "platform/MessageBox.h"
#include "platform/x11/X11MessageBox.h"
#include "platform/x11/X11Tray.h"
#include "platform/x11/X11WindowSystem.h"
#include "resources/DataArchive.h"
#include "resources/Pictures.h"
#include "skin/SkinWindow.h"
#include "skin/Widget.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int skinWidth = 350;
constexpr int skinHeight = 368;
constexpr int transparentBorder = 10; // alpha 0: outside the window
constexpr int halfBorder = 30; // alpha 128 ring inside that
constexpr int buttonX = 150;
constexpr int buttonY = 150;
constexpr int buttonWidth = 40;
constexpr int buttonHeight = 30;
constexpr unsigned trayIconSize = 24;

// Blue-first skin: grey opaque middle, a half-transparent red ring, a
// transparent edge.
std::vector<std::uint8_t> makeSkin()
{
    std::vector<std::uint8_t> skin;
    for (int y = 0; y < skinHeight; ++y) {
        for (int x = 0; x < skinWidth; ++x) {
            const int edge = std::min(std::min(x, y), std::min(skinWidth - 1 - x, skinHeight - 1 - y));
            if (edge < transparentBorder)
                skin.insert(skin.end(), { 0, 0, 0, 0 });
            else if (edge < halfBorder)
                skin.insert(skin.end(), { 40, 40, 200, 128 });
            else
                skin.insert(skin.end(), { 90, 90, 90, 255 });
        }
    }
    return skin;
}

// Red-first picture of one colour.
std::vector<std::uint8_t> makePicture(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    std::vector<std::uint8_t> picture;
    for (int pixel = 0; pixel < buttonWidth * buttonHeight; ++pixel)
        picture.insert(picture.end(), { red, green, blue, 255 });
    return picture;
}

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// The program's tray icon when PROBE_TRAY_ICON asks for it.
platform::X11WindowSystem* windowSystem = nullptr;
std::unique_ptr<platform::X11TrayIcon> trayIcon;
const platform::IconImage probeIcon { 2, 2, { 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF } };
// Opaque red, white at alpha 128, opaque blue, fully transparent.
const platform::IconImage probeTrayIcon { 2, 2, { 0xFFFF0000, 0x80FFFFFF, 0xFF0000FF, 0x00000000 } };

void onCreated(void*, std::uint32_t)
{
    const char* wanted = std::getenv("PROBE_TRAY_ICON");
    if (wanted != nullptr && std::strcmp(wanted, "1") == 0 && windowSystem != nullptr) {
        trayIcon = std::make_unique<platform::X11TrayIcon>(*windowSystem);
        trayIcon->add(probeTrayIcon, "probe icon");
    }
    say("created");
}
void onClosing(void*, std::uint32_t)
{
    say("closing");
}
void onClick(void*, std::uint32_t)
{
    say("click");
}
void onDragFinished(void* argument, std::uint32_t)
{
    const auto* window = static_cast<const skin::SkinWindow*>(argument);
    std::printf("drag-finished %d %d\n", window->x, window->y);
    std::fflush(stdout);
}

// A stand-in tray icon: a small window of its own in the corner whose button
// releases reach the skin window as tray messages through the shared loop.
void addTrayStandIn(platform::X11WindowSystem& system)
{
    Display* display = system.display();
    const Window tray = XCreateSimpleWindow(
        display, DefaultRootWindow(display), 0, 0, trayIconSize, trayIconSize, 0, 0, WhitePixel(display, 0));
    XSelectInput(display, tray, ButtonPressMask | ButtonReleaseMask);
    XStoreName(display, tray, "probe tray");
    XMapWindow(display, tray);
    system.watchWindow(tray, [](const XEvent& event, platform::WindowEvent& out) {
        if (event.type != ButtonRelease)
            return false;
        out.type = platform::WindowEventType::trayMessage;
        out.trayParameter
            = event.xbutton.button == Button1 ? platform::trayLeftButtonUp : platform::trayRightButtonUp;
        return true;
    });
}

void onTrayMessage(void*, skin::SkinWindow& window, std::uint32_t parameter)
{
    std::printf("tray %u\n", parameter);
    std::fflush(stdout);
    if (parameter == platform::trayRightButtonUp)
        window.hide();
    else
        window.show();
}

// An arrow-ish pointer: a filled triangle, hot spot at its tip.
platform::CursorImage makeCursor()
{
    platform::CursorImage cursor;
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column <= row; ++column) {
            const auto index = static_cast<std::size_t>(row * 4 + column / 8);
            const auto bit = static_cast<std::uint8_t>(0x80 >> (column % 8));
            cursor.mask[index] |= bit;
            if (column > 0 && column < row)
                cursor.colour[index] |= bit;
        }
    }
    cursor.hotSpotX = 1;
    cursor.hotSpotY = 1;
    return cursor;
}

} // namespace

int main(int argumentCount, char** arguments)
{
    platform::installX11MessageBox();
    if (argumentCount > 1 && std::strcmp(arguments[1], "message") == 0) {
        // "message COUNT": that many boxes, one after the other.
        const int count = argumentCount > 2 ? std::atoi(arguments[2]) : 1;
        for (int box = 0; box < count; ++box) {
            platform::showMessageBox("inge hittad \xE4\xF6\x80", "erorr");
            say("dismissed");
        }
        return 0;
    }

    std::vector<std::uint8_t> skinPixels = makeSkin();
    resources::DataArchive archive;
    if (argumentCount > 2 && std::strcmp(arguments[1], "disk") == 0) {
        if (archive.open(arguments[2], resources::ArchiveMode::packed)
            != resources::ArchiveOpenResult::opened) {
            std::fprintf(stderr, "cannot open %s\n", arguments[2]);
            return 1;
        }
        resources::Pixmap diskSkin = resources::loadTga32(archive, "main.tga", skinWidth, skinHeight);
        if (diskSkin == nullptr)
            return 1;
        std::memcpy(skinPixels.data(), diskSkin, skinPixels.size());
        resources::freePixmap(diskSkin);
    }
    auto normal = makePicture(0, 0, 255);
    auto pressed = makePicture(0, 255, 0);
    auto hover = makePicture(255, 255, 0);
    platform::IconImage icon = probeIcon;

    platform::X11WindowSystem system;
    windowSystem = &system;
    skin::SkinWindow window(system, 0, 0, skinWidth, skinHeight, skinPixels.data(), &icon);
    skin::Widget button(buttonX, buttonY, buttonWidth, buttonHeight,
        { normal.data(), pressed.data(), hover.data() }, skin::widgetThreeStateButton);
    button.setEventSlot(0, onClick, nullptr, skin::widgetClick);
    window.addWidget(button);
    window.setEventSlot(0, onCreated, nullptr, skin::windowCreated);
    window.setEventSlot(1, onClosing, nullptr, skin::windowClosing);
    window.setEventSlot(2, onDragFinished, &window, skin::windowDragFinished);
    system.setCursor(system.createCursor(makeCursor()));
    window.setTrayMessageHandler(onTrayMessage, nullptr);
    if (system.connect())
        addTrayStandIn(system);

    switch (window.run()) {
    case skin::RunResult::noDisplay:
        return 1;
    case skin::RunResult::windowFailed:
        say("window failed");
        return 1;
    case skin::RunResult::loopEnded:
        break;
    }
    trayIcon.reset();
    say("ended");
    return 0;
}
