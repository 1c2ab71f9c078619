// The primary monitor, the font resolution and the magnification they give;
// how X11WindowSystem tells Xwayland and the compositor whose presence decides
// whether the window has its own alpha.
#include "platform/x11/X11Screen.h"

#include "platform/x11/X11WindowSystem.h"

#include "platform/x11/DisplayScale.h"
#include "platform/x11/X11Presenter.h"
#include "platform/x11/X11Properties.h"

#include <X11/Xatom.h>
#include <X11/Xresource.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace platform {

MonitorArea primaryMonitor(Display* display)
{
    const int screen = DefaultScreen(display);
    const MonitorArea whole { 0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen) };
    int eventBase = 0;
    int errorBase = 0;
    if (XRRQueryExtension(display, &eventBase, &errorBase) == 0)
        return whole;
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, RootWindow(display, screen), True, &count);
    if (monitors == nullptr)
        return whole;
    MonitorArea chosen = whole;
    for (int index = count - 1; index >= 0; --index) {
        const XRRMonitorInfo& monitor = monitors[index];
        // The primary one, else the first one listed.
        if (monitor.width > 0 && monitor.height > 0 && (monitor.primary != 0 || index == 0))
            chosen = { monitor.x, monitor.y, monitor.width, monitor.height };
        if (monitor.primary != 0 && monitor.width > 0 && monitor.height > 0)
            break;
    }
    XRRFreeMonitors(monitors);
    return chosen;
}

bool X11WindowSystem::runsOnXwayland() const
{
    // Newer Xwayland releases answer to an XWAYLAND extension; the one in
    // Debian 12 (22.1) has no such extension. Every Xwayland names its RandR
    // outputs XWAYLAND0, XWAYLAND1, ...: that is what finds the older ones.
    int opcode = 0;
    int eventBase = 0;
    int errorBase = 0;
    if (XQueryExtension(display_, "XWAYLAND", &opcode, &eventBase, &errorBase) != 0)
        return true;
    if (XRRQueryExtension(display_, &eventBase, &errorBase) == 0)
        return false;
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display_, DefaultRootWindow(display_));
    if (resources == nullptr)
        return false;
    bool found = false;
    for (int index = 0; index < resources->noutput && !found; ++index) {
        XRROutputInfo* output = XRRGetOutputInfo(display_, resources, resources->outputs[index]);
        if (output == nullptr)
            continue;
        found = std::string_view(output->name, static_cast<std::size_t>(output->nameLen))
                    .starts_with("XWAYLAND");
        XRRFreeOutputInfo(output);
    }
    XRRFreeScreenResources(resources);
    return found;
}

double fontDpi(Display* display)
{
    const char* resources = XResourceManagerString(display);
    if (resources == nullptr)
        return 0;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (database == nullptr)
        return 0;
    double dpi = 0;
    char* type = nullptr;
    XrmValue value {};
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) != 0 && value.addr != nullptr)
        dpi = std::strtod(value.addr, nullptr);
    XrmDestroyDatabase(database);
    return dpi;
}

int windowScale(Display* display, const MonitorArea& monitor, int width, int height)
{
    const ScaleChoice choice
        = chooseScale(std::getenv("MUSICDISK_SCALE"), std::getenv("GDK_SCALE"), fontDpi(display));
    // The skin window, message boxes (on any thread) and a window made again
    // all ask: the setting is the same for all of them, so it is said once.
    static std::atomic<bool> refusalSaid { false };
    if (!choice.warning.empty() && !refusalSaid.exchange(true))
        std::fprintf(stderr, "%s\n", choice.warning.c_str());
    return fitScale(choice.scale, width, height, monitor.width, monitor.height);
}

bool X11WindowSystem::compositorRunning() const
{
    return compositorSelection_ != 0 && XGetSelectionOwner(display_, compositorSelection_) != None;
}

bool X11WindowSystem::wantsArgb() const
{
    // Xwayland always composites, whether or not anyone owns the selection.
    return display_ != nullptr && (xwayland_ || compositorRunning());
}

bool X11WindowSystem::xwaylandManagerKeepsShape() const
{
    // The manager names itself on the window that _NET_SUPPORTING_WM_CHECK names.
    const ::Window manager = supportingManager();
    if (manager == 0)
        return false; // nobody would show a managed window yet
    const std::string name = readProperty(display_, manager, atom("_NET_WM_NAME"), AnyPropertyType, 64).bytes;
    return name.find("Weston") == std::string::npos;
}

void X11WindowSystem::watchCompositor()
{
    char name[64];
    std::snprintf(name, sizeof name, "_NET_WM_CM_S%d", DefaultScreen(display_));
    compositorSelection_ = atom(name);
    int errorBase = 0;
    if (XFixesQueryExtension(display_, &xfixesEventBase_, &errorBase) == 0) {
        xfixesEventBase_ = -1; // the mode stays as it was at the window's creation
        return;
    }
    XFixesSelectSelectionInput(display_, DefaultRootWindow(display_), compositorSelection_,
        XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask
            | XFixesSelectionClientCloseNotifyMask);
}

bool X11WindowSystem::handleRootEvent(const XEvent& xEvent, WindowEvent& event)
{
    if (xfixesEventBase_ >= 0 && xEvent.type == xfixesEventBase_ + XFixesSelectionNotify) {
        const auto& notice = reinterpret_cast<const XFixesSelectionNotifyEvent&>(xEvent);
        if (notice.selection == compositorSelection_ && window_ != 0 && wantsArgb() != argbWindow_) {
            switchMode();
            event = WindowEvent {};
            event.type = WindowEventType::desktopChanged;
            event.window = handle_;
            return true;
        }
        return false;
    }
    // Other root events (a tray host's MANAGER message) go to whoever watches the root.
    const auto watcher = watchers_.find(xEvent.xany.window);
    if (watcher == watchers_.end() || !watcher->second(xEvent, event))
        return false;
    event.window = handle_;
    return true;
}

void X11WindowSystem::switchMode()
{
    // The new window is shown with its first frame, after the caller has
    // read the desktop the old one no longer covers.
    const bool wasMapped = mapped_;
    const ::Window old = window_;
    const ::Window fresh = makeWindow(!argbWindow_);
    if (fresh == 0)
        return; // keep the old one rather than none
    window_ = fresh;
    XDestroyWindow(display_, old);
    XFlush(display_);
    mapped_ = false;
    mapOnPresent_ = wasMapped;
    if (presenter_ != nullptr)
        presenter_->invalidate();
}

} // namespace platform
