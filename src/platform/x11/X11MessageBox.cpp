// The X11 message-box dialog: text, caption and an OK button.
#include "platform/x11/X11MessageBox.h"

#include "platform/MessageBox.h"
#include "platform/Windows1252.h"
#include "platform/x11/X11Errors.h"
#include "platform/x11/X11PropertyFormat.h"
#include "platform/x11/X11Screen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace platform {
namespace {
    // Blank space around the text; half of it goes below the button.
    constexpr int margin = 20;
    constexpr int buttonWidth = 80;
    constexpr int buttonHeight = 24;
    constexpr int minimumWidth = 220;
    constexpr unsigned long buttonFace = 0xD4D0C8;
    // The iso10646 font is tried first so XDrawString16 can show any 16-bit code point; "fixed" is
    // used only when it fails to load.
    constexpr const char* unicodeFont = "-misc-fixed-medium-r-normal--13-*-*-*-*-*-iso10646-1";
    constexpr const char* fallbackFont = "fixed";

    // The text as lines of 16-bit characters for XDrawString16.
    std::vector<std::vector<XChar2b>> textLines(std::string_view text)
    {
        // Starts with one empty line, so empty text still gives one line; each '\n' starts a new
        // line and '\r' is dropped, so "\r\n" makes a single break.
        std::vector<std::vector<XChar2b>> lines(1);
        for (char32_t codePoint : windows1252ToCodePoints(text)) {
            if (codePoint == U'\n') {
                lines.emplace_back();
                continue;
            }
            if (codePoint == U'\r')
                continue;
            // The upper byte goes in byte1 and the lower in byte2, so U+20AC becomes {0x20, 0xAC}.
            lines.back().push_back(
                { static_cast<unsigned char>(codePoint >> 8), static_cast<unsigned char>(codePoint) });
        }
        return lines;
    }

    // The dialog is laid out and drawn in its own pixels (width × height);
    // at a scale above 1 the window is that many times larger and shows the
    // drawing magnified by nearest neighbour, as the skin window does, and
    // pointer positions are divided back.
    struct Dialog {
        Display* display = nullptr;
        Window window = 0;
        Pixmap canvas = 0; // the drawing at scale 1 when the window is magnified
        GC gc = nullptr;
        XFontStruct* font = nullptr;
        std::vector<std::vector<XChar2b>> lines;
        int width = 0;
        int height = 0;
        int scale = 1;
        int lineHeight = 0;
        bool buttonHeld = false;

        // Centred across the dialog, with its bottom edge half a margin above the bottom: at width
        // 220 the left edge is (220 - 80) / 2 = 70.
        int buttonLeft() const { return (width - buttonWidth) / 2; }
        int buttonTop() const { return height - margin / 2 - buttonHeight; }
        // Half-open bounds in dialog pixels, so a pointer divided back by the scale is tested the
        // same way at every scale.
        bool overButton(int x, int y) const
        {
            return x >= buttonLeft() && x < buttonLeft() + buttonWidth && y >= buttonTop()
                && y < buttonTop() + buttonHeight;
        }

