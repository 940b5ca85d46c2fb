/*
 * Settles the platform plugin before Qt starts and turns a failed start into a single line on
 * standard error. The choice and the checks for a display are functions of their arguments, the
 * environment lookup and NativePlatform; ChooseSessionPlatform writes the result to
 * QT_QPA_PLATFORM, where Qt reads it. During construction of the application object, the guard
 * routes Qt's messages through HoldMessage into one process-wide state, which Started() takes down
 * and replays.
 */
#include "SessionPlatform.h"

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
QByteArray Env(const char* name) { return qgetenv(name); }
} // namespace

// An explicit choice or a fixed native plugin wins over everything. Otherwise
// WAYLAND_DISPLAY=wayland-0 with DISPLAY=:0 gives xcb, while the same session without DISPLAY
// gives an empty array, since xcb would have no server to reach.
QByteArray PlatformForSession(const QString& platformOption, const EnvironmentLookup& env)
{
    if (!env("QT_QPA_PLATFORM").isEmpty() || !platformOption.isEmpty() || !NativePlatform().isEmpty())
        return {};
    const bool wayland = !env("WAYLAND_DISPLAY").isEmpty() || env("XDG_SESSION_TYPE").toLower() == "wayland";
    if (!wayland || env("DISPLAY").isEmpty())
        return {};
    return QByteArrayLiteral("xcb");
}

void ChooseSessionPlatform(const QString& platformOption)
{
    const QByteArray platform = PlatformForSession(platformOption, Env);
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}

QString MissingDisplay(const QString& program, const QString& platformOption, const QString& displayOption,
                       const EnvironmentLookup& env)
{
    // "xcb:option" and "wayland-egl" name the same kind of plugin as "xcb" and "wayland".
    QString platform = platformOption.isEmpty() ? QString::fromLocal8Bit(env("QT_QPA_PLATFORM")) : platformOption;
    platform = platform.section(QLatin1Char(':'), 0, 0);
    if (platform.isEmpty())
        platform = QString::fromLatin1(NativePlatform());
    // A plugin that needs no display (offscreen, vnc, linuxfb, ...) was chosen.
    if (!platform.isEmpty() && platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland")))
        return {};
    // One named display of either kind is enough to try a start; whether it can be opened shows
    // only when the plugin loads.
    if (!displayOption.isEmpty() || !env("DISPLAY").isEmpty() || !env("WAYLAND_DISPLAY").isEmpty())
        return {};
    return QStringLiteral("%1: no display: neither DISPLAY nor WAYLAND_DISPLAY is set; start %1 from a desktop "
                          "session, or set DISPLAY to a running X server (for example DISPLAY=:0)")
        .arg(program);
}

QString UnopenedDisplay(const QString& program, const QString& platform, const QString& display)
{
    const QString kind = platform.section(QLatin1Char(':'), 0, 0);
    if (kind.isEmpty() || kind == QLatin1String("xcb")) {
        if (display.isEmpty())
            return QStringLiteral("%1: no display: DISPLAY is not set; start %1 from a desktop session, or set "
                                  "DISPLAY to a running X server (for example DISPLAY=:0)")
                .arg(program);
        // Both values go in with one arg call, so a "%2" inside the program name is not taken for
        // a placeholder.
        return QStringLiteral("%1: cannot open the X display '%2': check that its X server is running and that "
                              "you may use it, or set DISPLAY to one that is")
            .arg(program, display);
    }
    return QStringLiteral("%1: the Qt platform plugin '%2' is missing or could not reach its display; check "
                          "that display, or choose another plugin with -platform (for example -platform xcb)")
        .arg(program, kind);
}

namespace {

// A message with its own copies of the context strings: QMessageLogContext holds bare pointers,
// which need not outlive the handler's call.
struct THeldMessage {
    QtMsgType type;
    int line;
    QByteArray file, function, category;
    QString text;
};

struct TGuardState {
    QString program, platformOption, displayOption;
    QtMessageHandler previous = nullptr;
    std::vector<THeldMessage> held;
};
// Qt's message handler is a plain function with no user data, so it finds its state here. Set from
// the guard's construction until Started().
TGuardState* guardState = nullptr;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    TGuardState& s = *guardState;
    if (type == QtFatalMsg) {
        // The platform plugin did not start (Qt's one fatal message during
        // construction): say why in one line and leave without a core dump.
        QString platform = s.platformOption;
        if (platform.isEmpty())
            platform = QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM"));
        if (platform.isEmpty())
            platform = QString::fromLatin1(NativePlatform());
        QString display = s.displayOption;
        if (display.isEmpty())
            display = QString::fromLocal8Bit(qgetenv("DISPLAY"));
        // With only WAYLAND_DISPLAY set and no plugin chosen, the wayland wording is used; an
        // empty platform would be reported as a missing DISPLAY.
        const QString line = platform.isEmpty() && display.isEmpty() && qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
                                 ? UnopenedDisplay(s.program, QStringLiteral("wayland"), {})
                                 : UnopenedDisplay(s.program, platform, display);
        std::fprintf(stderr, "%s\n", qPrintable(line));
        std::fflush(stderr);
        // Returning would let Qt abort. _Exit runs no destructors or exit handlers, hence the
        // explicit flush before it.
        std::_Exit(1);
    }
    THeldMessage m{type, context.line, context.file, context.function, context.category, text};
    s.held.push_back(std::move(m));
}

} // namespace

TPlatformStartGuard::TPlatformStartGuard(const QString& program, const QString& platformOption,
                                         const QString& displayOption)
{
    // The state must exist before the handler is installed, because HoldMessage dereferences it at
    // once.
    guardState = new TGuardState{program, platformOption, displayOption, nullptr, {}};
    guardState->previous = qInstallMessageHandler(HoldMessage);
}

TPlatformStartGuard::~TPlatformStartGuard() { Started(); }

// Works once: the destructor calls it again after an explicit call, finds no state and returns.
void TPlatformStartGuard::Started()
{
    if (!guardState)
        return;
    std::unique_ptr<TGuardState> s(guardState);
    guardState = nullptr;
    // The previous handler goes back before the replay; otherwise qt_message_output would hand
    // each message to HoldMessage again.
    qInstallMessageHandler(s->previous);
    for (THeldMessage& m : s->held) {
        // A null byte array stands for a pointer that was null, and is passed on as null rather
        // than as an empty string.
        const QMessageLogContext context(m.file.isNull() ? nullptr : m.file.constData(), m.line,
                                         m.function.isNull() ? nullptr : m.function.constData(),
                                         m.category.isNull() ? nullptr : m.category.constData());
        qt_message_output(m.type, context, m.text);
    }
}
