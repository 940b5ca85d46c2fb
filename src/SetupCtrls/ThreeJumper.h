// A drawn three-pin jumper header: a base with three pins in a row and, in two
// of its three positions, a shunt over two neighbouring pins. A click moves the
// shunt one step; the page's handlers read and set the position.
#pragma once

#include "SetupTypes.h"
#include "kit/kernel/Control.h"

#include <QImage>

class TLabel;

class TThreeJumper : public TGraphicControl {
public:
    // Any style other than bsNone draws the dark outline of the base.
    enum TBorderStyle : std::uint8_t { bsNone, bsSingle };

    explicit TThreeJumper(TComponent* AOwner);

    TJumperState JumperState() const { return FJumperState; }
    // Raises no event: handlers set jumpers from inside their own events.
    void SetJumperState(TJumperState v);
    TColor BaseColor() const { return FBaseColor; }
    void SetBaseColor(TColor v);
    TColor PinColor() const { return FPinColor; }
    void SetPinColor(TColor v);
    TColor JumperColor() const { return FJumperColor; }
    void SetJumperColor(TColor v);
    TOrientationType Orientation() const { return FOrientation; }
    // Width and Height are exchanged at the next paint, and only once the
    // control has been painted, so a size stored with the orientation holds.
    void SetOrientation(TOrientationType v);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle v);
    bool AllowOpen() const { return FAllowOpen; }
    // While off, the jumper is never open.
    void SetAllowOpen(bool v);

    // The labels the page sets at the two ends of the header: a screen reader
    // hears the jumper's position by the caption at the end its shunt covers.
    void SetEndLabels(TLabel* left, TLabel* right);
    QAccessible::Role AccessibleRole() const override { return QAccessible::Button; }
    QString AccessibleName() const override;
    QString AccessibleDescription() const override;

    // Moves the shunt one step, then raises OnClick, which sees the new state.
    void Click() override;
    void Paint(TCanvas& canvas) override;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    QString EndName(TLabel* label, const char* fallback) const;
    void DrawUpright(int W, int H);
    void TurnIntoOutput();

    TOrientationType FOrientation = otUp;
    TJumperState FJumperState = jsOpen;
    QImage FOutput;
    QImage FDrawing;
    bool FSwapPending = false;
    bool FPainted = false;
    TColor FBaseColor = clGray;
    TColor FJumperColor = clMaroon;
    TColor FPinColor = clYellow;
    TBorderStyle FBorderStyle = bsSingle;
    bool FAllowOpen = true;
    TLabel* FLeftLabel = nullptr;
    TLabel* FRightLabel = nullptr;
};
