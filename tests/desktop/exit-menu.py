# Chooses File > Exit of the running program through its accessibility tree
# (AT-SPI), the way a screen reader's user does, for sessions where no pointer
# or key can be sent to it (weston's XWayland).
# Usage: exit-menu.py PROGRAM_NAME; exits 0 when the item was found and invoked.
import sys
import time

import pyatspi


def find_app(name):
    for app in pyatspi.Registry.getDesktop(0):
        if app and app.name and name.lower() in app.name.lower():
            return app
    return None


def find(acc, roles, name, depth=0):
    try:
        if acc.getRoleName() in roles and acc.name.replace("&", "") == name:
            return acc
        if depth > 8:
            return None
        for i in range(acc.childCount):
            child = acc.getChildAtIndex(i)
            if child is not None:
                hit = find(child, roles, name, depth + 1)
                if hit:
                    return hit
    except Exception:
        pass
    return None


app = None
for _ in range(50):
    app = find_app(sys.argv[1] if len(sys.argv) > 1 else "Settings")
    if app:
        break
    time.sleep(0.2)
if not app:
    print("exit-menu: the program is not on the accessibility bus")
    sys.exit(1)
# The menu bar's "File" (a menu item holding its menu), then its "Exit".
file_menu = find(app, ("menu", "menu item"), "File")
exit_item = find(file_menu, ("menu item",), "Exit") if file_menu else None
if not exit_item:
    print("exit-menu: no File > Exit in the accessibility tree")
    sys.exit(1)
action = exit_item.queryAction()
for i in range(action.nActions):
    if action.getName(i) in ("click", "press", "activate", "Press", "Click", "Activate", "Toggle"):
        action.doAction(i)
        sys.exit(0)
action.doAction(0)
