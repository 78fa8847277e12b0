#!/usr/bin/python3
# A notification server for the session bus named in the environment: it announces the
# capabilities given as arguments and prints every call it receives as one JSON line.
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.Notifications"


def melden(**werte):
    print(json.dumps(werte, ensure_ascii=False), flush=True)


class Dienst(dbus.service.Object):
    def __init__(self, bus, faehigkeiten):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.faehigkeiten = faehigkeiten
        self.nummer = 0

    @dbus.service.method(NAME, in_signature="", out_signature="as")
    def GetCapabilities(self):
        melden(aufruf="GetCapabilities")
        return self.faehigkeiten

    @dbus.service.method(NAME, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app, ersetzt, symbol, titel, text, aktionen, hinweise, dauer):
        self.nummer += 1
        melden(aufruf="Notify", app=str(app), titel=str(titel), text=str(text))
        return self.nummer

    @dbus.service.method(NAME, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ("qv-test", "qv", "1", "1.2")


DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
name = dbus.service.BusName(NAME, bus, do_not_queue=True)
dienst = Dienst(bus, sys.argv[1:])
melden(aufruf="bereit")
GLib.MainLoop().run()
