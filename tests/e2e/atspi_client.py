#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
"""Drives the program through the accessibility bus (AT-SPI), as a screen reader does.

    atspi_client.py APP COMMAND [ARGS...]

APP is the application's name on the bus. A NAME that ends with "*" stands for every name
that starts with what comes before it (a card's name ends with its code). Commands:
  press NAME       perform the "Press" action of the showing object called NAME
  wait NAME        succeed once a showing object called NAME is in the tree
  gone NAME        succeed once no showing object is called NAME
  focused          print the role and name of the object that has the keyboard focus
  exposed NAME     print all an assistive program can read of the object called NAME:
                   its name, description, text and value, one per line
  role NAME        print the role of the object called NAME
  value NAME       print the current, lowest and highest value of the object called NAME
  extents NAME     print where the object called NAME is on the screen: x y width height
  exposed-focused  as exposed, for the object that has the keyboard focus
  listen SECONDS   print what every text change and caret move event carries, for SECONDS
  dump             print the whole tree

Waits are bounded by QORU_ATSPI_WAIT seconds (default 20); a command that finds nothing
exits with status 1.
"""
import os
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# The per-interface getters are the documented way in this libatspi, deprecated or not.
warnings.filterwarnings("ignore", category=DeprecationWarning)
WAIT_SECONDS = float(os.environ.get("QORU_ATSPI_WAIT", "20"))


def application(name):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == name:
            return app
    return None


def walk(node):
    """Every object under node, depth first, skipping ones that went away meanwhile."""
    stack = [node]
    while stack:
        current = stack.pop()
        try:
            count = current.get_child_count()
        except GLib.Error:
            continue
        yield current
        for i in reversed(range(count)):
            child = current.get_child_at_index(i)
            if child is not None:
                stack.append(child)


def is_showing(node):
    return node.get_state_set().contains(Atspi.StateType.SHOWING)


def called(node, name):
    if name.endswith("*"):
        return node.get_name().startswith(name[:-1])
    return node.get_name() == name


def find(app_name, name):
    app = application(app_name)
    if app is None:
        return None
    for node in walk(app):
        try:
            if called(node, name) and is_showing(node):
                return node
        except GLib.Error:
            continue
    return None


def wait_for(predicate):
    deadline = time.monotonic() + WAIT_SECONDS
    while True:
        result = predicate()
        if result or time.monotonic() > deadline:
            return result
        time.sleep(0.2)


def found(app_name, name):
    node = wait_for(lambda: find(app_name, name))
    if node is None:
        sys.exit(f"atspi_client: no showing object called {name!r}")
    return node


def press(node):
    action = node.get_action_iface()
    if action is None:
        sys.exit(f"atspi_client: {node.get_name()!r} has no actions")
    for i in range(action.get_n_actions()):
        if action.get_action_name(i) == "Press":
            if not action.do_action(i):
                sys.exit(f"atspi_client: pressing {node.get_name()!r} failed")
            return
    sys.exit(f"atspi_client: {node.get_name()!r} has no Press action")


def full_text(node):
    text = node.get_text_iface()
    if text is None:
        return None
    return text.get_text(0, text.get_character_count())


def exposed(node):
    lines = [f"name: {node.get_name()}", f"description: {node.get_description()}"]
    text = full_text(node)
    if text is not None:
        lines.append(f"text: {text}")
    value = node.get_value_iface()
    if value is not None:
        lines.append(f"value: {value.get_current_value()}")
    # Every attribute too: a toolkit may put the content there as well.
    for key, item in (node.get_attributes() or {}).items():
        lines.append(f"attribute {key}: {item}")
    return "\n".join(lines)


def focused(app_name):
    """The innermost focused object: a dialog says it is focused too when a field in it is."""
    app = application(app_name)
    if app is None:
        return None
    innermost = None
    for node in walk(app):
        try:
            if node.get_state_set().contains(Atspi.StateType.FOCUSED):
                innermost = node
        except GLib.Error:
            continue
    return innermost


def listen(seconds):
    def show(event):
        print(f"{event.type}: {event.detail1} {event.detail2} {event.any_data!r}", flush=True)

    listener = Atspi.EventListener.new(show)
    for kind in ("object:text-changed", "object:text-caret-moved", "object:property-change"):
        listener.register(kind)
    GLib.timeout_add(int(seconds * 1000), lambda: Atspi.event_quit() or False)
    print("listening", flush=True)
    Atspi.event_main()


def dump(node, depth=0):
    for child in walk(node):
        print(f"{child.get_role_name()}: {child.get_name()!r} ({child.get_description()!r})")


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    app_name, command, args = argv[1], argv[2], argv[3:]
    if command == "press":
        press(found(app_name, args[0]))
    elif command == "wait":
        found(app_name, args[0])
    elif command == "gone":
        if not wait_for(lambda: find(app_name, args[0]) is None):
            sys.exit(f"atspi_client: {args[0]!r} is still showing")
    elif command == "focused":
        node = wait_for(lambda: focused(app_name))
        if node is None:
            sys.exit("atspi_client: nothing has the focus")
        print(f"{node.get_role_name()}: {node.get_name()}")
    elif command == "exposed-focused":
        node = wait_for(lambda: focused(app_name))
        if node is None:
            sys.exit("atspi_client: nothing has the focus")
        print(exposed(node))
    elif command == "listen":
        listen(float(args[0]))
    elif command == "exposed":
        print(exposed(found(app_name, args[0])))
    elif command == "extents":
        box = found(app_name, args[0]).get_component_iface().get_extents(Atspi.CoordType.SCREEN)
        print(box.x, box.y, box.width, box.height)
    elif command == "role":
        print(found(app_name, args[0]).get_role_name())
    elif command == "value":
        value = found(app_name, args[0]).get_value_iface()
        if value is None:
            sys.exit(f"atspi_client: {args[0]!r} has no value")
        print(value.get_current_value(), value.get_minimum_value(), value.get_maximum_value())
    elif command == "dump":
        app = wait_for(lambda: application(app_name))
        if app is None:
            sys.exit(f"atspi_client: no application {app_name!r}")
        dump(app)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
