// The forms a desktop case makes, deleted after it; the pointer rests at the
// bottom left of the work area while it runs, clear of every window.
#pragma once

#include "DesktopSupport.h"
#include "KitTestSupport.h"

#include <vector>

namespace Desktop {

class FormsOnDesktop : public ApplicationTest {
protected:
    void SetUp() override
    {
        ApplicationTest::SetUp();
        WarpPointer(QPoint(1, WorkArea().bottom() - 1));
    }
    void TearDown() override
    {
        while (!forms.empty()) {
            delete forms.back();
            forms.pop_back();
        }
        ApplicationTest::TearDown();
        QTest::qWait(100);
    }

    std::vector<TForm*> forms;
};

} // namespace Desktop
