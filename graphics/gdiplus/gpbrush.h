#pragma once
// TAMGPBrush: the fill of the vector graphics layer, one native GDI+ brush
// painting a solid colour, a linear or radial gradient, a texture or a hatch.
// Gradients are fitted to each shape's bounds by Prepare, which the canvas
// calls before painting.

#include <memory>

#include "graphics/gdiplus/gpgradient.h"
#include "graphics/gdiplus/gpimage.h"
#include "graphics/gdiplus/gpobject.h"

namespace mevane {

// A GDI+ preset blend: parallel colours and positions from 0 to 1.
struct TGPPresetBlend {
  TAMGPColors Colors;
  std::vector<float> Positions;
};

// The preset blend of a gradient's stops along the line from Start to Stop
// (fractions of the shape's bounds); Color stands in when there are no stops.
TGPPresetBlend BuildPresetBlend(const TAMGPGradientPoints& Stops, TAMGPColor Color, const TPointF& Start,
                                const TPointF& Stop);

class TAMGPBrush : public TAMGPGraphicsObject {
 public:
  explicit TAMGPBrush(IGPObjectOwner* aOwner);
  TAMGPBrush(IGPObjectOwner* aOwner, TGPBrushKind ADefaultKind, TAMGPColor ADefaultColor);
  ~TAMGPBrush() override;
  const char* ClassName() const override { return "TAMGPBrush"; }

  void* GetHandle() override;
  GpBrush* NativeBrush() { return static_cast<GpBrush*>(GetHandle()); }
  void FreeHandle() override;
  void Update() override;
  void DetachOwner(IGPObjectOwner* Canvas) override;
  void Assign(const TAMGPGraphicsObject& Source) override;
  // From a class-library brush: its colour and its style's kind and hatch.
  void Assign(const TBrush& Source);
  TAMGPGraphicsObject* Prepare(const TRectF& aRect, float Opacity) override;

  TAMGPColor Color() const { return FColor; }
  void SetColor(TAMGPColor Value);
  TAMGPColor BackColor() const { return FBackColor; }
  void SetBackColor(TAMGPColor Value);
  TGPBrushKind Kind() const { return FKind; }
  void SetKind(TGPBrushKind Value);
  TGPHatchStyle HatchStyle() const { return FHatchStyle; }
  void SetHatchStyle(TGPHatchStyle Value);
  TGPWrapMode WrapMode() const { return FWrapMode; }
  void SetWrapMode(TGPWrapMode Value);
  // Made on first use: most brushes never paint a gradient.
  TAMGPGradient& Gradient() const;
  void SetGradient(const TAMGPGradient& Value) { Gradient().Assign(Value); }
  const IAMGPImage& Bitmap() const { return FBitmap; }
  void SetBitmap(const IAMGPImage& Value);
  TRectF BitmapSrcRect() const { return FBitmapSrcRect; }
  void SetBitmapSrcRect(const TRectF& Value);
  const TMatrix& Matrix() const { return FMatrix; }
  void SetMatrix(const TMatrix& Value);
  // The colour a gradient has at the start of its blend: a radial one's
  // colour on its ellipse, with which the library also paints beyond it.
  TAMGPColor RadialRimColor() const;

 protected:
  std::unique_ptr<TAMGPGraphicsObject> NewInstance(IGPObjectOwner* AOwner) const override {
    return std::make_unique<TAMGPBrush>(AOwner);
  }
  void GradientChanged(TAMGPGradient* Sender);

 private:
  GpBrush* CreateLinear(const TPointF& Start, const TPointF& Stop, int Wrap);
  void RememberLineBase(GpBrush* Brush);
  // Pushes the base transform followed by the brush's matrix into a line
  // brush or a path gradient (Type: the library's brush type).
  void SetGradientTransform(GpBrush* Brush, int Type);
  TGPPresetBlend PresetBlend() const;
  // Colour, BackColor and the change event brought in line with stops 0
  // and 1, after the gradient changed.
  void FollowStops(TAMGPColor Stop0, TAMGPColor Stop1, bool HasStop0, bool HasStop1);
  // Sets a stop of the gradient not yet made, and follows it as a made one.
  void SetDefaultStop(TAMGPColor& Stop, TAMGPColor Value);

  IAMGPImage FBitmap;
  TAMGPColor FColor = 0xFFFFFFFF;
  TGPBrushKind FKind = bkSolid;
  TGPHatchStyle FHatchStyle = hsHorizontal;
  TAMGPColor FBackColor = 0xFF000000;
  TGPWrapMode FWrapMode = wmTile;
  // Made by Gradient(). Until then the gradient is the default one, with
  // its two stops' colours kept here (they mirror Color and BackColor).
  mutable std::unique_ptr<TAMGPGradient> FGradient;
  TAMGPColor FStop0 = 0xFF000000;
  TAMGPColor FStop1 = 0xFFFFFFFF;
  TMatrix FMatrix;
  // The transform under the brush's matrix: for a line brush the one the
  // library made it with (it holds the gradient's direction), for a radial
  // gradient the stretch of the library's circle onto the ellipse.
  TMatrix FGradientBase = IdentityMatrix;
  TRectF FBitmapSrcRect;
  // Set while Prepare scales the colours and stops itself.
  bool FPreparing = false;
};

// The alpha byte of C scaled by Opacity (limited to 0..1), truncated.
TAMGPColor ScaleAlpha(TAMGPColor C, float Opacity);

}  // namespace mevane
