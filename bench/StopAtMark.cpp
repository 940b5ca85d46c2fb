// Preloaded into a measured program (LD_PRELOAD) by bench/run.sh and by the
// start-up test. It takes the program's start-up marks (logging category
// "settings.trace", turned on with QT_LOGGING_RULES), writes each to standard
// error as "trace <mark> <wall-clock nanoseconds>", and ends the process at once
// at the mark named by SETTINGS_STOP_AT, before anything that follows the mark
// can run. Every other message goes on to the handler that was there before.
// The program carries none of this: only a process this library is loaded into
// can be ended by a mark.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {
QtMessageHandler previous = nullptr;
QByteArray stopAt;

void Handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (context.category && std::strcmp(context.category, "settings.trace") == 0) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        const QByteArray mark = message.toUtf8();
        std::fprintf(stderr, "trace %s %lld\n", mark.constData(),
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fflush(stderr);
        if (!stopAt.isEmpty() && mark == stopAt)
            _exit(0); // no teardown: what is measured ends at the mark
        return;
    }
    if (previous)
        previous(type, context, message);
}

__attribute__((constructor)) void Install()
{
    stopAt = qgetenv("SETTINGS_STOP_AT");
    previous = qInstallMessageHandler(Handler);
}
} // namespace
