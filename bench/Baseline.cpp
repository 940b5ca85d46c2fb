// The yardstick for the benchmark: the least a Qt program showing this board
// can do. A maximised window with a menu bar and the photograph stretched into
// a 600 x 592 picture, nothing else. It gives the same start-up mark as the
// program, through the same logging category, so both are timed and stopped
// alike (run.sh, StopAtMark.cpp).
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <QAbstractEventDispatcher>
#include <QLoggingCategory>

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

Q_LOGGING_CATEGORY(lcTrace, "settings.trace", QtWarningMsg)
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
    // The loop ran dry after the photograph's first paint: the mark, once.
    bool marked = false;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &app, [&] {
        if (photo->painted && !marked) {
            marked = true;
            qCDebug(lcTrace) << "first-paint";
        }
    });
    window.showMaximized();
    return app.exec();
}
