// The yardstick for the benchmark: the least a Qt program showing this board
// can do. A maximised window with a menu bar and the photograph stretched into
// a 600 x 592 picture, nothing else. It prints the same start-up marker as the
// program (SETTINGS_TRACE), so both are timed alike.
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <QAbstractEventDispatcher>
#include <chrono>
#include <cstdio>

namespace {
class Photo : public QWidget {
public:
    explicit Photo(QWidget* parent) : QWidget(parent), image(QStringLiteral(":/board.jpg")) { setFixedSize(600, 592); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(rect(), image);
        painted = true;
    }

public:
    QImage image;
    bool painted = false;
};

void Mark(const char* name)
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(stderr, "trace %s %lld\n", name,
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stderr);
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(assets);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Exit"), &app, &QApplication::quit);
    window.menuBar()->addMenu(QStringLiteral("&Help"));
    auto* central = new QWidget;
    auto* photo = new Photo(central);
    photo->move(158, 2);
    window.setCentralWidget(central);
    window.setWindowTitle(QStringLiteral("Setup"));
    const bool trace = qEnvironmentVariableIsSet("SETTINGS_TRACE");
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &app, [&] {
        if (trace && photo->painted) {
            Mark("first-paint");
            app.quit();
        }
    });
    window.showMaximized();
    return app.exec();
}
