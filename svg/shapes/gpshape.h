#pragma once
// The base of the vector shape controls: a transparent graphic control, and
// the shape control that paints with the canvas (fill, stroke, its own
// transform, opacity).
//
// A shape paints through a TGPCanvas on a device context the size of the
// area being repainted, cleared to transparent, and blits it over what the
// parent painted. It takes the mouse only where PointInObject holds (the
// dispatcher of platform/qt/vclcontrols.h asks HitTest). Main thread only;
// the Qt parent owns each control, the control owns its fill, stroke and
// transform.

#include <memory>

#include "graphics/canvas/gpcanvas.h"
#include "graphics/gdiplus/gpbrush.h"
#include "graphics/gdiplus/gppen.h"
#include "graphics/geometry/transform.h"
#include "platform/qt/vclcontrols.h"

namespace mevane {

// A graphic control with no background of its own. It takes the mouse only
// with InterceptMouse (off by default): a plain one is a mouse-transparent
// rectangle.
class TCustomTransparentGraphicControl : public TGraphicControl {
 public:
  explicit TCustomTransparentGraphicControl(QWidget* AParent = nullptr);

  bool InterceptMouse() const { return FInterceptMouse; }
  void SetInterceptMouse(bool Value) { FInterceptMouse = Value; }

  bool HitTest(int X, int Y) override;

 protected:
  bool FInterceptMouse = false;
};

class TCGPShape : public TCustomTransparentGraphicControl, public IAMGPControl {
 public:
  // Fill solid ARGB $FF0F0000, stroke solid black, opacity 1, 100 x 100,
  // taking the mouse.
  explicit TCGPShape(QWidget* AParent = nullptr);
  ~TCGPShape() override;

  TAMGPBrush& Fill() { return *FFill; }
  const TAMGPBrush& Fill() const { return *FFill; }
  void SetFill(const TAMGPBrush& Value) { FFill->Assign(Value); }
  TAMGPPen& Stroke() { return *FStroke; }
  const TAMGPPen& Stroke() const { return *FStroke; }
  void SetStroke(const TAMGPPen& Value) { FStroke->Assign(Value); }
  TAMTransform& Transform() { return *FTransform; }
  const TAMTransform& Transform() const { return *FTransform; }
  void SetTransform(const TAMTransform& Value) { FTransform->Assign(Value); }
  float Opacity() const { return FOpacity; }
  // NaN and the current value change nothing; the rest is limited to 0..1.
  void SetOpacity(float Value) override;
  bool ClipChildren() const { return FClipChildren; }
  void SetClipChildren(bool Value);

  // The own transform, then the parent shape's absolute matrix.
  TMatrix AbsoluteMatrix() const;
  TMatrix Matrix() const { return FTransform->Matrix(); }
  // The client rectangle, inset by the larger of half the stroke and 1 when
  // there is a stroke.
  TRectF ShapeRect() const;

  // IAMGPControl.
  TMatrix GetAbsoluteMatrix() override { return AbsoluteMatrix(); }
  TMatrix GetMatrix() override { return Matrix(); }
  float GetOpacity() override { return FOpacity; }

  // Hit test in client coordinates: by default the client rectangle.
  virtual bool PointInObject(float X, float Y);
  bool PointInObject(int X, int Y) { return PointInObject(static_cast<float>(X), static_cast<float>(Y)); }
  bool HitTest(int X, int Y) override;

 protected:
  // Bound to the change events of fill, stroke and transform: repaints.
  virtual void ShapeChanged(const void* Sender);
  // Bound to the transform's OnGetShapeRect: rotations turn about the
  // centre of the shape rectangle.
  virtual void DoGetShapeRect(TAMTransform* Sender, TRectF& aRect);
  // Draws the shape; Matrix maps client coordinates onto the canvas.
  virtual void PaintShape(TGPCanvas& Canvas, const TMatrix& Matrix, float Opacity);
  // The matrix Paint hands to PaintShape (before the move to the repainted
  // area): AbsoluteMatrix.
  virtual TMatrix PaintMatrix() const { return AbsoluteMatrix(); }
  // The parent shape's absolute matrix, the identity below a plain widget.
  TMatrix ParentMatrix() const;

  void paintEvent(QPaintEvent* Event) override;

 private:
  std::unique_ptr<TAMGPBrush> FFill;
  std::unique_ptr<TAMGPPen> FStroke;
  float FOpacity = 1;
  bool FClipChildren = false;
  std::unique_ptr<TAMTransform> FTransform;
};

}  // namespace mevane
