#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
"""The desktop's notification service (org.freedesktop.Notifications), as a notification
daemon serves it on the session bus, writing what each notification says to a file.

    notification_service.py FILE

Each Notify call appends one line to FILE: its application name, summary and body,
separated by tabs. Runs until it is ended.
"""
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

INTERFACE = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
  </interface>
</node>
"""


def main(path):
    node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
    count = [0]

    def call(_connection, _sender, _path, _interface, method, parameters, invocation):
        if method == "Notify":
            app, _replaces, _icon, summary, body = parameters.unpack()[:5]
            with open(path, "a", encoding="utf-8") as out:
                out.write(f"{app}\t{summary}\t{body}\n")
            count[0] += 1
            invocation.return_value(GLib.Variant("(u)", (count[0],)))
        elif method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (["body"],)))
        else:
            invocation.return_value(GLib.Variant("(ssss)", ("test", "qoru", "1", "1.2")))

    def acquired(connection, _name):
        connection.register_object("/org/freedesktop/Notifications", node.interfaces[0], call)

    Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.Notifications",
                     Gio.BusNameOwnerFlags.NONE, acquired, None, None)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main(sys.argv[1])
