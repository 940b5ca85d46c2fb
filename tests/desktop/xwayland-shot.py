#!/usr/bin/python3
"""The screen of an XWayland display as a PNG file.

XWayland on GNOME's and Plasma's Wayland sessions runs rootless: its root window
has no picture of its own (GetImage on it fails), each top-level window has its
own. This takes every viewable top-level window's picture and lays them on a
black screen in their stacking order, bottom first, each where the X server has
it: the program's windows, its menus and lists, and any frames the manager
draws as X windows (mutter does; kwin_wayland draws its own elsewhere, so they
come out black). A frame is cut to what the manager shows of it, the client's
rectangle grown by the client's _NET_FRAME_EXTENTS: mutter's frame windows
reach further, by the invisible borders it takes resize grabs on. Windows with
an alpha channel (depth 32) are laid over what is beneath by it.

usage: xwayland-shot.py OUT.png   (DISPLAY set; ImageMagick's convert draws the file)
"""
import ctypes
import os
import subprocess
import sys
import tempfile

x11 = ctypes.CDLL("libX11.so.6")


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


IS_VIEWABLE, INPUT_OUTPUT, Z_PIXMAP, ALL_PLANES = 2, 1, 2, 0xFFFFFFFF
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XDefaultScreen.argtypes = [ctypes.c_void_p]
x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
x11.XSetErrorHandler.argtypes = [ERROR_HANDLER]
x11.XGrabServer.argtypes = [ctypes.c_void_p]
x11.XUngrabServer.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                   ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ubyte))]
x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                      ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                      ctypes.POINTER(ctypes.c_ulong)]


def children_of(display, window):
    r, p = ctypes.c_ulong(), ctypes.c_ulong()
    children, n = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    if not x11.XQueryTree(display, window, ctypes.byref(r), ctypes.byref(p), ctypes.byref(children),
                          ctypes.byref(n)):
        return []
    found = [children[i] for i in range(n.value)]
    if children:
        x11.XFree(children)
    return found


def frame_extents(display, window, atom):
    """The window's _NET_FRAME_EXTENTS (left, right, top, bottom), or None."""
    kind, fmt, n, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
    data = ctypes.POINTER(ctypes.c_ubyte)()
    if x11.XGetWindowProperty(display, window, atom, 0, 4, 0, 0, ctypes.byref(kind), ctypes.byref(fmt),
                              ctypes.byref(n), ctypes.byref(after), ctypes.byref(data)) != 0:
        return None
    try:
        if fmt.value != 32 or n.value != 4:
            return None
        return tuple(ctypes.cast(data, ctypes.POINTER(ctypes.c_long))[i] for i in range(4))
    finally:
        if data:
            x11.XFree(data)


def shown_part(display, root, top, atom, depth=3):
    """What the manager shows of a top-level window holding a client, as
    (x, y, w, h) on the screen: the client grown by its frame extents. None when
    the window holds no client that has frame extents."""
    for w in children_of(display, top):
        extents = frame_extents(display, w, atom)
        if extents is None:
            if depth > 1:
                found = shown_part(display, root, w, atom, depth - 1)
                if found:
                    return found
            continue
        a = XWindowAttributes()
        if not x11.XGetWindowAttributes(display, w, ctypes.byref(a)):
            continue
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        x11.XTranslateCoordinates(display, w, root, 0, 0, ctypes.byref(x), ctypes.byref(y), ctypes.byref(child))
        left, right, top_, bottom = extents
        return x.value - left, y.value - top_, a.width + left + right, a.height + top_ + bottom
    return None


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("xwayland-shot: cannot open the display")
    # A window that goes away between the listing and its picture is left out.
    ignore = ERROR_HANDLER(lambda d, e: 0)
    x11.XSetErrorHandler(ignore)
    screen = x11.XDefaultScreen(display)
    sw, sh = x11.XDisplayWidth(display, screen), x11.XDisplayHeight(display, screen)
    root = x11.XDefaultRootWindow(display)
    # The server held still while the pictures are taken: one moment, as a screenshot is.
    x11.XGrabServer(display)
    extents_atom = x11.XInternAtom(display, b"_NET_FRAME_EXTENTS", 0)
    pieces = []
    tmp = tempfile.mkdtemp(prefix="xwayland-shot.")
    for w in children_of(display, root):  # bottom first
        a = XWindowAttributes()
        if not x11.XGetWindowAttributes(display, w, ctypes.byref(a)):
            continue
        if a.map_state != IS_VIEWABLE or a.c_class != INPUT_OUTPUT:
            continue
        wx, wy = a.x + a.border_width, a.y + a.border_width
        # Only what lies on the screen can be asked for.
        x0, y0 = max(wx, 0), max(wy, 0)
        x1, y1 = min(wx + a.width, sw), min(wy + a.height, sh)
        shown = shown_part(display, root, w, extents_atom)
        if shown:
            x0, y0 = max(x0, shown[0]), max(y0, shown[1])
            x1, y1 = min(x1, shown[0] + shown[2]), min(y1, shown[1] + shown[3])
        if x1 <= x0 or y1 <= y0:
            continue
        img = x11.XGetImage(display, w, x0 - wx, y0 - wy, x1 - x0, y1 - y0, ALL_PLANES, Z_PIXMAP)
        if not img:
            continue
        im = img.contents
        if im.bits_per_pixel != 32 or im.byte_order != 0:
            x11.XDestroyImage(img)
            continue
        width, height, stride = im.width, im.height, im.bytes_per_line
        raw = ctypes.string_at(im.data, stride * height)
        x11.XDestroyImage(img)
        rows = bytearray(b"".join(raw[y * stride:y * stride + width * 4] for y in range(height)))
        if a.depth != 32:
            rows[3::4] = b"\xff" * (width * height)  # the fourth byte means nothing at depth 24
        path = os.path.join(tmp, f"{len(pieces)}.bgra")
        with open(path, "wb") as f:
            f.write(rows)
        pieces.append((path, width, height, x0, y0))
    x11.XUngrabServer(display)
    x11.XSync(display, 0)
    cmd = ["convert", "-size", f"{sw}x{sh}", "xc:black"]
    for path, width, height, x, y in pieces:
        cmd += ["(", "-size", f"{width}x{height}", "-depth", "8", f"bgra:{path}", ")",
                "-geometry", f"+{x}+{y}", "-composite"]
    cmd += ["-alpha", "off", out]
    status = subprocess.run(cmd).returncode
    for path, *_ in pieces:
        os.unlink(path)
    os.rmdir(tmp)
    sys.exit(status)


if __name__ == "__main__":
    main()
