/*
 * Keeps an editable gradient and works out its colour at an offset or a point. An edit to a stop
 * goes to its collection, then to the owning gradient, and ends in Change and the OnChanged
 * handler; the line ends and the radial transform reach Change through handlers set in the
 * constructor. BeginUpdate and EndUpdate hold back the collection's reports and must come in
 * pairs. A point is first turned into an offset, which is then blended between the stops around
 * it.
 */
#include "graphics/gdiplus/gpgradient.h"

#include <algorithm>
#include <cmath>

#include "graphics/gdiplus/gppath.h"
#include "platform/core/rounding.h"

namespace mevane {

// Works a byte at a time, so alpha is blended like the colours. The step is cut toward zero, not
// rounded: at T 0.5, going from 255 to 0 steps by -127 and gives 128, while going from 0 to 255
// gives 127.
TAMGPColor InterpolateARGB(TAMGPColor C1, TAMGPColor C2, float T) {
  if (std::isnan(T)) T = 0;  // stops at infinite offsets: no step at all
  TAMGPColor result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((C1 >> shift) & 0xFF);
    const int b = static_cast<int>((C2 >> shift) & 0xFF);
    // The product stays within a few hundred for any sane T; a wild T
    // (outside input) is brought into range before the truncation.
    const double step = std::clamp(static_cast<double>(b - a) * T, -1e9, 1e9);
    const auto channel = static_cast<std::uint32_t>(a + Trunc<std::int64_t>(step)) & 0xFF;
    result |= channel << shift;
  }
  return result;
}

// ---- stops -------------------------------------------------------------------------

void TAMGPGradientPoint::SetColor(TAMGPColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  FCollection->Update(this);
}

void TAMGPGradientPoint::SetOffset(float Value) {
  if (Value == FOffset) return;
  FOffset = Value;
  FCollection->Update(this);
}

void TAMGPGradientPoint::Assign(const TAMGPGradientPoint& Source) {
  FColor = Source.FColor;
  FOffset = Source.FOffset;
  FCollection->Update(this);
}

TAMGPGradientPoint& TAMGPGradientPoints::GetPoint(int Index) {
  if (Index < 0 || Index >= Count()) throw EArgumentOutOfRangeException();
  return *FItems[static_cast<std::size_t>(Index)];
}

const TAMGPGradientPoint& TAMGPGradientPoints::GetPoint(int Index) const {
  if (Index < 0 || Index >= Count()) throw EArgumentOutOfRangeException();
  return *FItems[static_cast<std::size_t>(Index)];
}

// Stops are held by pointer, so a reference handed out here stays good while the list grows, until
// that stop is removed.
TAMGPGradientPoint& TAMGPGradientPoints::Add() {
  FItems.push_back(std::make_unique<TAMGPGradientPoint>(this));
  Notify();
  return *FItems.back();
}

TAMGPGradientPoint& TAMGPGradientPoints::Add(TAMGPColor Color, float Offset) {
  BeginUpdate();
  TAMGPGradientPoint& p = Add();
  p.SetColor(Color);
  p.SetOffset(Offset);
  // Lowered by hand because EndUpdate would report an edit, while a new stop is reported through
  // Notify. Inside a caller's own batch the count stays above 0 and the report waits for the outer
  // EndUpdate.
  FUpdateCount--;  // one notification for the new stop
  Notify();
  return p;
}

void TAMGPGradientPoints::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw EArgumentOutOfRangeException();
  FItems.erase(FItems.begin() + Index);
  Notify();
}

void TAMGPGradientPoints::Clear() {
  if (FItems.empty()) return;
  FItems.clear();
  Notify();
}

void TAMGPGradientPoints::Assign(const TAMGPGradientPoints& Source) {
  if (&Source == this) return;
  BeginUpdate();
  // The stops already here are reused: brushes copy gradients on every
  // save and restore of a canvas, mostly onto stops of the same count.
  FItems.resize(std::min(FItems.size(), Source.FItems.size()));
  while (FItems.size() < Source.FItems.size()) FItems.push_back(std::make_unique<TAMGPGradientPoint>(this));
  // Only colour and offset are copied; each stop stays tied to this collection. The raised count
  // silences the report each copy makes.
  for (std::size_t i = 0; i < FItems.size(); ++i) FItems[i]->Assign(*Source.FItems[i]);
  EndUpdate();
}

// Sends one edit report when the outermost batch closes, whether or not anything changed. A call
// without a matching BeginUpdate does nothing.
void TAMGPGradientPoints::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0) Update(nullptr);
}

void TAMGPGradientPoints::Notify() {
  if (FUpdateCount == 0 && FOwner) FOwner->PointsNotify();
}

void TAMGPGradientPoints::Update(TAMGPGradientPoint*) {
  if (FUpdateCount == 0 && FOwner) FOwner->PointsUpdate();
}

// ---- gradient ---------------------------------------------------------------------

TAMGPGradient::TAMGPGradient() {
  FRadialTransform.Position().SetPointNoChange({0.5f, 0.5f});
  FRadialTransform.Position().SetDefaultValue({0.5f, 0.5f});
  FStartPosition.OnChange = [this](TAMPosition*) { Change(); };
  FStopPosition.OnChange = [this](TAMPosition*) { Change(); };
  FRadialTransform.OnChanged = [this](TAMTransform*) { Change(); };
  FPoints.BeginUpdate();
  FPoints.Add(0xFF000000, 0);
  FPoints.Add(0xFFFFFFFF, 1);
  FPoints.EndUpdate();
}

TAMGPGradient::~TAMGPGradient() {
  // The handlers capture this, so they are dropped before the members they belong to are
  // destroyed.
  OnChanged = nullptr;
  FStartPosition.OnChange = nullptr;
  FStopPosition.OnChange = nullptr;
  FRadialTransform.OnChanged = nullptr;
}

