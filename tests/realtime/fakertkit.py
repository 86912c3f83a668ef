#!/usr/bin/python3
"""RealtimeKit's MakeThreadRealtime on the bus at argv[1], for the real-time test: it grants
real time as the desktop's broker does, only to a process that caps a real-time thread's CPU
time (RLIMIT_RTTIME) at 200 ms or less, and only up to priority 20."""
import os
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

NAME = "org.freedesktop.RealtimeKit1"


def rttime_of(thread):
    with open(f"/proc/{thread}/status") as status:
        process = next(line.split()[1] for line in status if line.startswith("Tgid:"))
    with open(f"/proc/{process}/limits") as limits:
        for line in limits:
            if line.startswith("Max realtime timeout"):
                hard = line.split()[4]
                return None if hard == "unlimited" else int(hard)
    return None


class Kit(dbus.service.Object):
    @dbus.service.method(NAME, in_signature="tu", out_signature="")
    def MakeThreadRealtime(self, thread, priority):
        rttime = rttime_of(int(thread))
        if rttime is None or rttime > 200000 or priority > 20:
            raise dbus.exceptions.DBusException("refused", name="org.freedesktop.DBus.Error.AccessDenied")
        os.sched_setscheduler(int(thread), os.SCHED_FIFO | os.SCHED_RESET_ON_FORK, os.sched_param(int(priority)))
        print(f"granted {thread} {priority}", flush=True)


dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.bus.BusConnection(sys.argv[1])
owned = dbus.service.BusName(NAME, bus)
Kit(bus, "/org/freedesktop/RealtimeKit1")
print("ready", flush=True)
GLib.MainLoop().run()
