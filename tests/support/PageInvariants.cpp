/*
 * Checks that the main form's controls, popups and circles agree, and sends one line of text to
 * the report callback for each broken rule. The constructor gathers the circles once;
 * CheckControls and CheckLooks regroup them into linked sets at each call and read the form's
 * present state, while CheckKey judges its arguments alone. A failed rule does not end a check, so
 * one call can report several. CheckControls also sets menuItemsExpected once it sees a menu item,
 * which makes later calls stricter.
 */
#include "PageInvariants.h"

#include "app/MainForm.h"
#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/PopupForm.h"
#include "kit/controls/ComboBox.h"
#include "kit/controls/Menus.h"
#include "kit/controls/RadioButton.h"

#include <map>
#include <utility>

const QStringList PageInvariants::kRanges{"0 to 2.5V", "0 to 5V", "0 to 10V", "-2.5 to 2.5V", "-5 to 5V", "-10 to 10 V"};

int PageInvariants::TableIndex(TJumperState range, TJumperState polarity)
{
    // The range jumper gives 0 to 2 and the polarity jumper adds 0 or 3. Range jsLeft with
    // polarity jsRight is 1 + 0 = 1, "0 to 5V"; range jsOpen with polarity jsLeft is 2 + 3 = 5,
    // "-10 to 10 V".
    const int span = range == jsRight ? 0 : range == jsLeft ? 1 : 2;
    return span + (polarity == jsRight ? 0 : 3);
}

const char* PageInvariants::StateName(TJumperState s)
{
    return s == jsLeft ? "jsLeft" : s == jsRight ? "jsRight" : "jsOpen";
}

PageInvariants::PageInvariants(TMainForm* form, Report report) : form(form), report(std::move(report))
{
    // Children of other types fail the cast and are skipped. The list is not refreshed, so a
    // circle added later goes unchecked.
    for (int i = 0; i < form->BoardImage1->ControlCount(); ++i)
        if (auto* c = dynamic_cast<TBoardHighlight*>(form->BoardImage1->Controls(i)))
            circles.push_back(c);
}

std::vector<TThreeJumper*> PageInvariants::Jumpers() const
{
    return {form->RangeJumper, form->PolarityJumper, form->BusPowerJumper};
}

TThreeJumper* PageInvariants::FocusedJumper() const
{
    TThreeJumper* focused = nullptr;
    for (TThreeJumper* j : Jumpers())
        if (j->Focused())
            focused = j;
    return focused;
}

void PageInvariants::Expect(bool ok, const QString& what)
{
    // Callers build the text even when the rule holds, so its arguments must be valid then too;
    // hence the null test on owner inside a message in CheckControls.
    if (!ok)
        report(what);
}

std::vector<PageInvariants::Set> PageInvariants::Sets() const
{
    // Circles with the same title but another highlight type land in separate sets. A key exists
    // only once a circle is added, so members.front() is valid in every set.
    std::map<std::pair<QString, int>, std::vector<TBoardHighlight*>> byKey;
    for (TBoardHighlight* c : circles)
        byKey[{c->Title(), int(c->HighlightType())}].push_back(c);
    std::vector<Set> sets;
    for (auto& [key, members] : byKey)
        sets.push_back({key.first, std::move(members)});
    return sets;
}

TBoardHighlight* PageInvariants::Owner(const Set& set)
{
    TBoardHighlight* owner = nullptr;
    // Goes on past the first holder so that a second is reported; the last one found is returned,
    // or null if there is none.
    for (TBoardHighlight* c : set.members)
        if (c->Popup()) {
            Expect(!owner, QStringLiteral("two popups for %1").arg(set.title));
            owner = c;
        }
    return owner;
}

