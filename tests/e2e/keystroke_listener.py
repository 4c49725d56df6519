#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
"""Listens on the accessibility bus as a screen reader does, and writes what it hears.

    keystroke_listener.py FILE

Registers a synchronous keystroke listener with the registry's DeviceEventController, for
every key pressed or released under any modifiers, and an event listener for text
insertions, as a screen reader such as Orca registers both. Each key event is appended to
FILE as "key TYPE ID HW_CODE STRING" (STRING as the toolkit sent it: the character, or a
name such as "Tab"); each text insertion as "insert TEXT". Prints "listening" once both are
registered, and runs until it is ended. Keys are never consumed.
"""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

ALL_MODIFIER_MASKS = range(256)


def main(path):
    out = open(path, "a", encoding="utf-8", buffering=1)

    def on_key(event):
        kind = "press" if event.type == Atspi.EventType.KEY_PRESSED_EVENT else "release"
        out.write(f"key {kind} {event.id} {event.hw_code} {event.event_string}\n")
        return False

    def on_insert(event):
        out.write(f"insert {event.any_data}\n")

    keys = Atspi.DeviceListener.new(on_key)
    kinds = (1 << int(Atspi.EventType.KEY_PRESSED_EVENT)) | (
        1 << int(Atspi.EventType.KEY_RELEASED_EVENT))
    for mask in ALL_MODIFIER_MASKS:
        Atspi.register_keystroke_listener(keys, None, mask, kinds,
                                          Atspi.KeyListenerSyncType.SYNCHRONOUS)
    inserts = Atspi.EventListener.new(on_insert)
    inserts.register("object:text-changed:insert")
    print("listening", flush=True)
    Atspi.event_main()


if __name__ == "__main__":
    main(sys.argv[1])