void TAMGPGradient::Change() {
  if (OnChanged) OnChanged(this);
}

void TAMGPGradient::Assign(const TAMGPGradient& Source) {
  if (&Source == this) return;
  // Set aside so that the copied stops and positions do not each call the handler; it hears one
  // Change at the end. If a copy throws, it is put back without a call, and what was copied so far
  // stays.
  TNotifyEvent saved = std::move(OnChanged);
  OnChanged = nullptr;
  try {
    FPoints.Assign(Source.FPoints);
    FStyle = Source.FStyle;
    // Only the geometry the style uses is copied; the other kind keeps this gradient's earlier
    // values.
    if (FStyle == gsRadial) {
      FRadialTransform.Assign(Source.FRadialTransform);
    } else {
      FStopPosition.Assign(Source.FStopPosition);
      FStartPosition.Assign(Source.FStartPosition);
    }
    FGammaCorrection = Source.FGammaCorrection;
    FShape = Source.FShape;
    FShapeScale = Source.FShapeScale;
    FShapeFocus = Source.FShapeFocus;
  } catch (...) {
    OnChanged = std::move(saved);
    throw;
  }
  OnChanged = std::move(saved);
  Change();
}

void TAMGPGradient::SetStyle(TGPGradientStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Change();
}

void TAMGPGradient::SetShape(TGPLinearGradientShape Value) {
  if (Value == FShape) return;
  FShape = Value;
  Change();
}

void TAMGPGradient::SetGammaCorrection(bool Value) {
  if (Value == FGammaCorrection) return;
  FGammaCorrection = Value;
  Change();
}

void TAMGPGradient::SetShapeFocus(float Value) {
  if (Value == FShapeFocus) return;
  FShapeFocus = std::clamp(Value, 0.0f, 1.0f);
  Change();
}

void TAMGPGradient::SetShapeScale(float Value) {
  if (Value == FShapeScale) return;
  FShapeScale = std::clamp(Value, 0.0f, 1.0f);
  Change();
}

TAMGPColor TAMGPGradient::StopColor(int Index) const { return FPoints.GetPoint(Index).Color(); }

void TAMGPGradient::SetStopColor(int Index, TAMGPColor Value) {
  TAMGPGradientPoint& p = FPoints.GetPoint(Index);
  if (Value == p.Color()) return;
  p.SetColor(Value);
  Change();
}

// Fewer than two stops give 0, fully transparent. Offsets before the first stop or after the last
// take that stop's colour. Stops are read in list order; nothing here sorts them.
TAMGPColor TAMGPGradient::InterpolateColor(float Offset) const {
  const int n = FPoints.Count();
  if (n < 2) return 0;
  const float t = std::clamp(Offset, 0.0f, 1.0f);
  const TAMGPGradientPoint& first = FPoints.GetPoint(0);
  const TAMGPGradientPoint& last = FPoints.GetPoint(n - 1);
  if (first.Offset() > t) return first.Color();
  if (last.Offset() < t) return last.Color();
  TAMGPColor result = 0;
  // The search runs to the end, so where stops share an offset the last one wins: with stops at 0,
  // 0.5, 0.5 and 1, an offset of 0.5 gives the third stop's colour. The test on span avoids a
  // division by zero between two such stops.
  for (int i = 0; i + 1 < n; ++i) {
    const TAMGPGradientPoint& a = FPoints.GetPoint(i);
    const TAMGPGradientPoint& b = FPoints.GetPoint(i + 1);
    if (a.Offset() <= t && t <= b.Offset()) {
      const float span = b.Offset() - a.Offset();
      result = span <= 0 ? a.Color() : InterpolateARGB(a.Color(), b.Color(), (t - a.Offset()) / span);
    }
  }
  return result;
}

TAMGPColor TAMGPGradient::InterpolateColor(float X, float Y) const {
  if (FStyle == gsRadial) {
    const TPointF c = FRadialTransform.RotationCenter().Point();
    // The centre maps to offset 1 and a distance of 0.5 to offset 0; points farther out go below 0
    // and are clamped.
    return InterpolateColor(1 - 2 * std::hypot(X - c.X, Y - c.Y));
  }
  const TPointF s = FStartPosition.Point(), e = FStopPosition.Point();
  const float vx = e.X - s.X, vy = e.Y - s.Y;
  const float len = std::hypot(vx, vy);
  // A gradient line of no length: every point is at its start.
  if (len == 0) return InterpolateColor(0.0f);
  const float dx = X - s.X, dy = Y - s.Y;
  // Projects the point on the line and divides by the line's length: from (0, 0) to (0, 1), the
  // point (0.3, 0.25) gives 0.25.
  return InterpolateColor((vx / len * dx + vy / len * dy) / len);
}

bool TAMGPGradient::Equal(const TAMGPGradient& AGradient) const {
  if (FPoints.Count() != AGradient.FPoints.Count()) return false;
  if (FStartPosition.Point() != AGradient.FStartPosition.Point()) return false;
  if (FStopPosition.Point() != AGradient.FStopPosition.Point()) return false;
  for (int i = 0; i < FPoints.Count(); ++i) {
    const TAMGPGradientPoint& a = FPoints.GetPoint(i);
    const TAMGPGradientPoint& b = AGradient.FPoints.GetPoint(i);
    if (a.Color() != b.Color() || a.Offset() != b.Offset()) return false;
  }
  return true;
}

TAMGPPath& TAMGPGradient::Path(IGPObjectOwner* Owner) {
  // Owner counts only on the call that makes the path; later calls return the same one.
  if (!FPath) FPath = TAMGPGraphicsObject::CreateChild<TAMGPPath>(Owner);
  return *FPath;
}

}  // namespace mevane