        void draw() const
        {
            // When the window is magnified, drawing goes to the scale-1 canvas and is copied out
            // at the end; otherwise it goes straight to the window.
            const Drawable target = canvas != 0 ? canvas : window;
            const int screen = DefaultScreen(display);
            XSetForeground(display, gc, WhitePixel(display, screen));
            XFillRectangle(
                display, target, gc, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
            XSetForeground(display, gc, BlackPixel(display, screen));
            // The first baseline sits one ascent below the margin, so the tops of the glyphs start
            // at the margin.
            int baseline = margin + font->ascent;
            for (const auto& line : lines) {
                XDrawString16(
                    display, target, gc, margin, baseline, line.data(), static_cast<int>(line.size()));
                baseline += lineHeight;
            }
            XSetForeground(display, gc, buttonFace);
            XFillRectangle(display, target, gc, buttonLeft(), buttonTop(), buttonWidth, buttonHeight);
            XSetForeground(display, gc, BlackPixel(display, screen));
            XDrawRectangle(display, target, gc, buttonLeft(), buttonTop(), buttonWidth - 1, buttonHeight - 1);
            const char ok[] = "OK";
            const int okWidth = XTextWidth(font, ok, 2);
            // Puts the baseline so the glyph box (ascent over descent) is centred vertically in
            // the button.
            XDrawString(display, target, gc, buttonLeft() + (buttonWidth - okWidth) / 2,
                buttonTop() + (buttonHeight + font->ascent - font->descent) / 2, ok, 2);
            if (canvas != 0)
                showMagnified();
            XFlush(display);
        }

        // The canvas read back and put into the window, each pixel scale × scale.
        void showMagnified() const
        {
            // Reads the canvas back from the server, then makes one XPutPixel call per window
            // pixel (width × height × scale²) before sending the whole image.
            XImage* drawing = XGetImage(display, canvas, 0, 0, static_cast<unsigned>(width),
                static_cast<unsigned>(height), AllPlanes, ZPixmap);
            if (drawing == nullptr)
                return;
            const int screen = DefaultScreen(display);
            const auto magnifiedWidth = static_cast<unsigned>(width * scale);
            const auto magnifiedHeight = static_cast<unsigned>(height * scale);
            XImage* magnified = XCreateImage(display, DefaultVisual(display, screen),
                static_cast<unsigned>(DefaultDepth(display, screen)), ZPixmap, 0, nullptr, magnifiedWidth,
                magnifiedHeight, drawing->bitmap_pad, 0);
            if (magnified != nullptr) {
                // malloc is used because XDestroyImage later frees this buffer along with the
                // image.
                magnified->data = static_cast<char*>(
                    std::malloc(static_cast<std::size_t>(magnified->bytes_per_line) * magnifiedHeight));
            }
            if (magnified != nullptr && magnified->data != nullptr) {
                // Nearest neighbour: at scale 2, window pixels 0 and 1 of a row both take canvas
                // pixel 0.
                for (int y = 0; y < height * scale; ++y)
                    for (int x = 0; x < width * scale; ++x)
                        XPutPixel(magnified, x, y, XGetPixel(drawing, x / scale, y / scale));
                XPutImage(display, window, gc, magnified, 0, 0, 0, 0, magnifiedWidth, magnifiedHeight);
            }
            if (magnified != nullptr)
                XDestroyImage(magnified); // frees its data too
            XDestroyImage(drawing);
        }
    };

    void setTitle(Display* display, Window window, std::string_view caption)
    {
        // WM_NAME gets the caption bytes unchanged, while _NET_WM_NAME gets the same caption
        // converted to UTF-8.
        const std::string latin(caption);
        XStoreName(display, window, latin.c_str());
        const std::string utf8 = windows1252ToUtf8(caption);
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
            XInternAtom(display, "UTF8_STRING", False), formatBits8, PropModeReplace,
            reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
        // Marks the window as a dialog for window managers that read _NET_WM_WINDOW_TYPE.
        const Atom dialogType = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM,
            formatBits32, PropModeReplace, reinterpret_cast<const unsigned char*>(&dialogType), 1);
    }

    void runDialog(Dialog& dialog)
    {
        Display* display = dialog.display;
        const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
        const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
        // Blocks on this connection's own queue until the button, a key, the window manager's
        // close or the window's destruction ends the dialog.
        for (;;) {
            XEvent event;
            XNextEvent(display, &event);
            switch (event.type) {
            case Expose:
                // Only the last Expose of a run (count 0) redraws, so one exposure causes a single
                // full redraw.
                if (event.xexpose.count == 0)
                    dialog.draw();
                break;
            case ButtonPress:
                // A press counts only with the left button over the button; positions are divided
                // by the scale back into dialog pixels.
                dialog.buttonHeld = event.xbutton.button == Button1
                    && dialog.overButton(event.xbutton.x / dialog.scale, event.xbutton.y / dialog.scale);
                break;
            case ButtonRelease:
                // Closes only when a press that began on the button is released over it; moving
                // off before the release cancels it.
                if (event.xbutton.button == Button1 && dialog.buttonHeld
                    && dialog.overButton(event.xbutton.x / dialog.scale, event.xbutton.y / dialog.scale))
                    return;
                dialog.buttonHeld = false;
                break;
            case KeyPress: {
                // Index 0 is the unshifted keysym, so modifiers don't change which keys close the
                // dialog.
                const KeySym key = XLookupKeysym(&event.xkey, 0);
                if (key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space)
                    return;
                break;
            }
            case ClientMessage:
                if (event.xclient.message_type == protocols
                    && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow)
                    return;
                break;
            case DestroyNotify:
                return;
            default:
                break;
            }
        }
    }
} // namespace

