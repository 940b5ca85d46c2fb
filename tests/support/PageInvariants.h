// What must hold of the page's windows at any moment, written once for both
// storms: the in-process one (tests/storm) checks after every action, the one
// on a real X server (tests/xstorm, the watcher inside the program) after
// every input or window event. Each broken rule is handed to the caller's
// report as one line of text; the caller decides what a failure is.
#pragma once

#include "SetupCtrls/ThreeJumper.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TBoardHighlight;
class TMainForm;

class PageInvariants {
public:
    using Report = std::function<void(const QString&)>;

    // The six entries of the range list, in the list's order.
    static const QStringList kRanges;
    // The range table: list index for the range and polarity jumpers.
    static int TableIndex(TJumperState range, TJumperState polarity);
    static const char* StateName(TJumperState s);

    // Finds the board's circles and the page's drawn jumpers.
    PageInvariants(TMainForm* form, Report report);

    const std::vector<TBoardHighlight*>& Circles() const { return circles; }
    std::vector<TThreeJumper*> Jumpers() const;

    // The controls agree with each other once an event has been handled: the
    // range list with the range and polarity jumpers, the power jumper with
    // the two radio buttons, one popup per linked set of circles, and each
    // set's menu check mark with its popup pinned and shown.
    void CheckControls();
    // The circles' looks follow their popup: lit while it is shown, bright
    // while it is the active window. On a real X server activation comes
    // from the window system, so there this holds once events stop coming.
    void CheckLooks();
    // A key steps at most the drawn jumper that had the focus when it was
    // pressed; `stepped` are the jumpers the key stepped.
    void CheckKey(const std::vector<TThreeJumper*>& stepped, const TThreeJumper* focused, const QString& key);
    // Every linked set has its item in the page's menu. The circles make their
    // items when the board is first drawn: from then on, once one has been
    // seen, or from now on when the caller knows the page has been drawn.
    void ExpectMenuItems() { menuItemsExpected = true; }
    // The drawn jumper that has the keyboard, if any.
    TThreeJumper* FocusedJumper() const;

private:
    struct Set {
        QString title;
        std::vector<TBoardHighlight*> members;
    };
    // The circles by linked set (same title and kind share one popup).
    std::vector<Set> Sets() const;
    // The member of a set that holds the set's popup; two holders are reported.
    TBoardHighlight* Owner(const Set& set);
    void Expect(bool ok, const QString& what);

    TMainForm* form;
    Report report;
    std::vector<TBoardHighlight*> circles;
    bool menuItemsExpected = false;
};
