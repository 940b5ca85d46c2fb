// Starts a program as Explorer does: no console the program could attach to
// and no standard handles. Waits for the message box the program then shows,
// prints its caption and text, presses OK and prints the program's exit
// status:
//   caption: Settings
//   text: Settings 1.0.0
//   status: 0
// Usage: NoConsole.exe PROGRAM [ARGUMENTS...]
// NOCONSOLE_HOLD_MS keeps the box open that long after printing (to look at it).
// Exits 1 when the program ended or 30 s passed without a message box.
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

struct Search {
    DWORD process;
    HWND box;
};

static BOOL CALLBACK Visit(HWND window, LPARAM data)
{
    struct Search* search = (struct Search*)data;
    DWORD process = 0;
    wchar_t name[16];
    GetWindowThreadProcessId(window, &process);
    if (process == search->process && IsWindowVisible(window) && GetClassNameW(window, name, 16) &&
        wcscmp(name, L"#32770") == 0) {
        search->box = window;
        return FALSE;
    }
    return TRUE;
}

static void Print(const char* label, const wchar_t* text)
{
    char utf8[8192];
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, NULL, NULL);
    printf("%s: %s\n", label, utf8);
}

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: NoConsole.exe PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    static wchar_t command[8192];
    for (int i = 1; i < argc; ++i) {
        wcscat(command, L"\"");
        wcscat(command, argv[i]);
        wcscat(command, i + 1 < argc ? L"\" " : L"\"");
    }
    // Our own output stays where the caller redirected it; the console goes.
    FreeConsole();
    STARTUPINFOW start = {sizeof start};
    start.dwFlags = STARTF_USESTDHANDLES; // all three NULL
    PROCESS_INFORMATION started;
    if (!CreateProcessW(NULL, command, NULL, NULL, FALSE, DETACHED_PROCESS, NULL, NULL, &start, &started)) {
        printf("not started: error %lu\n", GetLastError());
        return 1;
    }
    struct Search search = {started.dwProcessId, NULL};
    for (int waited = 0; !search.box && waited < 30000; waited += 100) {
        if (WaitForSingleObject(started.hProcess, 100) == WAIT_OBJECT_0)
            break;
        EnumWindows(Visit, (LPARAM)&search);
    }
    DWORD status = 0;
    if (!search.box) {
        GetExitCodeProcess(started.hProcess, &status);
        printf("no message box; status: %lu\n", status);
        return 1;
    }
    wchar_t caption[256], text[4096];
    GetWindowTextW(search.box, caption, 256);
    GetDlgItemTextW(search.box, 0xFFFF, text, 4096); // a message box's text
    Print("caption", caption);
    Print("text", text);
    fflush(stdout);
    wchar_t hold[16];
    if (GetEnvironmentVariableW(L"NOCONSOLE_HOLD_MS", hold, 16))
        Sleep(wcstoul(hold, NULL, 10));
    PostMessageW(search.box, WM_COMMAND, IDOK, 0);
    if (WaitForSingleObject(started.hProcess, 10000) != WAIT_OBJECT_0) {
        printf("still running 10 s after OK\n");
        return 1;
    }
    GetExitCodeProcess(started.hProcess, &status);
    printf("status: %lu\n", status);
    return 0;
}
