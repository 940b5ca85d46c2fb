# Prints the focus and name-change events AT-SPI reports, for SECONDS seconds.
# Usage: listen.py SECONDS
import pyatspi, sys
from gi.repository import GLib
def cb(e):
    try:
        src = e.source
        print(f"{e.type} detail1={e.detail1} -> [{src.getRoleName()}] {src.name!r}", flush=True)
    except Exception as ex:
        print("event", e.type, "ERR", ex, flush=True)
pyatspi.Registry.registerEventListener(cb, 'object:state-changed:focused', 'object:property-change:accessible-name', 'focus:')
GLib.timeout_add(int(float(sys.argv[1]) * 1000), lambda: pyatspi.Registry.stop())
pyatspi.Registry.start()
