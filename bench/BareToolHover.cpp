// The yardstick for a popup shown on hover: the least a Qt program can do to
// show a tool window when the pointer enters a region. A maximised main window
// with a frame at a place on the screen given; entering the frame shows a tool
// window owned by the main window, leaving it hides it. The tool window is made
// and shown once at the start and hidden again, so every show on hover is a
// show again; with --build-on-hover it is made at the first hover instead, as
// a popup that is built when it is first wanted.
//
// Usage: bare_tool_hover [--build-on-hover] X Y W H [TX TY TW TH]
//   X Y W H      the hover region, screen coordinates
//   TX TY TW TH  the tool window's place and size (default 300,300 320x240)
// Window names: "Bare Setup" (main), "Bare Tool" (tool). Without
// --build-on-hover it prints "ready" once the tool window has been on screen
// (painted) and is hidden again.
#include <QApplication>
#include <QFrame>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

QRect region, toolRect(300, 300, 320, 240);
QWidget* mainWindow = nullptr;
QWidget* tool = nullptr;
bool hideOnFirstPaint = false;

class Tool : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!hideOnFirstPaint)
            return;
        hideOnFirstPaint = false;
        QTimer::singleShot(200, this, [this] {
            hide();
            std::printf("ready\n");
            std::fflush(stdout);
        });
    }
};

void buildTool()
{
    tool = new Tool(mainWindow, Qt::Tool);
    tool->setWindowTitle(QStringLiteral("Bare Tool"));
    tool->setGeometry(toolRect);
}

class Region : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void enterEvent(QEnterEvent*) override
    {
        if (!tool)
            buildTool();
        tool->show();
    }
    void leaveEvent(QEvent*) override
    {
        if (tool)
            tool->hide();
    }
};

class MainWindow : public QWidget {
public:
    MainWindow() : area(new Region(this))
    {
        area->setFrameShape(QFrame::Box);
        area->hide();
    }

protected:
    // The region kept at its place on the screen whatever the window's frame.
    void moveEvent(QMoveEvent*) override { place(); }
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    void place()
    {
        area->setGeometry(QRect(mapFromGlobal(region.topLeft()), region.size()));
        area->show();
    }
    Region* area;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    bool buildOnHover = false;
    if (argc > 1 && !std::strcmp(argv[1], "--build-on-hover")) {
        buildOnHover = true;
        --argc, ++argv;
    }
    if (argc != 5 && argc != 9) {
        std::fprintf(stderr, "usage: bare_tool_hover [--build-on-hover] X Y W H [TX TY TW TH]\n");
        return 2;
    }
    region = QRect(std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    if (argc == 9)
        toolRect = QRect(std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7]), std::atoi(argv[8]));

    MainWindow window;
    mainWindow = &window;
    window.setWindowTitle(QStringLiteral("Bare Setup"));
    window.showMaximized();
    if (!buildOnHover) {
        // Made, shown and hidden once, as a popup that has been shown before:
        // shown half a second after the start, hidden 200 ms after its first paint.
        buildTool();
        hideOnFirstPaint = true;
        QTimer::singleShot(500, [] { tool->show(); });
    }
    return app.exec();
}
