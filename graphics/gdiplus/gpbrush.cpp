#include "graphics/gdiplus/gpbrush.h"

#include <algorithm>
#include <cmath>

#include "graphics/gdiplus/gppath.h"
#include "platform/core/rounding.h"

namespace mevane {

namespace {
// GDI+ brush types.
constexpr int kBrushTypePathGradient = 3;
constexpr int kBrushTypeLinearGradient = 4;
constexpr int kBrushTypeTexture = 2;
constexpr double kDegreesPerRadian = 57.295779513082320877;
}  // namespace

TAMGPColor ScaleAlpha(TAMGPColor C, float Opacity) {
  const float o = std::isnan(Opacity) ? 0.0f : std::clamp(Opacity, 0.0f, 1.0f);
  const auto alpha = static_cast<std::uint32_t>(Trunc<int>(static_cast<double>(C >> 24) * o));
  return (C & 0x00FFFFFFu) | (alpha << 24);
}

// ---- preset blend ----------------------------------------------------------------

TGPPresetBlend BuildPresetBlend(const TAMGPGradientPoints& Stops, TAMGPColor Color, const TPointF& Start,
                                const TPointF& Stop) {
  TAMGPColors C;
  std::vector<float> P;
  auto add = [&](TAMGPColor c, float p) {
    C.push_back(c);
    P.push_back(p);
  };
  const int n = Stops.Count();
  if (n == 0) {
    add(Color, 0);
    add(Color, 1);
    return {C, P};
  }
  // The ends of the line are added inside the stops only: a stop beyond an
  // end is cut back to it below, with its colour interpolated.
  if (Stops.GetPoint(0).Offset() > 0) add(Stops.GetPoint(0).Color(), 0);
  for (int i = 0; i < n; ++i) add(Stops.GetPoint(i).Color(), Stops.GetPoint(i).Offset());
  if (P.back() < 1) add(Stops.GetPoint(n - 1).Color(), 1);

  // Projection of the stop positions onto the gradient line.
  TPointF S = Start, E = Stop;
  const float dx = E.X - S.X, dy = E.Y - S.Y;
  const float L = std::sqrt(dx * dx + dy * dy);
  if (L > 0) {
    const float F = L > 1 ? 1 / L : L;
    enum { alongX, alongY, diagonal } mode;
    if (dx == 0) {
      S.X = E.X = 0;
      mode = alongY;
    } else if (dy == 0) {
      S.Y = E.Y = 0;
      mode = alongX;
    } else {
      const float m = dy / dx;
      const float k = S.Y - m * S.X;
      const float d = m * k / (m * m + 1);
      const float e = -d / m;
      S = {S.X + d, S.Y + e};
      E = {E.X + d, E.Y + e};
      mode = diagonal;
    }
    for (float& t : P) {
      const TPointF Q{S.X + t * (E.X - S.X), S.Y + t * (E.Y - S.Y)};
      if (mode == alongX) {
        t = Q.X;
      } else if (mode == alongY) {
        t = Q.Y;
      } else {
        // A stop before the start lies before it on the line too.
        const float dist = std::sqrt((Q.X - S.X) * (Q.X - S.X) + (Q.Y - S.Y) * (Q.Y - S.Y)) * F;
        t = t < 0 ? -dist : dist;
      }
    }
  }

  // A line that runs backwards: the positions are turned around.
  for (std::size_t i = 0; i + 1 < P.size(); ++i) {
    if (P[i] != P[i + 1]) {
      if (P[i + 1] < P[i])
        for (float& t : P) t = 1 - t;
      break;
    }
  }

  // Keep of the positions outside 0..1 only the ones nearest the range:
  // the last at or below 0 and the first at or above 1.
  TAMGPColors C2;
  std::vector<float> P2;
  for (std::size_t i = 0; i < P.size(); ++i) {
    const float p = P[i];
    if (p <= 0) {
      if (!P2.empty() && P2.back() <= 0) {
        P2.back() = p;
        C2.back() = C[i];
      } else if (P2.empty() || P2.back() > 0) {
        P2.push_back(p);
        C2.push_back(C[i]);
      }
    } else if (p >= 1) {
      if (P2.empty() || P2.back() < 1) {
        P2.push_back(p);
        C2.push_back(C[i]);
      }
    } else {
      P2.push_back(p);
      C2.push_back(C[i]);
    }
  }

  // Rebuild from 0 to 1, with the colours at the ends interpolated.
  TGPPresetBlend blend;
  auto put = [&](TAMGPColor c, float p) {
    blend.Colors.push_back(c);
    blend.Positions.push_back(p);
  };
  const std::size_t m = P2.size();
  if (P2[0] > 0) put(C2[0], 0);
  for (std::size_t i = 0; i < m; ++i) {
    if (P2[i] < 0) {
      if (i + 1 < m)
        put(InterpolateARGB(C2[i], C2[i + 1], -P2[i] / (P2[i + 1] - P2[i])), 0);
      else
        put(C2[i], 0);  // every stop lies before the start
    } else if (P2[i] > 1) {
      if (i == 0)
        put(C2[0], 1);
      else
        put(InterpolateARGB(C2[i - 1], C2[i], (1 - P2[i - 1]) / (P2[i] - P2[i - 1])), 1);
    } else {
      put(C2[i], P2[i]);
    }
  }
  if (P2.back() < 1) put(C2.back(), 1);
  return blend;
}

// ---- brush -------------------------------------------------------------------------

TAMGPBrush::TAMGPBrush(IGPObjectOwner* aOwner) : TAMGPGraphicsObject(aOwner) {}

TAMGPGradient& TAMGPBrush::Gradient() const {
  if (!FGradient) {
    auto made = std::make_unique<TAMGPGradient>();
    made->Points().BeginUpdate();
    made->Points().GetPoint(0).SetColor(FStop0);
    made->Points().GetPoint(1).SetColor(FStop1);
    made->Points().EndUpdate();
    auto* self = const_cast<TAMGPBrush*>(this);
    made->OnChanged = [self](TAMGPGradient* Sender) { self->GradientChanged(Sender); };
    FGradient = std::move(made);
  }
  return *FGradient;
}

TAMGPBrush::TAMGPBrush(IGPObjectOwner* aOwner, TGPBrushKind ADefaultKind, TAMGPColor ADefaultColor)
    : TAMGPBrush(aOwner) {
  FKind = ADefaultKind;
  FColor = ADefaultColor;
}

TAMGPBrush::~TAMGPBrush() {
  TAMGPBrush::FreeHandle();
  FBitmap = nullptr;
  FGradient.reset();
}

void TAMGPBrush::DetachOwner(IGPObjectOwner* Canvas) {
  if (FGradient && FGradient->PathIfMade()) FGradient->PathIfMade()->DetachOwner(Canvas);
  TAMGPGraphicsObject::DetachOwner(Canvas);
}

void TAMGPBrush::FreeHandle() {
  if (FHandle) {
    GdipDeleteBrush(static_cast<GpBrush*>(FHandle));
    FHandle = nullptr;
  }
  TAMGPGraphicsObject::FreeHandle();
}

GpBrush* TAMGPBrush::CreateLinear(const TPointF& Start, const TPointF& Stop, int Wrap) {
  GpBrush* brush = nullptr;
  if (Start == Stop) {
    // A gradient line of no length (the library refuses it with
    // OutOfMemory) paints the last stop's colour.
    const TAMGPGradientPoints& stops = Gradient().Points();
    const TAMGPColor last = stops.Count() > 0 ? stops.GetPoint(stops.Count() - 1).Color() : FColor;
    CheckGPStatus(GdipCreateSolidFill(last, &brush));
  } else {
    const GpPointF p1{Start.X, Start.Y}, p2{Stop.X, Stop.Y};
    CheckGPStatus(GdipCreateLineBrush(&p1, &p2, FGradient->Color(), FGradient->Color1(), Wrap, &brush));
    RememberLineBase(brush);
  }
  return brush;
}

void TAMGPBrush::RememberLineBase(GpBrush* Brush) {
  FGradientBase = IdentityMatrix;
  if (!Brush) return;
  GpMatrix* native = nullptr;
  if (GdipCreateMatrix2(1, 0, 0, 1, 0, 0, &native) != 0 || !native) return;
  const TGPMatrixHandle held(native);
  if (GdipGetLineTransform(Brush, native) == 0) GPMatrixToMatrix(native, FGradientBase);
}

void TAMGPBrush::SetGradientTransform(GpBrush* Brush, int Type) {
  // The brush's own matrix goes after the base transform, never in its
  // place: the library keeps a line brush's direction in its transform
  // (without it every gradient would run left to right), and a path
  // gradient's stretch onto its ellipse is in the base too.
  const TGPMatrixHandle matrix = MatrixToGPMatrix(MatrixMultiply(FGradientBase, FMatrix));
  if (Type == kBrushTypePathGradient)
    CheckGPStatus(GdipSetPathGradientTransform(Brush, matrix.get()));
  else
    CheckGPStatus(GdipSetLineTransform(Brush, matrix.get()));
}

void* TAMGPBrush::GetHandle() {
  if (!FHandle) {
    GpBrush* brush = nullptr;
    switch (FKind) {
      case bkNone:
        break;
      case bkSolid:
        CheckGPStatus(GdipCreateSolidFill(FColor, &brush));
        break;
      case bkGradient:
        if (Gradient().Style() == gsRadial) {
          // The real geometry comes with Prepare.
          const GpPointF square[4] = {{0, 0}, {500, 0}, {500, 500}, {0, 500}};
          CheckGPStatus(GdipCreatePathGradient(square, 4, FWrapMode, &brush));
          FGradientBase = IdentityMatrix;
        } else {
          brush = CreateLinear(FGradient->StartPosition().Point(), FGradient->StopPosition().Point(), wmTile);
        }
        break;
      case bkBitmap:
        if (!FBitmap || !FBitmap->NativeImage()) {
          CheckGPStatus(GdipCreateSolidFill(FColor, &brush));
        } else if (FBitmapSrcRect.Width() == 0 && FBitmapSrcRect.Height() == 0) {
          CheckGPStatus(GdipCreateTexture(FBitmap->NativeImage(), FWrapMode, &brush));
        } else {
          CheckGPStatus(GdipCreateTexture2(FBitmap->NativeImage(), FWrapMode, FBitmapSrcRect.Left, FBitmapSrcRect.Top,
                                           FBitmapSrcRect.Width(), FBitmapSrcRect.Height(), &brush));
        }
        break;
      case bkHatchFill:
        CheckGPStatus(GdipCreateHatchBrush(FHatchStyle, FColor, FBackColor, &brush));
        break;
    }
    FHandle = brush;
    Update();
  }
  return FHandle;
}

TGPPresetBlend TAMGPBrush::PresetBlend() const {
  const TAMGPGradient& gradient = Gradient();
  return BuildPresetBlend(gradient.Points(), FColor, gradient.StartPosition().Point(), gradient.StopPosition().Point());
}

TAMGPColor TAMGPBrush::RadialRimColor() const {
  // The blend starts at position 0 (the ellipse); the library's pattern
  // takes the first colour there for everything beyond.
  const TGPPresetBlend blend = PresetBlend();
  return blend.Colors.empty() ? FColor : blend.Colors.front();
}

void TAMGPBrush::Update() {
  if (!FHandle) return;
  auto* brush = static_cast<GpBrush*>(FHandle);
  int type = -1;
  CheckGPStatus(GdipGetBrushType(brush, &type));
  switch (FKind) {
    case bkSolid:
      CheckGPStatus(GdipSetSolidFillColor(brush, FColor));
      break;
    case bkGradient: {
      if (type != kBrushTypePathGradient && type != kBrushTypeLinearGradient) break;
      Gradient();
      const TGPPresetBlend blend = PresetBlend();
      const int count = static_cast<int>(blend.Colors.size());
      SetGradientTransform(brush, type);
      if (type == kBrushTypePathGradient) {
        CheckGPStatus(GdipSetPathGradientGammaCorrection(brush, FGradient->GammaCorrection()));
        CheckGPStatus(GdipSetPathGradientPresetBlend(brush, blend.Colors.data(), blend.Positions.data(), count));
        CheckGPStatus(GdipSetPathGradientWrapMode(brush, FWrapMode));
      } else {
        CheckGPStatus(GdipSetLineGammaCorrection(brush, FGradient->GammaCorrection()));
        CheckGPStatus(GdipSetLinePresetBlend(brush, blend.Colors.data(), blend.Positions.data(), count));
        if (FGradient->Shape() == lgsBell)
          CheckGPStatus(GdipSetLineSigmaBlend(brush, FGradient->ShapeFocus(), FGradient->ShapeScale()));
        else if (FGradient->Shape() == lgsTriangular)
          CheckGPStatus(GdipSetLineLinearBlend(brush, FGradient->ShapeFocus(), FGradient->ShapeScale()));
        if (FWrapMode != wmClamp) CheckGPStatus(GdipSetLineWrapMode(brush, FWrapMode));
      }
      break;
    }
    case bkBitmap: {
      if (type != kBrushTypeTexture) break;
      const TGPMatrixHandle matrix = MatrixToGPMatrix(FMatrix);
      CheckGPStatus(GdipSetTextureWrapMode(brush, FWrapMode));
      CheckGPStatus(GdipSetTextureTransform(brush, matrix.get()));
      break;
    }
    case bkNone:
    case bkHatchFill:
      break;
  }
}

TAMGPGraphicsObject* TAMGPBrush::Prepare(const TRectF& aRect, float Opacity) {
  if (Opacity < 1 || std::isnan(Opacity)) {
    // Each colour and stop is scaled once, from its own value: the mirrors
    // between Color, BackColor and the first two stops stay out of it.
    FPreparing = true;
    try {
      FColor = ScaleAlpha(FColor, Opacity);
      FBackColor = ScaleAlpha(FBackColor, Opacity);
      if (FGradient) {
        TAMGPGradientPoints& stops = FGradient->Points();
        for (int i = 0; i < stops.Count(); ++i)
          stops.GetPoint(i).SetColor(ScaleAlpha(stops.GetPoint(i).Color(), Opacity));
      } else {
        FStop0 = ScaleAlpha(FStop0, Opacity);
        FStop1 = ScaleAlpha(FStop1, Opacity);
      }
    } catch (...) {
      FPreparing = false;
      throw;
    }
    FPreparing = false;
    if (FHandle && FKind == bkSolid) CheckGPStatus(GdipSetSolidFillColor(static_cast<GpBrush*>(FHandle), FColor));
    DoChange();
  }
  if (FKind != bkGradient) return this;

  TRectF R = aRect;
  if (R.Width() == 0) R.Right = R.Left + 0.01f;
  if (R.Height() == 0) R.Bottom = R.Top + 0.01f;
  FreeHandle();
  Gradient();
  const TPointF start = FGradient->StartPosition().Point();
  const TPointF stop = FGradient->StopPosition().Point();
  GpBrush* brush = nullptr;
  if (FGradient->Style() == gsRadial) {
    TAMGPPath& path = FGradient->Path(Owner());
    path.Clear().AddEllipse(R);
    CheckGPStatus(GdipCreatePathGradientFromPath(path.NativePath(), &brush));
    FHandle = brush;
    // The library paints a circle of the shorter half-axis round the centre
    // point: the base transform stretches it about the ellipse's centre onto
    // the whole ellipse, and the centre point is given where the stretch
    // takes it to the focus.
    const float rx = R.Width() / 2, ry = R.Height() / 2, r = std::min(rx, ry);
    const TPointF mid{R.Left + rx, R.Top + ry};
    FGradientBase = MatrixMultiply(MatrixMultiply(TranslationMatrix(-mid.X, -mid.Y), ScalingMatrix(rx / r, ry / r)),
                                   TranslationMatrix(mid.X, mid.Y));
    const TPointF c = FGradient->RadialTransform().RotationCenter().Point();
    const TPointF focus{R.Left + R.Width() * c.X, R.Top + R.Height() * c.Y};
    const GpPointF centre{mid.X + (focus.X - mid.X) * r / rx, mid.Y + (focus.Y - mid.Y) * r / ry};
    if (brush) CheckGPStatus(GdipSetPathGradientCenterPoint(brush, &centre));
  } else if (FWrapMode == wmClamp) {
    // The positions are fractions of the rectangle, so the angle between
    // them is one in the rectangle's own proportions: the library scales it
    // to the rectangle, and a gradient from corner to corner meets both.
    const float angle = static_cast<float>(
        std::atan2(static_cast<double>(stop.Y - start.Y), static_cast<double>(stop.X - start.X)) * kDegreesPerRadian);
    const GpRectF r = RectFToGPRectF(R);
    CheckGPStatus(
        GdipCreateLineBrushFromRectWithAngle(&r, FGradient->Color(), FGradient->Color1(), angle, 1, wmTile, &brush));
    RememberLineBase(brush);
    FHandle = brush;
  } else {
    // The positions are fractions of the shape's bounds.
    auto map = [&](const TPointF& p) { return TPointF{R.Left + p.X * R.Width(), R.Top + p.Y * R.Height()}; };
    FHandle = CreateLinear(map(start), map(stop), FWrapMode);
  }
  Update();
  return this;
}

void TAMGPBrush::GradientChanged(TAMGPGradient* Sender) {
  if (Sender != FGradient.get() || FPreparing) return;
  const TAMGPGradientPoints& stops = FGradient->Points();
  const int n = stops.Count();
  FollowStops(n > 0 ? stops.GetPoint(0).Color() : 0, n > 1 ? stops.GetPoint(1).Color() : 0, n > 0, n > 1);
}

void TAMGPBrush::FollowStops(TAMGPColor Stop0, TAMGPColor Stop1, bool HasStop0, bool HasStop1) {
  if (HasStop0 && Stop0 != FColor) SetColor(Stop0);
  if (HasStop1 && Stop1 != FBackColor) SetBackColor(Stop1);
  DoChange();
}

void TAMGPBrush::SetDefaultStop(TAMGPColor& Stop, TAMGPColor Value) {
  if (Stop == Value) return;
  Stop = Value;
  // A made gradient reports a stop's new colour twice (the stop, then the
  // gradient); the brush follows each report the same way.
  for (int report = 0; report < 2; ++report)
    if (!FPreparing) FollowStops(FStop0, FStop1, true, true);
}

void TAMGPBrush::SetColor(TAMGPColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  if (FHandle && FKind == bkSolid) CheckGPStatus(GdipSetSolidFillColor(static_cast<GpBrush*>(FHandle), FColor));
  if (!FGradient)
    SetDefaultStop(FStop0, Value);
  else if (FGradient->Points().Count() > 0)
    FGradient->SetColor(Value);
  DoChange();
}

void TAMGPBrush::SetBackColor(TAMGPColor Value) {
  if (Value == FBackColor) return;
  FBackColor = Value;
  if (!FGradient)
    SetDefaultStop(FStop1, Value);
  else if (FGradient->Points().Count() > 1)
    FGradient->SetColor1(Value);
  DoChange();
}

void TAMGPBrush::SetKind(TGPBrushKind Value) {
  if (Value == FKind) return;
  FKind = Value;
  if (FKind == bkGradient) FWrapMode = wmClamp;
  FreeHandle();
  DoChange();
}

void TAMGPBrush::SetHatchStyle(TGPHatchStyle Value) {
  if (Value == FHatchStyle) return;
  FHatchStyle = Value;
  FreeHandle();
  DoChange();
}

void TAMGPBrush::SetWrapMode(TGPWrapMode Value) {
  if (Value == FWrapMode) return;
  FWrapMode = Value;
  if (FHandle && FKind == bkBitmap) {
    int type = -1;
    CheckGPStatus(GdipGetBrushType(static_cast<GpBrush*>(FHandle), &type));
    if (type == kBrushTypeTexture) CheckGPStatus(GdipSetTextureWrapMode(static_cast<GpBrush*>(FHandle), FWrapMode));
  }
  DoChange();
}

void TAMGPBrush::SetBitmap(const IAMGPImage& Value) {
  if (Value == FBitmap) return;
  // The native texture goes before the image it was made from.
  FreeHandle();
  FBitmap = Value;
  if (!FBitmap && FKind == bkBitmap) FKind = bkNone;
  DoChange();
}

void TAMGPBrush::SetBitmapSrcRect(const TRectF& Value) {
  FBitmapSrcRect = Value;
  FreeHandle();
  DoChange();
}

void TAMGPBrush::SetMatrix(const TMatrix& Value) {
  FMatrix = Value;
  if (!FHandle || (FKind != bkGradient && FKind != bkBitmap)) return;
  auto* brush = static_cast<GpBrush*>(FHandle);
  int type = -1;
  CheckGPStatus(GdipGetBrushType(brush, &type));
  if (type == kBrushTypePathGradient || type == kBrushTypeLinearGradient) {
    SetGradientTransform(brush, type);
  } else if (type == kBrushTypeTexture) {
    const TGPMatrixHandle matrix = MatrixToGPMatrix(FMatrix);
    CheckGPStatus(GdipSetTextureTransform(brush, matrix.get()));
  }
}

void TAMGPBrush::Assign(const TAMGPGraphicsObject& Source) {
  if (&Source == this) return;
  const auto* src = GraphicsObjectAs<TAMGPBrush>(Source);
  if (!src) AssignError(Source);
  // A copy of an equal plain brush changes nothing and keeps the native
  // brush: the canvas copies its brushes around every element it draws.
  // (Gradients and textures are made for the area they fill: they are
  // always copied.)
  if ((FKind == bkSolid || FKind == bkNone) && FKind == src->FKind && !FGradient && !src->FGradient &&
      FColor == src->FColor && FStop0 == src->FStop0 && FStop1 == src->FStop1 && FMatrix == src->FMatrix &&
      FHatchStyle == src->FHatchStyle && FBackColor == src->FBackColor && FWrapMode == src->FWrapMode &&
      FBitmap == src->FBitmap)
    return;
  // A plain colour copied onto a plain colour keeps the native brush and
  // only recolours it: the canvas takes every element's fill this way.
  const bool recolour = FHandle && FKind == bkSolid && src->FKind == bkSolid && !src->FGradient;
  if (src->FGradient) {
    Gradient().Assign(*src->FGradient);
  } else {
    // The source's gradient is still the default one: this one becomes the
    // same, without being made.
    FGradient.reset();
    FStop0 = src->FStop0;
    FStop1 = src->FStop1;
    FollowStops(FStop0, FStop1, true, true);
  }
  FColor = src->FColor;
  FMatrix = src->FMatrix;
  FHatchStyle = src->FHatchStyle;
  FBackColor = src->FBackColor;
  FWrapMode = src->FWrapMode;
  if (!recolour) FreeHandle();
  FBitmap = src->FBitmap;
  SetKind(src->FKind);
  FWrapMode = src->FWrapMode;  // as the source had it, whatever the kind forced
  if (recolour)
    Update();
  else
    FreeHandle();
}

void TAMGPBrush::Assign(const TBrush& Source) {
  FColor = ColorToGPColor(Source.Color);
  FKind = BrushStyleToGPBrush(Source.Style, FHatchStyle);
  FreeHandle();
}

}  // namespace mevane
