// Times the guide's own operations inside one run of the real page: the popups
// (first build and re-show) and the ring shading of the whole page, and reads
// the resident memory after every popup has been opened once. Prints one
// "name value" line per figure; bench/run.sh runs it repeatedly.
#include "app/MainForm.h"
#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/PopupForm.h"
#include "kit/kernel/Application.h"
#include "app/Fonts.h"
#include "kit/platform/Screen.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace {
using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Processor time this thread has used, in milliseconds: the program's own work
// without the waits for the window system.
double ThreadCpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void WaitShown(TForm* form)
{
    while (!form->Handle()->windowHandle() || !form->Handle()->windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::AllEvents);
}

long ResidentKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

struct HoverTimes {
    double handled; // built or shown, mapping requested, posted events sent
    double cpu;     // the processor time of that same stretch
    double exposed; // until the window system reports the popup on screen
};

// The event loop left to run for a while, as it runs between two moves of a
// user's hand: the window manager finishes with the popup hidden last (openbox
// holds the whole X server while it lets a window go, and every request of the
// next hover would wait for it) before the pointer can reach a circle again.
void Pause(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Mouse-enter to the popup on screen, with the pointer then leaving to empty
// space so the popup closes again. The pointer takes at least a tenth of a
// second to travel from one circle to another.
HoverTimes Hover(TBoardHighlight* circle)
{
    Pause(150);
    const auto t0 = Clock::now();
    const double cpu0 = ThreadCpuMilliseconds();
    circle->Perform(CM_MOUSEENTER);
    QApplication::sendPostedEvents();
    const double handled = MillisecondsSince(t0);
    const double cpu = ThreadCpuMilliseconds() - cpu0;
    TBoardHighlight* owner = circle->Popup() ? circle : nullptr;
    if (owner)
        WaitShown(owner->Popup());
    const HoverTimes times{handled, cpu, MillisecondsSince(t0)};
    Screen::SetCursorPos(QPoint(-10000, -10000));
    circle->Perform(CM_MOUSELEAVE);
    QApplication::processEvents();
    return times;
}

void Print(const char* name, const HoverTimes& t)
{
    std::printf("%s-handled-ms %.3f\n%s-cpu-ms %.3f\n%s-exposed-ms %.3f\n", name, t.handled, name, t.cpu, name,
                t.exposed);
}
} // namespace

int main(int argc, char** argv)
{
    // A line at a time, so that a run ended early keeps the figures it printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication qtApp(argc, argv);
    Q_INIT_RESOURCE(assets);
    InstallFontSubstitutions();
    QApplication::setFont(PageFont());
    TApplication application;
    auto* form = new TMainForm(&application);
    application.OnIdle = nullptr; // the help window stays out of the way
    form->Show();
    WaitShown(form);
    QApplication::processEvents();
    std::printf("rss-after-start-kib %ld\n", ResidentKiB());

    Print("hover-first-power", Hover(form->PowerHighlight));
    Print("hover-reshow-power", Hover(form->PowerHighlight));
    Print("hover-first-range", Hover(form->RSettingsHighlight));
    Print("hover-reshow-range", Hover(form->RSettingsHighlight));

    // Every popup once, then the memory the guide holds with all of them built.
    for (int i = 0; i < form->BoardImage1->ControlCount(); ++i)
        if (auto* c = dynamic_cast<TBoardHighlight*>(form->BoardImage1->Controls(i)))
            Hover(c);
    std::printf("rss-all-popups-kib %ld\n", ResidentKiB());

    // The whole page's shading: fourteen circles, three looks each, on the
    // pixels each circle found beneath it.
    for (int run = 0; run < 20; ++run) {
        std::vector<QImage> images;
        std::vector<TBoardHighlight*> circles;
        for (int i = 0; i < form->BoardImage1->ControlCount(); ++i)
            if (auto* c = dynamic_cast<TBoardHighlight*>(form->BoardImage1->Controls(i)))
                circles.push_back(c);
        for (TBoardHighlight* c : circles)
            for (int look = 0; look < 3; ++look)
                images.push_back(QImage(c->Width(), c->Height(), QImage::Format_RGB32));
        const auto t0 = Clock::now();
        std::size_t k = 0;
        for (TBoardHighlight* c : circles) {
            TBoardHighlight::ShadeRing(images[k++], c->NormalStrength(), c->RingColor(), false);
            TBoardHighlight::ShadeRing(images[k++], c->BrightStrength(), c->RingColor(), true);
            TBoardHighlight::ShadeRing(images[k++], c->LitStrength(), c->RingColor(), false);
        }
        std::printf("shade-page-ms %.3f\n", MillisecondsSince(t0));
    }
    std::fflush(stdout);
    return 0;
}
