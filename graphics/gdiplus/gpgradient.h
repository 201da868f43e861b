#pragma once
// TAMGPGradient: the colour stops, style (linear or radial), geometry and
// blend shape of a gradient, apart from any native brush, so that it can be
// edited, copied and compared. Every brush owns one; the stops are a small
// collection that reports additions, removals and edits to the gradient.

#include <functional>
#include <memory>
#include <vector>

#include "graphics/gdiplus/gptypes.h"
#include "graphics/geometry/transform.h"

namespace mevane {

class TAMGPGradient;
class TAMGPGradientPoints;
class TAMGPPath;
class IGPObjectOwner;

// Channel-wise C1 + Trunc((C2 - C1) * T), each channel kept to 8 bits.
TAMGPColor InterpolateARGB(TAMGPColor C1, TAMGPColor C2, float T);

class TAMGPGradientPoint {
 public:
  explicit TAMGPGradientPoint(TAMGPGradientPoints* Collection) : FCollection(Collection) {}
  TAMGPColor Color() const { return FColor; }
  void SetColor(TAMGPColor Value);
  float Offset() const { return FOffset; }
  void SetOffset(float Value);
  void Assign(const TAMGPGradientPoint& Source);

 private:
  TAMGPGradientPoints* FCollection;
  TAMGPColor FColor = 0;
  float FOffset = 0;
};

class TAMGPGradientPoints {
 public:
  explicit TAMGPGradientPoints(TAMGPGradient* Owner) : FOwner(Owner) {}
  TAMGPGradientPoints(const TAMGPGradientPoints&) = delete;
  TAMGPGradientPoints& operator=(const TAMGPGradientPoints&) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  // The stop at Index (EArgumentOutOfRangeException outside the list).
  TAMGPGradientPoint& GetPoint(int Index);
  const TAMGPGradientPoint& GetPoint(int Index) const;
  TAMGPGradientPoint& Add();
  TAMGPGradientPoint& Add(TAMGPColor Color, float Offset);
  void Delete(int Index);
  void Clear();
  void Assign(const TAMGPGradientPoints& Source);
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

 private:
  friend class TAMGPGradientPoint;
  void Notify();                          // a stop added or removed
  void Update(TAMGPGradientPoint* Item);  // a stop edited (nullptr: many)
  TAMGPGradient* FOwner;
  std::vector<std::unique_ptr<TAMGPGradientPoint>> FItems;
  int FUpdateCount = 0;
};

class TAMGPGradient {
 public:
  using TNotifyEvent = std::function<void(TAMGPGradient* Sender)>;

  TAMGPGradient();
  virtual ~TAMGPGradient();
  TAMGPGradient(const TAMGPGradient&) = delete;
  TAMGPGradient& operator=(const TAMGPGradient&) = delete;

  virtual void Assign(const TAMGPGradient& Source);

  TAMGPGradientPoints& Points() { return FPoints; }
  const TAMGPGradientPoints& Points() const { return FPoints; }
  TGPGradientStyle Style() const { return FStyle; }
  void SetStyle(TGPGradientStyle Value);
  TGPLinearGradientShape Shape() const { return FShape; }
  void SetShape(TGPLinearGradientShape Value);
  bool GammaCorrection() const { return FGammaCorrection; }
  void SetGammaCorrection(bool Value);
  float ShapeFocus() const { return FShapeFocus; }
  void SetShapeFocus(float Value);
  float ShapeScale() const { return FShapeScale; }
  void SetShapeScale(float Value);
  TAMPosition& StartPosition() { return FStartPosition; }
  const TAMPosition& StartPosition() const { return FStartPosition; }
  void SetStartPosition(const TAMPosition& Value) { FStartPosition.Assign(Value); }
  TAMPosition& StopPosition() { return FStopPosition; }
  const TAMPosition& StopPosition() const { return FStopPosition; }
  void SetStopPosition(const TAMPosition& Value) { FStopPosition.Assign(Value); }
  TAMTransform& RadialTransform() { return FRadialTransform; }
  const TAMTransform& RadialTransform() const { return FRadialTransform; }
  void SetRadialTransform(const TAMTransform& Value) { FRadialTransform.Assign(Value); }
  // Streamed only for the style they belong to.
  bool PositionsStored() const { return FStyle == gsLinear; }
  bool RadialTransformStored() const { return FStyle == gsRadial; }

  // The colours of stops 0 and 1 (EArgumentOutOfRangeException without them).
  TAMGPColor Color() const { return StopColor(0); }
  void SetColor(TAMGPColor Value) { SetStopColor(0, Value); }
  TAMGPColor Color1() const { return StopColor(1); }
  void SetColor1(TAMGPColor Value) { SetStopColor(1, Value); }

  TAMGPColor InterpolateColor(float Offset) const;
  TAMGPColor InterpolateColor(float X, float Y) const;
  bool Equal(const TAMGPGradient& AGradient) const;

  // The ellipse path of a radial brush, made on first use with the brush's
  // owner; the gradient owns it.
  TAMGPPath& Path(IGPObjectOwner* Owner);
  TAMGPPath* PathIfMade() const { return FPath.get(); }

  TNotifyEvent OnChanged;

  virtual void PointsNotify() { Change(); }
  virtual void PointsUpdate() { Change(); }
  virtual void Change();

 private:
  TAMGPColor StopColor(int Index) const;
  void SetStopColor(int Index, TAMGPColor Value);

  TAMGPGradientPoints FPoints{this};
  TAMPosition FStartPosition{TPointF{0, 0}};
  TAMPosition FStopPosition{TPointF{0, 1}};
  TGPGradientStyle FStyle = gsLinear;
  TAMTransform FRadialTransform;
  bool FGammaCorrection = false;
  TGPLinearGradientShape FShape = lgsNormal;
  float FShapeScale = 1.0f;
  float FShapeFocus = 1.0f;
  std::unique_ptr<TAMGPPath> FPath;
};

}  // namespace mevane
