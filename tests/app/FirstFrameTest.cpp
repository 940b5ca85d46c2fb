// The page's first frame is whole: the circles make their menu items as they
// first paint, and the menu bar they add to is painted once, already holding
// the spot submenus. A bar painted before its submenus arrive is painted again
// a moment later: the user sees it change, and on X11 that second paint waits
// for the server to finish reading the first frame.
#include "PageFixture.h"

#include "SetupCtrls/BoardImage.h"
#include "kit/controls/Menus.h"

#include <QMenuBar>

namespace {
// The captions of the bar's entries at each of its paints.
class BarPaints : public QObject {
public:
    explicit BarPaints(QMenuBar* bar) : FBar(bar) { bar->installEventFilter(this); }
    std::vector<QStringList> Seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == FBar && event->type() == QEvent::Paint) {
            QStringList captions;
            for (QAction* a : FBar->actions())
                captions << a->text();
            Seen.push_back(captions);
        }
        return false;
    }

private:
    QMenuBar* FBar;
};

class FirstFrame : public PageFixture {};

TEST_F(FirstFrame, MenuBarIsPaintedOnceWithTheSpotSubmenus)
{
    BarPaints paints(form->MainMenu1->Bar());
    ShowMainForm();
    // Until the loop has nothing left to do: a second paint would be queued.
    QTest::qWait(100);
    ASSERT_EQ(paints.Seen.size(), 1u);
    EXPECT_EQ(paints.Seen[0], (QStringList{"&File", "&Settings", "&Options", "&Help"}));
}

TEST_F(FirstFrame, CirclesMakeTheLooksAPlainPaintMakes)
{
    // The circles of the shown page made their looks ahead of its first frame;
    // those of a second page, never shown, make theirs in a plain paint of the
    // whole board. Every look comes out the same, pixel for pixel.
    ShowMainForm();
    QTest::qWait(50);
    auto* unshown = new TMainForm(app.get());
    unshown->BoardImage1->PaintToImage();
    const auto circles = [](TMainForm* f) {
        std::vector<TBoardHighlight*> list;
        for (int i = 0; i < f->BoardImage1->ControlCount(); ++i)
            if (auto* c = dynamic_cast<TBoardHighlight*>(f->BoardImage1->Controls(i)))
                list.push_back(c);
        return list;
    };
    const auto shown = circles(form), plain = circles(unshown);
    ASSERT_EQ(shown.size(), 14u);
    ASSERT_EQ(plain.size(), shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(shown[i]->Name().toStdString());
        ASSERT_FALSE(shown[i]->NormalImage().isNull());
        EXPECT_TRUE(shown[i]->NormalImage() == plain[i]->NormalImage());
        EXPECT_TRUE(shown[i]->LitImage() == plain[i]->LitImage());
        EXPECT_TRUE(shown[i]->BrightImage() == plain[i]->BrightImage());
    }
}
} // namespace
