/* Lists the visible top-level windows of one program as Windows sees them,
 * from the top of the stacking order down: title, owner, outer rectangle,
 * client size (GetClientRect), the frame that makes the difference, the
 * frame Windows reckons for the window's styles (AdjustWindowRectExForDpi,
 * what the program is told before a window is shown), and whether the window
 * is topmost or a tool window. The window manager of an X
 * server draws frames Windows does not know of, so sizes of a program under
 * wine are measured here, not with xwininfo.
 *
 *   WindowRects.exe [-t] [EXE-NAME]     default Settings.exe
 *
 * -t prints one line of tab-separated fields per window for scripts: title,
 * owner, outer x y w h, client origin x y, client w h, frame l t r b, frame
 * for styles l t r b, DPI, invisible border l t r b (the outer rectangle less
 * DWMWA_EXTENDED_FRAME_BOUNDS), flags; first a line "workarea x y w h dpi" of the
 * primary monitor. Sizes are device pixels: the lister is aware of each
 * monitor's DPI, as the program is, so Windows scales none of them.
 *
 * Built by tests/windows/look.sh with the MinGW-w64 C compiler. */
#include <windows.h>
#include <dwmapi.h>
#include <tlhelp32.h>
#include <stdio.h>
#include <wchar.h>

static DWORD pids[64];
static int npids;

static void find_processes(const wchar_t *exe)
{
    PROCESSENTRY32W entry = {.dwSize = sizeof entry};
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE)
        return;
    for (BOOL ok = Process32FirstW(snap, &entry); ok && npids < 64; ok = Process32NextW(snap, &entry))
        if (_wcsicmp(entry.szExeFile, exe) == 0)
            pids[npids++] = entry.th32ProcessID;
    CloseHandle(snap);
}

static int ours(HWND hwnd)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    for (int i = 0; i < npids; ++i)
        if (pids[i] == pid)
            return 1;
    return 0;
}

static void title_of(HWND hwnd, char *out, int size)
{
    wchar_t wide[256];
    out[0] = 0;
    if (hwnd && GetWindowTextW(hwnd, wide, 256) > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide, -1, out, size, NULL, NULL);
}

int wmain(int argc, wchar_t **argv)
{
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    int tabs = 0;
    if (argc > 1 && wcscmp(argv[1], L"-t") == 0) {
        tabs = 1;
        --argc;
        ++argv;
    }
    find_processes(argc > 1 ? argv[1] : L"Settings.exe");
    if (npids == 0) {
        fprintf(stderr, "WindowRects: no such process running\n");
        return 1;
    }
    if (tabs) {
        MONITORINFO monitor = {.cbSize = sizeof monitor};
        HMONITOR primary = MonitorFromPoint((POINT){0, 0}, MONITOR_DEFAULTTOPRIMARY);
        GetMonitorInfoW(primary, &monitor);
        const RECT *w = &monitor.rcWork;
        printf("workarea\t%ld\t%ld\t%ld\t%ld\t%u\n", w->left, w->top, w->right - w->left, w->bottom - w->top,
               GetDpiForSystem());
    } else {
    printf("%-28s %-22s %-22s %-9s %-15s %-15s %s\n", "title", "owner", "outer (x,y w x h)", "client",
           "frame l,t,r,b", "for styles", "flags");
    }
    for (HWND hwnd = GetTopWindow(NULL); hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
        if (!IsWindowVisible(hwnd) || !ours(hwnd))
            continue;
        RECT outer, client;
        POINT origin = {0, 0};
        GetWindowRect(hwnd, &outer);
        GetClientRect(hwnd, &client);
        ClientToScreen(hwnd, &origin);
        char title[256], owner[256], where[64], size[32], frame[48];
        title_of(hwnd, title, sizeof title);
        title_of(GetWindow(hwnd, GW_OWNER), owner, sizeof owner);
        if (!owner[0] && GetWindow(hwnd, GW_OWNER))
            snprintf(owner, sizeof owner, "(untitled %p)", (void *)GetWindow(hwnd, GW_OWNER));
        snprintf(where, sizeof where, "%ld,%ld %ldx%ld", outer.left, outer.top, outer.right - outer.left,
                 outer.bottom - outer.top);
        snprintf(size, sizeof size, "%ldx%ld", client.right, client.bottom);
        snprintf(frame, sizeof frame, "%ld,%ld,%ld,%ld", origin.x - outer.left, origin.y - outer.top,
                 outer.right - (origin.x + client.right), outer.bottom - (origin.y + client.bottom));
        const LONG_PTR ex = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
        RECT adjusted = {0, 0, 0, 0};
        char reckoned[48] = "?";
        if (AdjustWindowRectExForDpi(&adjusted, (DWORD)GetWindowLongPtrW(hwnd, GWL_STYLE), FALSE, (DWORD)ex,
                                     GetDpiForWindow(hwnd)))
            snprintf(reckoned, sizeof reckoned, "%ld,%ld,%ld,%ld", -adjusted.left, -adjusted.top, adjusted.right,
                     adjusted.bottom);
        // What Windows 10 and later count as the visible frame: Qt places a
        // window by this rectangle's corner, not by the outer one.
        RECT bounds = outer;
        if (DwmGetWindowAttribute(hwnd, DWMWA_EXTENDED_FRAME_BOUNDS, &bounds, sizeof bounds) != S_OK)
            bounds = outer;
        const char *flags[] = {(ex & WS_EX_TOPMOST) ? "topmost " : "", (ex & WS_EX_TOOLWINDOW) ? "tool " : "",
                               IsIconic(hwnd) ? "minimised " : "", IsZoomed(hwnd) ? "maximised " : ""};
        if (tabs) {
            printf("%s\t%s\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t%u\t%ld\t%ld\t%ld\t%ld\t%s%s%s%s\n",
                   title, owner[0] ? owner : "-", outer.left, outer.top, outer.right - outer.left,
                   outer.bottom - outer.top, origin.x, origin.y, client.right, client.bottom, origin.x - outer.left,
                   origin.y - outer.top, outer.right - (origin.x + client.right),
                   outer.bottom - (origin.y + client.bottom), -adjusted.left, -adjusted.top, adjusted.right,
                   adjusted.bottom, GetDpiForWindow(hwnd), bounds.left - outer.left, bounds.top - outer.top,
                   outer.right - bounds.right, outer.bottom - bounds.bottom, flags[0], flags[1], flags[2], flags[3]);
            continue;
        }
        printf("%-28.28s %-22.22s %-22s %-9s %-15s %-15s %s%s%s%s\n", title, owner[0] ? owner : "-", where, size,
               frame, reckoned, flags[0], flags[1], flags[2], flags[3]);
    }
    return 0;
}
