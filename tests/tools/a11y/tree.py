# Prints the accessibility tree that AT-SPI shows of a running program: the role
# and name of each object (those with a name or of a telling role).
# Usage: tree.py PROGRAM_NAME
import pyatspi, sys, time
def find_app(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app and app.name and name.lower() in app.name.lower():
            return app
    return None
def walk(acc, depth=0, maxdepth=7, out=None):
    try:
        role = acc.getRoleName(); name = acc.name
    except Exception as e:
        print("  "*depth + "ERR", e); return
    if name or role in ("push button", "label", "frame", "text", "filler"):
        print("  "*depth + f"[{role}] {name!r}" + (f" desc={acc.description!r}" if acc.description else ""))
    if depth < maxdepth:
        for i in range(acc.childCount):
            c = acc.getChildAtIndex(i)
            if c is not None: walk(c, depth+1, maxdepth)
for _ in range(30):
    app = find_app(sys.argv[1] if len(sys.argv) > 1 else "Settings")
    if app: break
    time.sleep(0.3)
if not app:
    print("no app; apps:", [a.name for a in pyatspi.Registry.getDesktop(0) if a]); sys.exit(1)
walk(app)