void showX11MessageBox(std::string_view text, std::string_view caption)
{
    Dialog dialog;
    // The dialog opens its own connection and blocks on it until it is closed.
    dialog.display = XOpenDisplay(nullptr);
    if (dialog.display == nullptr)
        return; // already echoed on stderr
    Display* display = dialog.display;
    installX11ErrorHandler();
    const int screen = DefaultScreen(display);
    dialog.font = XLoadQueryFont(display, unicodeFont);
    if (dialog.font == nullptr)
        dialog.font = XLoadQueryFont(display, fallbackFont);
    if (dialog.font == nullptr) {
        XCloseDisplay(display);
        return;
    }
    dialog.lines = textLines(text);
    dialog.lineHeight = dialog.font->ascent + dialog.font->descent;
    int textWidth = 0;
    for (const auto& line : dialog.lines)
        textWidth
            = std::max(textWidth, XTextWidth16(dialog.font, line.data(), static_cast<int>(line.size())));
    // The widest line plus a margin on each side, but at least 220: a 300-pixel line gives 340.
    dialog.width = std::max(minimumWidth, textWidth + 2 * margin);
    // Text, margin, button, then half a margin: two lines of height 13 give 20 + 26 + 20 + 24 + 10
    // = 100.
    dialog.height = margin + static_cast<int>(dialog.lines.size()) * dialog.lineHeight + margin + buttonHeight
        + margin / 2;

    // Magnified as the skin window is, centred on the same monitor.
    const MonitorArea monitor = primaryMonitor(display);
    dialog.scale = windowScale(display, monitor, dialog.width, dialog.height);
    const int windowWidth = dialog.width * dialog.scale;
    const int windowHeight = dialog.height * dialog.scale;

    XSetWindowAttributes attributes {};
    attributes.background_pixel = WhitePixel(display, screen);
    attributes.event_mask
        = ExposureMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask | StructureNotifyMask;
    // Centred on the chosen monitor; a window larger than the monitor gets a negative offset
    // within it.
    const int x = monitor.x + (monitor.width - windowWidth) / 2;
    const int y = monitor.y + (monitor.height - windowHeight) / 2;
    dialog.window
        = XCreateWindow(display, RootWindow(display, screen), x, y, static_cast<unsigned>(windowWidth),
            static_cast<unsigned>(windowHeight), static_cast<unsigned>(dialog.scale), CopyFromParent,
            InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    setTitle(display, dialog.window, caption);
    // Equal minimum and maximum sizes ask the window manager not to resize the dialog, whose
    // drawing has a fixed layout.
    XSizeHints* sizeHints = XAllocSizeHints();
    if (sizeHints != nullptr) {
        sizeHints->flags = PPosition | PMinSize | PMaxSize;
        sizeHints->x = x;
        sizeHints->y = y;
        sizeHints->min_width = sizeHints->max_width = windowWidth;
        sizeHints->min_height = sizeHints->max_height = windowHeight;
        XSetWMNormalHints(display, dialog.window, sizeHints);
        XFree(sizeHints);
    }
    // With WM_DELETE_WINDOW in WM_PROTOCOLS, a window manager's close arrives as a ClientMessage
    // that runDialog handles.
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, dialog.window, &deleteWindow, 1);
    // The canvas exists only when the scale is above 1; draw() and showMagnified() pick their path
    // from whether it is set.
    if (dialog.scale > 1) {
        dialog.canvas = XCreatePixmap(display, dialog.window, static_cast<unsigned>(dialog.width),
            static_cast<unsigned>(dialog.height), static_cast<unsigned>(DefaultDepth(display, screen)));
    }
    // One GC, holding the font, serves both the canvas and the window, which share the default
    // depth.
    dialog.gc = XCreateGC(display, dialog.window, 0, nullptr);
    XSetFont(display, dialog.gc, dialog.font->fid);
    // No drawing is done here: the first Expose after mapping triggers the first draw().
    XMapRaised(display, dialog.window);
    XFlush(display);

    runDialog(dialog);

    // Everything made on this connection is freed before the connection is closed.
    XFreeGC(display, dialog.gc);
    if (dialog.canvas != 0)
        XFreePixmap(display, dialog.canvas);
    XFreeFont(display, dialog.font);
    XDestroyWindow(display, dialog.window);
    XCloseDisplay(display);
}

void installX11MessageBox()
{
    // From here on, message boxes use this dialog.
    setMessageBoxPresenter(showX11MessageBox);
}

} // namespace platform
