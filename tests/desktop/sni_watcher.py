#!/usr/bin/python3
# A minimal StatusNotifierWatcher for tests: owns org.kde.StatusNotifierWatcher
# on the session bus, accepts item registrations (each registered service is
# appended as a line to LOG), and clicks the last registered item on a signal:
# SIGUSR1 calls Activate, SIGUSR2 ContextMenu, SIGHUP SecondaryActivate.
# With --no-host it says no host is registered until one calls
# RegisterStatusNotifierHost (then StatusNotifierHostRegistered is sent).
# Usage: sni_watcher.py LOG [--no-host]
import signal
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"


class Watcher(dbus.service.Object):
    def __init__(self, bus, log, host):
        super().__init__(bus, "/StatusNotifierWatcher")
        self.bus = bus
        self.log = log
        self.items = []
        self.host = host

    @dbus.service.method(WATCHER, in_signature="s", out_signature="", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender=None):
        if not service.startswith("/"):
            name = service
        else:
            name = sender
        self.items.append(name)
        with open(self.log, "a") as log:
            log.write(name + "\n")
        self.StatusNotifierItemRegistered(name)

    @dbus.service.method(WATCHER, in_signature="s", out_signature="")
    def RegisterStatusNotifierHost(self, service):
        self.host = True
        self.StatusNotifierHostRegistered()

    @dbus.service.signal(WATCHER, signature="")
    def StatusNotifierHostRegistered(self):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemRegistered(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemUnregistered(self, service):
        pass

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.GetAll(interface)[name]

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {
            "RegisteredStatusNotifierItems": dbus.Array(self.items, signature="s"),
            "IsStatusNotifierHostRegistered": dbus.Boolean(self.host),
            "ProtocolVersion": dbus.Int32(0),
        }

    def click(self, method):
        if not self.items:
            return True
        item = self.bus.get_object(self.items[-1], "/StatusNotifierItem")
        getattr(item, method)(dbus.Int32(0), dbus.Int32(0), dbus_interface=ITEM)
        # The answer says the click arrived.
        with open(self.log, "a") as log:
            log.write("clicked " + method + "\n")
        return True


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    watcher = Watcher(bus, sys.argv[1], "--no-host" not in sys.argv[2:])
    # Kept for as long as the loop runs: dropping it releases the name. A
    # later watcher takes the name over, as a restarted desktop shell would.
    name = dbus.service.BusName(WATCHER, bus, allow_replacement=True, replace_existing=True, do_not_queue=True)
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, watcher.click, "Activate")
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR2, watcher.click, "ContextMenu")
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGHUP, watcher.click, "SecondaryActivate")
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    loop.run()
    del name


main()
