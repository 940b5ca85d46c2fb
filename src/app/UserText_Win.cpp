#include "UserText.h"

#include <string>
#include <windows.h>

namespace {
// A handle that leads somewhere: a file or pipe the caller redirected the
// stream to, or a console it handed down.
bool Leads(HANDLE handle)
{
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// A console takes the characters themselves, whatever its code page; a file
// or pipe gets UTF-8 with the line ends a Windows program writes.
bool WriteTo(HANDLE handle, const QString& text)
{
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(handle, &mode)) {
        const std::wstring wide = text.toStdWString();
        return WriteConsoleW(handle, wide.data(), DWORD(wide.size()), &written, nullptr) && written == wide.size();
    }
    QString crlf = text;
    crlf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const QByteArray bytes = crlf.toUtf8();
    return WriteFile(handle, bytes.constData(), DWORD(bytes.size()), &written, nullptr) && written == DWORD(bytes.size());
}

// The console of the process that started this one (cmd.exe, PowerShell),
// which does not wait for a program of the graphical subsystem: the text
// appears after the prompt it has printed meanwhile.
bool WriteToParentConsole(const QString& text)
{
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return false;
    bool written = false;
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    if (console != INVALID_HANDLE_VALUE) {
        written = WriteTo(console, text);
        CloseHandle(console);
    }
    FreeConsole();
    return written;
}
} // namespace

void TellUser(const QString& caption, const QString& text, TUserText kind)
{
    const QString line = text.endsWith(QLatin1Char('\n')) ? text : text + QLatin1Char('\n');
    const HANDLE standard = GetStdHandle(kind == TUserText::Answer ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (Leads(standard) && WriteTo(standard, line))
        return;
    if (WriteToParentConsole(line))
        return;
    const std::wstring body = text.trimmed().toStdWString();
    const std::wstring title = caption.toStdWString();
    MessageBoxW(nullptr, body.c_str(), title.c_str(),
                MB_OK | MB_SETFOREGROUND | (kind == TUserText::Answer ? MB_ICONINFORMATION : MB_ICONERROR));
}
