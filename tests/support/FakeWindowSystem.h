// A window system without a display: records what the skin window asks of it
// and plays back a script of events.
#pragma once

#include "platform/WindowSystem.h"

#include <chrono>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace skintest {

// Each override either answers from a public setting or appends to a public record. A test sets
// the fields, drives the window code, then inspects the records, and log keeps the order of the
// calls as short names.
class FakeWindowSystem : public platform::WindowSystem {
public:
    // This is the one handle createWindow returns, and nextEvent stamps it on every scripted
    // event.
    static constexpr platform::WindowHandle handle = 77;

    bool connect() override { return connectable; }
    int screenWidth() const override { return screenWidthValue; }
    int screenHeight() const override { return screenHeightValue; }

    bool captureScreen(int x, int y, int width, int height, std::uint8_t* pixels) override
    {
        // The capture is recorded as the asked position and its far corner before any failure is
        // decided, so failed captures are counted too.
        captures.push_back({ x, y, x + width, y + height });
        captureTimes.push_back(std::chrono::steady_clock::now());
        // Each pending failure is used up by one call: with failingCaptures 2, the first two
        // captures fail and the third fills the pixels.
        if (failingCaptures > 0) {
            --failingCaptures;
            return false;
        }
        // Every one of width*height pixels gets the 4 bytes of screenColour, so the caller's
        // buffer must hold width*height*4 bytes.
        for (int pixel = 0; pixel < width * height; ++pixel)
            std::memcpy(pixels + pixel * 4, screenColour, 4);
        return true;
    }

    platform::WindowHandle createWindow(const platform::WindowDescription& description) override
    {
        created = description;
        log.push_back("create");
        // The description is recorded even when creation is refused.
        return creatable ? handle : platform::noWindow;
    }
    void destroyWindow() override { log.push_back("destroy"); }
    void show() override { log.push_back("show"); }
    void hide() override { log.push_back("hide"); }
    void move(int x, int y) override
    {
        // The move is stored as a zero-size rectangle at the new position.
        moves.push_back({ x, y, x, y });
        log.push_back("move");
    }
    void setShape(const platform::Region& region) override
    {
        shapes.push_back(region);
        log.push_back("shape");
    }
    // Like a window: only the changed rectangles reach lastPresent (all of
    // it on the first frame or after a change of size).
    void present(const std::uint8_t* pixels, int width, int height, const platform::Region& changed) override
    {
        const auto size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
        platform::Region copied = changed;
        // A size mismatch means the first frame or a change of size: the buffer is zeroed and the
        // whole frame is copied whatever changed says.
        if (lastPresent.size() != size) {
            lastPresent.assign(size, 0);
            copied = { { 0, 0, width, height } };
        }
        for (const platform::Rectangle& rectangle : copied) {
            for (int row = rectangle.top; row < rectangle.bottom; ++row) {
                // This is the byte offset of the rectangle's left edge in this row of a tightly
                // packed image with 4 bytes per pixel.
                const auto first = (static_cast<std::size_t>(row) * static_cast<std::size_t>(width)
                                       + static_cast<std::size_t>(rectangle.left))
                    * 4;
                const auto bytes = static_cast<std::size_t>(rectangle.right - rectangle.left) * 4;
                std::copy(pixels + first, pixels + first + bytes,
                    lastPresent.begin() + static_cast<std::ptrdiff_t>(first));
            }
        }
        // The region is stored as the caller passed it, not widened, so tests see what the caller
        // reported as changed.
        changedHistory.push_back(changed);
        log.push_back("present");
    }
    void setIcon(const platform::IconImage&) override { log.push_back("icon"); }
    bool windowVisible() const override { return visible; }
    platform::CursorHandle createCursor(const platform::CursorImage&) override { return 1; }
    void setCursor(platform::CursorHandle) override { }
    void startTimer(unsigned interval) override
    {
        timerInterval = interval;
        log.push_back("timer");
    }
    bool nextEvent(platform::WindowEvent& event) override
    {
        if (script.empty())
            return false;
        event = script.front();
        // The script's own window field is overwritten, so scripted events need not set it.
        event.window = handle;
        script.pop_front();
        return true;
    }

    // Settings.
    bool connectable = true;
    bool creatable = true;
    int screenWidthValue = 1024;
    int screenHeightValue = 768;
    std::uint8_t screenColour[4] = { 0x30, 0x60, 0xa0, 0 };
    // The number of coming captureScreen calls that fail.
    int failingCaptures = 0;
    bool visible = true; // what windowVisible answers
    std::deque<platform::WindowEvent> script;

    // Records.
    platform::WindowDescription created;
    std::vector<platform::Rectangle> captures; // left, top = position asked
    std::vector<std::chrono::steady_clock::time_point> captureTimes;
    std::vector<platform::Rectangle> moves;
    std::vector<platform::Region> shapes;
    std::vector<std::uint8_t> lastPresent;
    std::vector<platform::Region> changedHistory; // per present
    std::vector<std::string> log;
    unsigned timerInterval = 0;
};

} // namespace skintest
