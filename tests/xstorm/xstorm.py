#!/usr/bin/env python3
"""A storm of user actions on the program on a real X server, through the window
manager, with xdotool: pointer moves and clicks over the board, the popups,
their title bars and borders, keys, menus, minimise and restore of popups and
of the main window, moves of the main window and drags of popups.

It runs the program with a watcher inside (settings_watched), which checks the
page after every event and writes any broken rule to standard error. From
outside the storm checks that the process lives, that it still answers (a
hover over a free circle opens its popup), that its resident memory, taken
each time with every other window closed, stays within 2 % of its value after
the warm-up, and that nothing at all was written
to standard error. On a failure it prints the seed and the last actions.

Runs inside an X session (DISPLAY set, a window manager running); run.sh makes
one.

usage: xstorm.py PROGRAM SECONDS [--seed N] [--warmup S] [--shots DIR] [--no-minimise]
"""
import argparse
import collections
import os
import random
import re
import signal
import subprocess
import sys
import tempfile
import time

KEYS = ["Tab", "shift+Tab", "Left", "Right", "Up", "Down", "Return", "space", "Escape"]
# Menus by their access keys; File holds Exit, so it is only opened and left.
MENU_KEYS = ["alt+s", "alt+o", "alt+c", "alt+h"]


def rect(text):
    return tuple(int(v) for v in text.split())


def pointer_held_by_another():
    """Whether another client holds the pointer (a window manager's window
    menu, or a move or resize it has not finished): the program then sees no
    motion at all. Asked by trying to grab the pointer for a moment."""
    import ctypes
    try:
        x11 = ctypes.CDLL("libX11.so.6")
    except OSError:
        return False
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XGrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint, ctypes.c_int,
                                 ctypes.c_int, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
    x11.XUngrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        return False
    grab_success, already_grabbed = 0, 1
    status = x11.XGrabPointer(display, x11.XDefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)
    if status == grab_success:
        x11.XUngrabPointer(display, 0)
    x11.XCloseDisplay(display)
    return status == already_grabbed


class Map:
    """What the watcher last wrote: windows and targets in global coordinates."""

    def __init__(self, path):
        self.windows, self.targets, self.checks, self.state = [], [], 0, ""
        try:
            with open(path, encoding="utf-8") as f:
                lines = f.read().splitlines()
        except OSError:
            return
        for line in lines:
            if line.startswith("checks "):
                self.checks = int(line.split()[1])
                continue
            if line.startswith("state|"):
                self.state = line[6:]
                continue
            parts = line.split("|")
            if parts[0] == "window" and len(parts) == 9:
                self.windows.append({"name": parts[1], "caption": parts[2], "client": rect(parts[3]),
                                     "frame": rect(parts[4]), "wid": int(parts[5]), "shown": parts[6] == "1",
                                     "minimised": parts[7] == "1", "active": parts[8] == "1"})
            elif len(parts) == 4:
                # A spot's popup is captioned by its title without the menu's access-key mark.
                self.targets.append({"kind": parts[0], "name": parts[1], "rect": rect(parts[2]),
                                     "title": parts[3].replace("&&", "\0").replace("&", "").replace("\0", "&")})

    def shown(self):
        return [w for w in self.windows if w["shown"] and not w["minimised"]]

    def main(self):
        return next((w for w in self.windows if w["name"] == "MainForm" or w["caption"] == "Setup"), None)

    def of(self, kind):
        return [t for t in self.targets if t["kind"] == kind]