void PageInvariants::CheckControls()
{
    // The range list and the two range jumpers.
    const TJumperState range = form->RangeJumper->JumperState();
    const TJumperState polarity = form->PolarityJumper->JumperState();
    // TableIndex counts an open polarity jumper like jsLeft, so that state has to be caught here.
    Expect(polarity != jsOpen, QStringLiteral("the polarity jumper is left open"));
    const int index = form->ComboBox1->ItemIndex();
    const QString text = form->ComboBox1->Text();
    if (index >= 0) {
        Expect(index == TableIndex(range, polarity), QStringLiteral("list entry %1 beside range %2, polarity %3")
                                                         .arg(index)
                                                         .arg(StateName(range), StateName(polarity)));
        // The bound is tested first, so an index past the table is reported rather than read.
        Expect(index < kRanges.size() && text == kRanges[index],
               QStringLiteral("the list shows \"%1\" for entry %2").arg(text).arg(index));
    } else {
        // Typed text that names no range: the jumpers keep their setting.
        Expect(!kRanges.contains(text), QStringLiteral("\"%1\" names a range but none is selected").arg(text));
    }

    // The power jumper and the radio buttons.
    const bool bus = form->BusPowerRadio->Checked();
    Expect(bus != form->ExtPowerRadio->Checked(), QStringLiteral("both or neither power buttons checked"));
    // jsLeft and jsOpen both count as not bus powered.
    Expect((form->BusPowerJumper->JumperState() == jsRight) == bus,
           QStringLiteral("power jumper %1 with USB Bus Powered %2")
               .arg(StateName(form->BusPowerJumper->JumperState()), bus ? "checked" : "unchecked"));

    // Each linked set: one popup, and its menu item checked while it is pinned and shown.
    const std::vector<Set> sets = Sets();
    // A separate pass first: an item found in a later set already makes a missing one in an
    // earlier set an error in this same call.
    for (const Set& set : sets)
        if (set.members.front()->FindMenuItem())
            menuItemsExpected = true;
    for (const Set& set : sets) {
        TBoardHighlight* owner = Owner(set);
        const bool shown = owner && owner->Popup()->Visible();
        // A popup that is pinned but hidden wants no check mark; the message prints the raw
        // Pinned() so that this case can be told apart.
        const bool pinned = shown && owner->Pinned();
        TMenuItem* item = set.members.front()->FindMenuItem();
        Expect(item || !menuItemsExpected, QStringLiteral("no menu item for %1").arg(set.title));
        if (item)
            Expect(item->Checked() == pinned, QStringLiteral("%1: check mark %2, popup shown %3, pinned %4")
                                                  .arg(set.title)
                                                  .arg(item->Checked())
                                                  .arg(shown)
                                                  .arg(owner && owner->Pinned()));
    }
}

void PageInvariants::CheckLooks()
{
    for (const Set& set : Sets()) {
        TBoardHighlight* owner = Owner(set);
        const bool shown = owner && owner->Popup()->Visible();
        const bool active = shown && owner->Popup()->Active();
        for (TBoardHighlight* c : set.members) {
            // Together the two rules want neither flag set while the popup is hidden, exactly one
            // while it is shown but inactive, and both while it is active, on each circle of the
            // set.
            const bool lit = c->Entered() || c->PopupActive();
            const bool bright = c->Entered() && c->PopupActive();
            Expect(lit == shown, QStringLiteral("%1 lit %2 (pointer on it %3, popup active %4) while its popup is %5")
                                     .arg(c->Name())
                                     .arg(lit)
                                     .arg(c->Entered())
                                     .arg(c->PopupActive())
                                     .arg(shown ? "shown" : "hidden"));
            Expect(bright == active, QStringLiteral("%1 bright %2 while its popup is %3the active window")
                                         .arg(c->Name())
                                         .arg(bright)
                                         .arg(active ? "" : "not "));
        }
    }
}

void PageInvariants::CheckKey(const std::vector<TThreeJumper*>& stepped, const TThreeJumper* focused, const QString& key)
{
    // An empty list passes; with a null focused, each stepped jumper is reported.
    for (const TThreeJumper* j : stepped)
        Expect(j == focused, QStringLiteral("key %1 stepped %2, which did not have the focus (%3)")
                                 .arg(key, j->Name(),
                                      focused ? focused->Name() : QStringLiteral("no drawn jumper had it")));
}
