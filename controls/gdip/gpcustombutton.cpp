/*
 * Turns mouse, keyboard and focus events into the flags FDown, FMouseInside and FFocused and into
 * calls of Click. Each change of a flag goes through InvalidateCache, so the descendant rebuilds
 * its drawing objects at the next paint. Click runs foreign code that may delete the button, so
 * its callers here touch no member after it unless a QPointer shows the button still exists.
 */
#include "controls/gdip/gpcustombutton.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPointer>

namespace mevane {

TGPCustomButton::TGPCustomButton(QWidget* Parent) : TGDIPWinControl(Parent) {
  SetTabStop(true);
  FTransparent = true;
}

void TGPCustomButton::SetTabStop(bool Value) {
  FTabStop = Value;
  // Without the tab stop Qt gives the button no focus from a mouse press either.
  setFocusPolicy(Value ? Qt::StrongFocus : Qt::NoFocus);
}

void TGPCustomButton::InvalidateCache() {
  FValidCache = false;
  update();
}

void TGPCustomButton::Click() {
  QPointer<TGPCustomButton> self(this);
  auto* dialog = qobject_cast<QDialog*>(window());
  // Set before the handler runs, so that OnClick can already read the dialog's result.
  if (dialog && FModalResult != mrNone) dialog->setResult(FModalResult);
  if (OnClick) OnClick(this);
  // The dialog closes once the handler is done, as a modal form does.
  if (self && dialog && FModalResult != mrNone && dialog->isVisible()) dialog->done(FModalResult);
}

void TGPCustomButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGDIPWinControl::MouseDown(Button, Shift, X, Y);
  if (!isEnabled()) return;
  FDown = true;
  FMouseInside = true;
  if (FTabStop && isVisible()) setFocus(Qt::MouseFocusReason);
  InvalidateCache();
  repaint();
}

void TGPCustomButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGDIPWinControl::MouseUp(Button, Shift, X, Y);
  // Qt keeps sending the pointer to the button that was pressed: a release
  // outside it is no click.
  const bool click = FDown && rect().contains(X, Y);
  QPointer<TGPCustomButton> self(this);
  if (click) Click();
  if (!self) return;
  // Dropped only after Click, so the button looks pressed while the handler runs.
  FDown = false;
  InvalidateCache();
  repaint();
}

void TGPCustomButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGDIPWinControl::MouseMove(Shift, X, Y);
  // While a button is held Qt sends no leave or enter: the moves tell.
  const bool held = Shift.Contains(ssLeft) || Shift.Contains(ssRight) || Shift.Contains(ssMiddle);
  // With no button held, enterEvent and leaveEvent keep the hover state.
  if (!held && !FDown) return;
  const bool inside = rect().contains(X, Y);
  if (!inside && (FMouseInside || FDown)) {
    PointerLeft();
  } else if (inside && !FMouseInside) {
    FMouseInside = true;
    InvalidateCache();
  }
}

// Also gives up the press: dragging out and back in restores the hover but not FDown, so the
// release is then no click.
void TGPCustomButton::PointerLeft() {
  FMouseInside = false;
  FDown = false;
  InvalidateCache();
}

void TGPCustomButton::enterEvent(QEnterEvent* Event) {
  TGDIPWinControl::enterEvent(Event);
  FMouseInside = true;
  InvalidateCache();
}

void TGPCustomButton::leaveEvent(QEvent* Event) {
  TGDIPWinControl::leaveEvent(Event);
  PointerLeft();
}

void TGPCustomButton::keyPressEvent(QKeyEvent* Event) {
  const int key = Event->key();
  if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
    Event->accept();
    Click();
    return;
  }
  TGDIPWinControl::keyPressEvent(Event);
}

void TGPCustomButton::focusInEvent(QFocusEvent* Event) {
  TGDIPWinControl::focusInEvent(Event);
  FFocused = true;
  InvalidateCache();
}

void TGPCustomButton::focusOutEvent(QFocusEvent* Event) {
  TGDIPWinControl::focusOutEvent(Event);
  FFocused = false;
  InvalidateCache();
}

void TGPCustomButton::changeEvent(QEvent* Event) {
  TGDIPWinControl::changeEvent(Event);
  if (Event->type() == QEvent::EnabledChange) InvalidateCache();
}

}  // namespace mevane
