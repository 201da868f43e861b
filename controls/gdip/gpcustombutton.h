#pragma once
// The shared behaviour of the GDI+-painted push buttons (TGPButton,
// TSVGButton): pressed and hovered state, focus, and the click.
//
// A click (press and release on the button, Space or Enter while focused)
// sets the result of the dialog the button lies on to ModalResult when that
// is not 0 (which closes it), then fires OnClick. Every change of state that
// alters the look marks the descendant's drawing cache stale and asks for a
// repaint (InvalidateCache).
//
// Main thread only.

#include "controls/gdip/gdipwincontrol.h"

namespace mevane {

using TModalResult = int;
inline constexpr TModalResult mrNone = 0;

class TGPCustomButton : public TGDIPWinControl {
  Q_OBJECT

 public:
  explicit TGPCustomButton(QWidget* Parent = nullptr);

  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value);

  bool Down() const { return FDown; }
  bool MouseInside() const { return FMouseInside; }

  // Sets the dialog's result, then fires OnClick.
  virtual void Click();

  TNotifyEvent OnClick;

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;

  void keyPressEvent(QKeyEvent* Event) override;
  void enterEvent(QEnterEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void changeEvent(QEvent* Event) override;

  // Marks the drawing cache stale and asks for a repaint.
  void InvalidateCache();

  bool FMouseInside = false;
  bool FValidCache = false;
  bool FFocused = false;
  bool FDown = false;
  TModalResult FModalResult = mrNone;
  bool FTabStop = true;

 private:
  void PointerLeft();
};

}  // namespace mevane
