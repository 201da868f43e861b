#include "controls/svg/svgbutton.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPainter>

#include "graphics/canvas/gpcanvas.h"
#include "svg/elements/svgrender.h"

namespace mevane {

namespace {

// The grey and shaded forms take effect only below opacity 1.
constexpr float EffectOpacity = 0.99f;

}  // namespace

TSVGButton::TSVGButton(QWidget* Parent) : TGDIPSVGWinControl(Parent) {
  SetBounds(x(), y(), 120, 35);
  SetTabStop(true);
  FTransparent = true;
}

TSVGButton::~TSVGButton() = default;

void TSVGButton::SetImages(TSVGImages* Value) {
  FImages = Value;
  UpdateCache();
  InvalidateCache();
}

void TSVGButton::SetImageIndex(TLook Look, int Value) {
  if (FImageIndex[Look] == Value) return;
  FImageIndex[Look] = Value;
  UpdateCache();
  InvalidateCache();
}

void TSVGButton::SetLayout(TButtonLayout Value) {
  if (Value == FLayout) return;
  FLayout = Value;
  update();
}

void TSVGButton::SetShowFocus(bool Value) {
  if (Value == FShowFocus) return;
  FShowFocus = Value;
  update();
}

void TSVGButton::SetTabStop(bool Value) {
  FTabStop = Value;
  setFocusPolicy(Value ? Qt::StrongFocus : Qt::NoFocus);
}

void TSVGButton::UpdateCache() {
  if (!FImages || FImages->Busy()) return;
  FUpdating = true;
  for (std::unique_ptr<TAMGPBitmap>& picture : FCache) picture.reset();
  try {
    for (std::size_t look = 0; look < FCache.size(); ++look) {
      const int index = FImageIndex[look];
      if (index < 0 || index >= FImages->Count() || width() <= 0 || height() <= 0) continue;
      auto picture = std::make_unique<TAMGPBitmap>(static_cast<unsigned>(width()), static_cast<unsigned>(height()));
      DrawSVGToImage(*picture, &FImages->Items().GetItem(index)->SVG());
      FCache[look] = std::move(picture);
    }
  } catch (...) {
    FUpdating = false;
    throw;
  }
  FUpdating = false;
}

void TSVGButton::EnsureCache() {
  if (!FImages || FImages->Busy()) return;
  for (std::size_t look = 0; look < FCache.size(); ++look) {
    const int index = FImageIndex[look];
    if (index < 0 || index >= FImages->Count()) continue;
    TAMGPBitmap* picture = FCache[look].get();
    if (!picture || static_cast<int>(picture->Width()) != width() || static_cast<int>(picture->Height()) != height()) {
      UpdateCache();
      return;
    }
  }
}

void TSVGButton::Paint(TDeviceContext& DC) {
  if (!FImages || FUpdating) return;
  EnsureCache();
  const TRectF r{0, 0, static_cast<float>(width()), static_cast<float>(height())};
  TGPCanvas canvas(&DC);
  const auto draw = [&](TLook Look) -> TAMGPBitmap* { return FCache[Look].get(); };
  if (!isEnabled()) {
    if (TAMGPBitmap* picture = draw(lkNormal)) canvas.DrawImageGS(*picture, r, r, EffectOpacity);
  } else if (FDown) {
    if (TAMGPBitmap* picture = draw(lkDown)) canvas.DrawImage(*picture, r, r, 1);
  } else if (FMouseInside) {
    if (TAMGPBitmap* picture = draw(lkHover)) canvas.DrawImageST(*picture, r, r, EffectOpacity);
  } else {
    if (TAMGPBitmap* picture = draw(lkNormal)) canvas.DrawImage(*picture, r, r, 1);
  }
}

QImage TSVGButton::PaintToImage() {
  if (width() <= 0 || height() <= 0) {
    FSurface.reset();
    return QImage();
  }
  if (!FSurface || FSurface->Width() != width() || FSurface->Height() != height())
    FSurface = std::make_unique<TDeviceContext>(width(), height());
  else
    FSurface->Clear();
  Paint(*FSurface);
  FValidCache = true;
  return FSurface->Image();
}

void TSVGButton::paintEvent(QPaintEvent*) {
  const QImage pixels = PaintToImage();
  if (pixels.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, pixels);
}

void TSVGButton::InvalidateCache() {
  FValidCache = false;
  update();
}

void TSVGButton::Resize() { InvalidateCache(); }

void TSVGButton::Click() {
  QPointer<TSVGButton> self(this);
  auto* dialog = qobject_cast<QDialog*>(window());
  if (dialog && FModalResult != mrNone) dialog->setResult(FModalResult);
  if (OnClick) OnClick(this);
  // The dialog closes once the handler is done, as a modal form does.
  if (self && dialog && FModalResult != mrNone && dialog->isVisible()) dialog->done(FModalResult);
}

void TSVGButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGDIPSVGWinControl::MouseDown(Button, Shift, X, Y);
  if (!isEnabled()) return;
  FDown = true;
  FMouseInside = true;
  if (FTabStop && isVisible()) setFocus(Qt::MouseFocusReason);
  InvalidateCache();
  repaint();
}

void TSVGButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGDIPSVGWinControl::MouseUp(Button, Shift, X, Y);
  // Qt keeps sending the pointer to the button that was pressed: a release
  // outside it is no click.
  const bool click = FDown && rect().contains(X, Y);
  QPointer<TSVGButton> self(this);
  if (click) Click();
  if (!self) return;
  FDown = false;
  InvalidateCache();
  repaint();
}

void TSVGButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGDIPSVGWinControl::MouseMove(Shift, X, Y);
  // While a button is held Qt sends no leave or enter: the moves tell.
  const bool held = Shift.Contains(ssLeft) || Shift.Contains(ssRight) || Shift.Contains(ssMiddle);
  if (!held && !FDown) return;
  const bool inside = rect().contains(X, Y);
  if (!inside && (FMouseInside || FDown)) {
    PointerLeft();
  } else if (inside && !FMouseInside) {
    FMouseInside = true;
    InvalidateCache();
  }
}

void TSVGButton::PointerLeft() {
  FMouseInside = false;
  FDown = false;
  InvalidateCache();
}

void TSVGButton::enterEvent(QEnterEvent* Event) {
  TGDIPSVGWinControl::enterEvent(Event);
  FMouseInside = true;
  InvalidateCache();
}

void TSVGButton::leaveEvent(QEvent* Event) {
  TGDIPSVGWinControl::leaveEvent(Event);
  PointerLeft();
}

void TSVGButton::keyPressEvent(QKeyEvent* Event) {
  const int key = Event->key();
  if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
    Event->accept();
    Click();
    return;
  }
  TGDIPSVGWinControl::keyPressEvent(Event);
}

void TSVGButton::focusInEvent(QFocusEvent* Event) {
  TGDIPSVGWinControl::focusInEvent(Event);
  FFocused = true;
  InvalidateCache();
}

void TSVGButton::focusOutEvent(QFocusEvent* Event) {
  TGDIPSVGWinControl::focusOutEvent(Event);
  FFocused = false;
  InvalidateCache();
}

void TSVGButton::changeEvent(QEvent* Event) {
  TGDIPSVGWinControl::changeEvent(Event);
  if (Event->type() == QEvent::EnabledChange) InvalidateCache();
}

}  // namespace mevane