class Storm:
    def __init__(self, args):
        self.args = args
        self.seed = args.seed if args.seed is not None else int(time.time()) % 1000000
        self.rng = random.Random(self.seed)
        self.history = collections.deque(maxlen=30)
        self.actions = 0
        self.minimised = []
        self.tmp = tempfile.mkdtemp(prefix="xstorm.")
        self.map_path = os.path.join(self.tmp, "map")
        self.err_path = os.path.join(self.tmp, "stderr")
        self.out_path = os.path.join(self.tmp, "stdout")
        self.proc = None
        self.rss = []  # (seconds, kB)
        self.answers = 0
        self.answer_skips = 0
        self.manager_grabs = 0

    # ---- the program ---------------------------------------------------------
    def start(self):
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", XSTORM_MAP=self.map_path)
        if not env.get("XDG_RUNTIME_DIR"):
            # Qt says so on standard error when there is none, as under a bare X server.
            runtime = os.path.join(self.tmp, "runtime")
            os.mkdir(runtime, 0o700)
            env["XDG_RUNTIME_DIR"] = runtime
        self.proc = subprocess.Popen([self.args.program], env=env, stdout=open(self.out_path, "wb"),
                                     stderr=open(self.err_path, "wb"), start_new_session=True)
        deadline = time.time() + 30
        while time.time() < deadline:
            m = Map(self.map_path)
            if any(w["name"] == "HelpForm" and w["shown"] for w in m.windows):
                return
            self.check_alive()
            time.sleep(0.2)
        self.fail("the help window did not open within 30 s of start")

    def stop(self):
        if self.proc and self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGTERM)
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait()

    def rss_kb(self):
        with open(f"/proc/{self.proc.pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0

    def rss_settled(self):
        """Resident memory taken in the same state each time: menus and the
        dropped list closed, every window but the main one closed as its close
        box closes it (the manager's close request), the pointer off the board.
        What a shown window holds depends on its size, which the manager may
        have changed (maximised, tiled), and not on how long the program ran."""
        self.xdo("mousemove", 2, 2)
        for _ in range(6):
            m = Map(self.map_path)
            menu_open = "open popup widget: none" not in m.state
            others = [w for w in m.windows if w["shown"] and w is not m.main()]
            if not menu_open and not others:
                break
            if menu_open:
                self.xdo("key", "Escape")
            for w in others:
                if w["minimised"]:
                    # Not every manager closes a minimised window: brought back first.
                    self.xdo("windowactivate", w["wid"])
                    time.sleep(0.3)
                subprocess.run(["wmctrl", "-i", "-c", hex(w["wid"])], capture_output=True)
            time.sleep(1)
        else:
            self.fail("memory sample: the other windows would not close: "
                      + ", ".join(f"\"{w['caption']}\" ({self.x_state(w)})" for w in others))
        time.sleep(1)
        self.note("memory sample, every other window closed")
        return self.rss_kb()

    def x_state(self, w):
        """What the X server and the manager say of one of our windows."""
        info = subprocess.run(["xwininfo", "-id", str(w["wid"])], capture_output=True, text=True).stdout
        state = next((l.split(":", 1)[1].strip() for l in info.splitlines() if "Map State" in l), "unknown")
        wm = subprocess.run(["xprop", "-id", str(w["wid"]), "WM_STATE", "_NET_WM_STATE"], capture_output=True,
                            text=True).stdout.replace("\n", " ").strip()
        return f"X map state {state}; {wm}"

    def rss_by_mapping(self):
        """Resident kB per mapped file (anonymous memory and the heap by their
        own names), to say where memory went when it moved."""
        sizes = collections.Counter()
        name = None
        with open(f"/proc/{self.proc.pid}/smaps") as f:
            for line in f:
                fields = line.split()
                if "-" in fields[0] and not fields[0].endswith(":"):
                    name = fields[5] if len(fields) > 5 else "[anonymous]"
                elif fields[0] == "Rss:":
                    sizes[name] += int(fields[1])
        return sizes

    def stderr_text(self):
        with open(self.err_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def check_alive(self):
        if self.proc.poll() is not None:
            self.fail(f"the program ended (exit status {self.proc.returncode})")

    def check_stderr(self):
        text = self.stderr_text()
        if text:
            self.fail("the program wrote to standard error:\n" + text[:4000])

    def fail(self, why):
        print(f"xstorm FAILED under {self.args.wm}: {why}", file=sys.stderr)
        print(f"seed {self.seed}, after action {self.actions}; last actions:", file=sys.stderr)
        for h in self.history:
            print("  " + h, file=sys.stderr)
        for line in self.x_view():
            print(line, file=sys.stderr)
        self.shot("failure")
        self.stop()
        sys.exit(1)

    def x_view(self):
        """Each of the program's windows as the X server and the manager have
        it: mapped or not, and its WM_STATE, _NET_WM_STATE and desktop."""
        managed = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST"], capture_output=True, text=True).stdout.strip()
        lines = [f"X view: the manager's {managed}"]
        try:
            windows = Map(self.map_path).windows
        except (OSError, ValueError, IndexError):
            return lines
        for w in windows:
            info = subprocess.run(["xwininfo", "-id", str(w["wid"])], capture_output=True, text=True).stdout
            mapped = next((l.split(":", 1)[1].strip() for l in info.splitlines() if "Map State" in l), "?")
            props = subprocess.run(["xprop", "-id", str(w["wid"]), "WM_STATE", "_NET_WM_STATE", "_NET_WM_DESKTOP"],
                                   capture_output=True, text=True).stdout
            props = "; ".join(l.strip() for l in props.splitlines() if l.strip())
            lines.append(f"X view of \"{w['caption']}\" ({'shown' if w['shown'] else 'hidden'} in the program): "
                         f"{mapped}; {props}")
        return lines

    def shot(self, name):
        if self.args.shots:
            os.makedirs(self.args.shots, exist_ok=True)
            subprocess.run(["import", "-window", "root", os.path.join(self.args.shots, f"{self.args.wm}-{name}.png")],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    # ---- input through the X server -------------------------------------------
    def xdo(self, *args):
        subprocess.run(["xdotool", *[str(a) for a in args]], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def note(self, text):
        self.history.append(f"{self.actions}: {text}")

    def point_in(self, r, margin=0):
        x, y, w, h = r
        return (x + margin + self.rng.randrange(max(1, w - 2 * margin)),
                y + margin + self.rng.randrange(max(1, h - 2 * margin)))

    def move(self, x, y):
        self.xdo("mousemove", x, y)

    def on_work_area(self, x, y):
        """Whether a point lies on the work area: off it, a click lands on the
        manager's panel (icewm's workspace buttons took the program's windows
        off the screen, as a person switching workspaces does) or, off the
        screen, on its edge. Windows dragged partly off the work area have
        targets there; those are not clicked."""
        if not hasattr(self, "work_area"):
            out = subprocess.run(["xprop", "-root", "_NET_WORKAREA"], capture_output=True, text=True).stdout
            numbers = [int(n) for n in re.findall(r"\d+", out.split("=", 1)[1])[:4]] if "=" in out else []
            if len(numbers) < 4:
                size = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True, text=True).stdout.split()
                numbers = [0, 0, int(size[0]), int(size[1])] if len(size) == 2 else [0, 0, 1 << 15, 1 << 15]
            self.work_area = numbers
        ax, ay, aw, ah = self.work_area
        return ax <= x < ax + aw and ay <= y < ay + ah

    def click(self, x, y):
        if not self.on_work_area(x, y):
            self.note(f"  not clicked: ({x},{y}) is off the work area")
            return
        self.xdo("mousemove", x, y, "click", 1)

    # ---- actions ------------------------------------------------------------
    def action(self, m):
        shown = m.shown()
        choice = self.rng.choices(
            ["hover", "anywhere", "circle", "jumper", "radio", "combo", "button", "title", "border", "key", "menu",
             "minimise", "restore", "move_main", "drag_popup", "pause"],
            [15, 15, 8, 8, 4, 4, 5, 5, 3, 12, 5, 0 if self.args.no_minimise else 3, 3, 2, 3, 3])[0]
        getattr(self, "do_" + choice)(m, shown)

    def do_hover(self, m, shown):
        circles = m.of("circle")
        if circles:
            c = self.rng.choice(circles)
            x, y = self.point_in(c["rect"], 2)
            self.note(f"move onto {c['name']} at ({x},{y})")
            self.move(x, y)

    def do_anywhere(self, m, shown):
        if not shown:
            return
        w = self.rng.choice(shown)
        x, y, ww, hh = w["frame"]
        px, py = self.point_in((x - 12, y - 12, ww + 24, hh + 24))
        self.note(f"move over \"{w['caption']}\" to ({px},{py})")
        self.move(px, py)

    def click_target(self, kind, m):
        targets = m.of(kind)
        if not targets:
            return self.do_hover(m, None)
        t = self.rng.choice(targets)
        x, y = self.point_in(t["rect"], 2)
        self.note(f"click {t['name']} at ({x},{y})")
        self.click(x, y)

    def do_circle(self, m, shown):
        self.click_target("circle", m)

    def do_jumper(self, m, shown):
        self.click_target("jumper", m)

    def do_radio(self, m, shown):
        self.click_target("radio", m)

    def do_button(self, m, shown):
        self.click_target("button", m)

    def do_combo(self, m, shown):
        combos = m.of("combo")
        if not combos:
            return self.do_hover(m, None)
        x, y, w, h = combos[0]["rect"]
        self.note(f"drop the range list down at ({x + w - 6},{y + h // 2})")
        self.click(x + w - 6, y + h // 2)
        time.sleep(0.15)
        if self.rng.random() < 0.2:
            self.note("press Escape in the dropped list")
            self.xdo("key", "Escape")
        else:
            row = self.rng.randrange(6)
            self.note(f"click row {row} of the dropped list")
            self.click(x + w // 2, y + h + 8 + row * h)

    def fresh(self, w):
        """The window's client and frame as the X server has them now: the map
        may be a few actions old, and a window that has since changed size
        could put its close button where the map has the middle of its title."""
        out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(w["wid"])],
                             capture_output=True, text=True).stdout
        g = dict(line.split("=", 1) for line in out.split() if "=" in line)
        ext = subprocess.run(["xprop", "-id", str(w["wid"]), "_NET_FRAME_EXTENTS"],
                             capture_output=True, text=True).stdout
        try:
            x, y, cw, ch = int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])
            left, right, top, bottom = (int(v) for v in ext.split("=")[1].split(","))
        except (KeyError, ValueError, IndexError):
            return None, None
        return (x, y, cw, ch), (x - left, y - top, cw + left + right, ch + top + bottom)

    def do_title(self, m, shown):
        if not shown:
            return
        w = self.rng.choice(shown)
        client, frame = self.fresh(w)
        if not client:
            return
        cx, cy, cw, ch = client
        fx, fy, fw, fh = frame
        top = cy - fy
        if top < 4:
            return
        # The middle of the title bar: clear of the window menu at the left and
        # the buttons at the right (the main window's close button ends the program).
        x = fx + int(fw * self.rng.uniform(0.3, 0.6))
        y = fy + self.rng.randrange(2, top - 1)
        self.note(f"click the title bar of \"{w['caption']}\" at ({x},{y})")
        self.click(x, y)

    def do_border(self, m, shown):
        if not shown:
            return
        w = self.rng.choice(shown)
        client, frame = self.fresh(w)
        if not client:
            return
        cx, cy, cw, ch = client
        fx, fy, fw, fh = frame
        sides = []
        if cx - fx >= 1:
            sides.append(("left", fx + (cx - fx) // 2, cy + ch // 2))
        if fx + fw - (cx + cw) >= 1:
            sides.append(("right", cx + cw + (fx + fw - cx - cw) // 2, cy + ch // 2))
        if fy + fh - (cy + ch) >= 1:
            sides.append(("bottom", cx + cw // 2, cy + ch + (fy + fh - cy - ch) // 2))
        if not sides:
            return
        side, x, y = self.rng.choice(sides)
        self.note(f"click the {side} border of \"{w['caption']}\" at ({x},{y})")
        self.click(x, y)

    def do_key(self, m, shown):
        key = self.rng.choice(KEYS)
        self.note(f"key {key}")
        self.xdo("key", key)

    def do_menu(self, m, shown):
        main = m.main()
        if self.rng.random() < 0.15:
            self.note("open File with alt+f and leave it with Escape")
            self.xdo("key", "alt+f")
            time.sleep(0.1)
            self.xdo("key", "Escape")
            self.leave_menu_bar("File")
            return
        key = self.rng.choice(MENU_KEYS)
        downs = self.rng.randrange(4)
        finish = "Return" if self.rng.random() < 0.7 else "Escape"
        self.note(f"menu {key}, Down x{downs}, {finish}")
        self.xdo("key", key)
        time.sleep(0.1)
        for _ in range(downs):
            self.xdo("key", "Down")
        self.xdo("key", finish)
        if finish == "Escape":
            self.leave_menu_bar(key)

    def leave_menu_bar(self, what):
        """Escape from a menu leaves its menu bar holding the keyboard with the
        menu's title lit, as on any desktop: a Down and an Enter would then
        choose from it, and File holds Exit (once a Left has reached it). The
        storm leaves the menu bar as a person would, with one Escape more,
        once it sees the bar holds the keyboard; a menu that opened after its
        Escape is closed the same way."""
        for _ in range(4):
            time.sleep(0.5)
            state = Map(self.map_path).state
            if "open popup widget: none" in state and "keyboard: QMenuBar" not in state:
                return
            self.note(f"{what}: a menu or the menu bar still has the keyboard: Escape")
            self.xdo("key", "Escape")

    def do_minimise(self, m, shown):
        if not shown:
            return
        w = self.rng.choice(shown)
        self.note(f"minimise \"{w['caption']}\"")
        self.xdo("windowminimize", w["wid"])
        self.minimised.append(w)

    def do_restore(self, m, shown):
        hidden = [w for w in m.windows if w["minimised"]]
        if not hidden:
            return
        w = self.rng.choice(hidden)
        self.note(f"restore \"{w['caption']}\"")
        self.xdo("windowactivate", w["wid"])

    def do_move_main(self, m, shown):
        main = m.main()
        if not main:
            return
        x, y = self.rng.randrange(0, 200), self.rng.randrange(0, 150)
        self.note(f"move the main window to ({x},{y})")
        self.xdo("windowmove", main["wid"], x, y)

    def do_drag_popup(self, m, shown):
        popups = [w for w in shown if w["name"] not in ("MainForm",) and w["caption"] != "Setup"]
        if not popups:
            return
        w = self.rng.choice(popups)
        client, frame = self.fresh(w)
        if not client:
            return
        cx, cy, cw, ch = client
        fx, fy, fw, fh = frame
        top = cy - fy
        if top < 4:
            return
        x, y = fx + int(fw * self.rng.uniform(0.3, 0.6)), fy + top // 2
        dx, dy = self.rng.randrange(-150, 150), self.rng.randrange(-100, 100)
        self.note(f"drag \"{w['caption']}\" by its title bar from ({x},{y}) by ({dx},{dy})")
        if not self.on_work_area(x, y):
            self.note(f"  not dragged: ({x},{y}) is off the work area")
            return
        self.xdo("mousemove", x, y, "mousedown", 1)
        time.sleep(0.05)
        self.xdo("mousemove", x + dx // 2, y + dy // 2)
        time.sleep(0.05)
        self.xdo("mousemove", x + dx, y + dy, "mouseup", 1)

    def do_pause(self, m, shown):
        t = self.rng.uniform(0.1, 0.6)
        self.note(f"pause {t:.1f} s")
        time.sleep(t)

    # ---- still answering ----------------------------------------------------
    def answers_a_hover(self):
        """A circle whose popup is closed and which no window covers: the
        pointer goes onto it and its popup must open."""
        time.sleep(0.5)
        m = Map(self.map_path)
        for _ in range(3):
            if "open popup widget: none" in m.state:
                break
            # A menu or the range list left open by the last action holds the pointer.
            self.note("answer check: Escape to close an open menu or list")
            self.xdo("key", "Escape")
            time.sleep(0.5)
            m = Map(self.map_path)
        for _ in range(3):
            if not pointer_held_by_another():
                break
            # A person closes the manager's menu, or lets go of the window it
            # is moving, before pointing at the board.
            self.note("answer check: the window manager holds the pointer; Escape")
            self.manager_grabs += 1
            self.xdo("key", "Escape")
            time.sleep(0.5)
        else:
            self.fail("the window manager keeps holding the pointer")
        main = m.main()
        if main and main["minimised"]:
            # A person brings the window back before pointing at the board.
            self.note("answer check: restore the main window")
            self.xdo("windowactivate", main["wid"])
            time.sleep(1)
            m = Map(self.map_path)
            main = m.main()
        if not main or not main["shown"]:
            self.fail("the main window cannot be brought back")
        shown = m.shown()
        # A popup that is open, minimised or not, is not the question here.
        open_captions = {w["caption"] for w in m.windows if w["shown"]}
        others = [w["frame"] for w in shown if w is not m.main()]

        def covered(r):
            x, y, w, h = r
            for fx, fy, fw, fh in others:
                if x < fx + fw and fx < x + w and y < fy + fh and fy < y + h:
                    return True
            return False

        free = [c for c in m.of("circle") if c["title"] not in open_captions and not covered(c["rect"])]
        if not free:
            self.answer_skips += 1
            return
        c = self.rng.choice(free)
        self.xdo("mousemove", 2, 2)
        time.sleep(0.3)
        x, y = c["rect"][0] + c["rect"][2] // 2, c["rect"][1] + c["rect"][3] // 2
        self.note(f"answer check: hover {c['name']} at ({x},{y})")
        self.move(x, y)
        deadline = time.time() + 8
        while time.time() < deadline:
            time.sleep(0.2)
            if any(w["caption"] == c["title"] for w in Map(self.map_path).shown()):
                self.answers += 1
                return
        self.check_alive()
        m = Map(self.map_path)
        shown = ", ".join(f"\"{w['caption']}\"" + (" (minimised)" if w["minimised"] else "")
                          for w in m.windows if w["shown"])
        where = subprocess.run(["xdotool", "getmouselocation"], capture_output=True, text=True).stdout.strip()
        focus = subprocess.run(["xdotool", "getwindowfocus", "getwindowname"], capture_output=True, text=True).stdout.strip()
        with open(f"/proc/{self.proc.pid}/stat") as f:
            state = f.read().split()[2]
        shown += f"; X pointer {where}; X focus \"{focus}\"; process state {state}"
        self.fail(f"no answer: hovering {c['name']} did not open \"{c['title']}\" within 8 s; "
                  f"{m.state}; shown: {shown}")

    # ---- the run --------------------------------------------------------------
    def warm(self):
        """What the program builds on first use is built before memory is
        watched: every spot's popup, the menus, the dropped range list."""
        m = Map(self.map_path)
        for c in m.of("circle"):
            x, y, w, h = c["rect"]
            self.note(f"warm-up: hover {c['name']}")
            self.move(x + w // 2, y + h // 2)
            time.sleep(0.4)
        for key in ["alt+f"] + MENU_KEYS:
            self.note(f"warm-up: menu {key}")
            self.xdo("key", key)
            time.sleep(0.2)
            self.xdo("key", "Escape")
            self.leave_menu_bar(key)
        # The range list dropped down once, from the range popup held open by the pointer.
        ranges = [c for c in m.of("circle") if c["name"] == "RSettingsHighlight"]
        if ranges:
            x, y, w, h = ranges[0]["rect"]
            self.xdo("mousemove", x + w // 2, y + h // 2, "click", 1)
            time.sleep(0.8)
            combos = Map(self.map_path).of("combo")
            if combos:
                cx, cy, cw, ch = combos[0]["rect"]
                self.note("warm-up: drop the range list down")
                self.click(cx + cw - 6, cy + ch // 2)
                time.sleep(0.5)
                self.xdo("key", "Escape")
                time.sleep(0.2)
            self.xdo("key", "Escape")
        # Both help windows shown and closed; Escape in the instructions starts the walk.
        for downs in (1, 2):
            self.note(f"warm-up: Help menu item {downs}")
            self.xdo("key", "alt+h")
            time.sleep(0.2)
            for _ in range(downs):
                self.xdo("key", "Down")
            self.xdo("key", "Return")
            time.sleep(0.5)
            self.xdo("key", "Escape")
            time.sleep(0.5)
        self.xdo("key", "Escape")
        self.xdo("mousemove", 2, 2)
        time.sleep(0.5)

    def run(self):
        self.start()
        self.warm()
        t0 = time.time()
        next_check = t0 + 10
        next_answer = t0 + 15
        baseline = None
        while time.time() - t0 < self.args.seconds:
            m = Map(self.map_path)
            self.actions += 1
            self.action(m)
            time.sleep(self.rng.uniform(0.02, 0.08))
            now = time.time()
            if now >= next_check:
                next_check = now + 10
                self.check_alive()
                self.check_stderr()
                kb = self.rss_kb()
                self.rss.append((now - t0, kb))
                if baseline is None and now - t0 >= self.args.warmup:
                    baseline = self.rss_settled()
                    self.mappings_at_baseline = self.rss_by_mapping()
            if now >= next_answer:
                next_answer = now + 15
                self.answers_a_hover()
        time.sleep(1)
        self.check_alive()
        self.check_stderr()
        final = self.rss_settled()
        self.rss.append((time.time() - t0, final))
        moved = self.rss_by_mapping()
        moved.subtract(self.mappings_at_baseline)
        checks = Map(self.map_path).checks
        main = Map(self.map_path).main()
        if main and main["minimised"]:
            # A shot of the desktop with the page minimised would show nothing
            # of it: brought back first, as a person would.
            self.xdo("windowactivate", main["wid"])
            time.sleep(1)
        self.shot("end")
        if baseline is None:
            baseline = self.rss[0][1]
            self.mappings_at_baseline = collections.Counter()
        after = [kb for t, kb in self.rss if t >= self.args.warmup] or [final]
        drift = 100.0 * (final - baseline) / baseline
        print(f"xstorm {self.args.wm}: {self.actions} actions in {time.time() - t0:.0f} s, seed {self.seed}; "
              f"{checks} checks inside; {self.answers} hover answers ({self.answer_skips} rounds without a free circle, "
              f"{self.manager_grabs} Escapes to the window manager's menu or move first); "
              f"resident memory {baseline} kB at {self.args.warmup:.0f} s, {final} kB at the end ({drift:+.2f} %), "
              f"{min(after)}..{max(after)} kB after warm-up; nothing on standard error")
        series = " ".join(f"{t:.0f}s:{kb}" for t, kb in self.rss[::6])
        print(f"xstorm {self.args.wm}: resident memory (kB) every minute: {series}")
        where = " ".join(f"{n}:{kb:+d}" for n, kb in sorted(moved.items(), key=lambda i: -abs(i[1]))[:6] if kb)
        print(f"xstorm {self.args.wm}: resident memory moved by mapping (kB) since warm-up: {where or 'none'}")
        if abs(drift) > 2.0:
            self.fail(f"resident memory moved {drift:+.2f} % after warm-up ({baseline} -> {final} kB)")
        if self.answers == 0 and self.args.seconds >= 30:
            self.fail("not one hover could be checked")
        self.stop()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("program")
    p.add_argument("seconds", type=float)
    p.add_argument("--seed", type=int)
    p.add_argument("--warmup", type=float, default=60)
    p.add_argument("--wm", default=os.environ.get("XSTORM_WM", "?"))
    p.add_argument("--shots")
    # Leaves minimising out, to look at everything else while a fault there is open.
    p.add_argument("--no-minimise", action="store_true")
    args = p.parse_args()
    args.warmup = min(args.warmup, args.seconds / 2)
    storm = Storm(args)
    try:
        storm.run()
    finally:
        storm.stop()


if __name__ == "__main__":
    main()
