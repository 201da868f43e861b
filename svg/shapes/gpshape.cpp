/*
 * Turns each change of the fill, stroke or transform into a call of the virtual ShapeChanged,
 * which here only schedules a repaint. paintEvent then draws on an off-screen surface through the
 * virtual PaintMatrix and PaintShape and blends the result onto the widget. Matrices chain upwards
 * through IAMGPControl parents, and ShapeRect serves the transform's request for the shape
 * rectangle.
 */
#include "svg/shapes/gpshape.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/dc/devicecontext.h"

namespace mevane {

// ---- transparent base -------------------------------------------------------

TCustomTransparentGraphicControl::TCustomTransparentGraphicControl(QWidget* AParent) : TGraphicControl(AParent) {
  // No background of its own: the parent shows through.
  setAutoFillBackground(false);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

bool TCustomTransparentGraphicControl::HitTest(int X, int Y) {
  return FInterceptMouse && TGraphicControl::HitTest(X, Y);
}

// ---- shape ----------------------------------------------------------------------

TCGPShape::TCGPShape(QWidget* AParent)
    : TCustomTransparentGraphicControl(AParent),
      FFill(std::make_unique<TAMGPBrush>(nullptr, bkSolid, 0xFF0F0000)),
      FStroke(std::make_unique<TAMGPPen>(nullptr, bkSolid, 0xFF000000)),
      FTransform(std::make_unique<TAMTransform>()) {
  // The handlers capture this and call virtual methods, so overrides in derived classes see the
  // changes once this base is constructed.
  FFill->OnChange = [this](TAMGPGraphicsObject* Sender) { ShapeChanged(Sender); };
  FStroke->OnChange = [this](TAMGPGraphicsObject* Sender) { ShapeChanged(Sender); };
  FTransform->OnChanged = [this](TAMTransform* Sender) { ShapeChanged(Sender); };
  FTransform->OnGetShapeRect = [this](TAMTransform* Sender, TRectF& aRect) { DoGetShapeRect(Sender, aRect); };
  resize(100, 100);
  FInterceptMouse = true;
}

TCGPShape::~TCGPShape() {
  // The owned objects go before the widget; their events must not reach it.
  FFill->OnChange = nullptr;
  FStroke->OnChange = nullptr;
  FTransform->OnChanged = nullptr;
  FTransform->OnGetShapeRect = nullptr;
}

void TCGPShape::SetOpacity(float Value) {
  // std::clamp would let NaN through, so it is turned away first.
  if (Value == FOpacity || std::isnan(Value)) return;
  FOpacity = std::clamp(Value, 0.0f, 1.0f);
  update();
}

void TCGPShape::SetClipChildren(bool Value) {
  if (Value == FClipChildren) return;
  FClipChildren = Value;
  update();
}

TMatrix TCGPShape::ParentMatrix() const {
  if (auto* parent = dynamic_cast<IAMGPControl*>(parentWidget())) return parent->GetAbsoluteMatrix();
  return IdentityMatrix;
}

TMatrix TCGPShape::AbsoluteMatrix() const {
  // The own matrix comes first in the product. ParentMatrix asks the parent for its absolute
  // matrix, so the chain ends at the first parent that is not an IAMGPControl.
  if (dynamic_cast<IAMGPControl*>(parentWidget())) return MatrixMultiply(FTransform->Matrix(), ParentMatrix());
  return FTransform->Matrix();
}

TRectF TCGPShape::ShapeRect() const {
  TRectF r = MakeRectF(0, 0, static_cast<float>(width()), static_cast<float>(height()));
  if (FStroke->Kind() != bkNone) {
    // A stroke of 6 on a 100 x 100 control insets by 3, giving 3..97; a stroke of 1 still insets
    // by 1, giving 1..99.
    const float inset = std::max(FStroke->Thickness() / 2, 1.0f);
    r = MakeRectF(r.Left + inset, r.Top + inset, r.Right - inset, r.Bottom - inset);
  }
  return r;
}

bool TCGPShape::PointInObject(float X, float Y) {
  // Client coordinates against the client rectangle.
  const float x = std::trunc(X);
  const float y = std::trunc(Y);
  // The right and bottom edges are exclusive: at width 100, x = 99.9 was cut to 99 and hits, while
  // 100 misses.
  return x >= 0 && y >= 0 && x < static_cast<float>(width()) && y < static_cast<float>(height());
}

bool TCGPShape::HitTest(int X, int Y) { return FInterceptMouse && PointInObject(X, Y); }

void TCGPShape::ShapeChanged(const void*) { update(); }

void TCGPShape::DoGetShapeRect(TAMTransform*, TRectF& aRect) { aRect = ShapeRect(); }

void TCGPShape::PaintShape(TGPCanvas&, const TMatrix&, float) {}

void TCGPShape::paintEvent(QPaintEvent* Event) {
  const QRect area = Event->rect().intersected(rect());
  if (area.isEmpty()) return;
  TDeviceContext dc(area.width(), area.height());
  {
    // The canvas lives only in this block, so it is gone before dc.Image() is read.
    TGPCanvas canvas(&dc);
    canvas.SetBrush(*FFill);
    canvas.SetPen(*FStroke);
    canvas.SetSmoothingMode(2);
    // The surface starts at the repainted area's corner.
    const TMatrix toSurface = TranslationMatrix(static_cast<float>(-area.left()), static_cast<float>(-area.top()));
    // The move comes last: with an identity PaintMatrix and an area starting at (20, 10), client
    // point (25, 30) lands on (5, 20).
    PaintShape(canvas, MatrixMultiply(PaintMatrix(), toSurface), FOpacity);
  }
  QPainter painter(this);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.drawImage(area.topLeft(), dc.Image());
}

}  // namespace mevane
