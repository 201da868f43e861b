#pragma once
// TAMGPPen: the stroke of the vector graphics layer, one native GDI+ pen
// with width, colour or brush, joins, caps, dashes, compound lines and a
// transform. A solid pen draws with its colour; every other kind draws with
// the pen's own brush, which is how gradient and texture strokes are made.

#include <memory>

#include "graphics/gdiplus/gpbrush.h"
#include "graphics/gdiplus/gpobject.h"

namespace mevane {

class TAMGPPen : public TAMGPGraphicsObject {
 public:
  explicit TAMGPPen(IGPObjectOwner* AOwner);
  TAMGPPen(IGPObjectOwner* aOwner, TGPBrushKind ADefaultKind, TAMGPColor ADefaultColor);
  ~TAMGPPen() override;
  const char* ClassName() const override { return "TAMGPPen"; }

  void* GetHandle() override;
  GpPen* NativePen() { return static_cast<GpPen*>(GetHandle()); }
  void FreeHandle() override;
  void Update() override;
  void DetachOwner(IGPObjectOwner* Canvas) override;
  void Assign(const TAMGPGraphicsObject& Source) override;
  // From a class-library pen: colour, visibility, dash style and width.
  void Assign(const TPen& Source);
  TAMGPGraphicsObject* Prepare(const TRectF& aRect, float Opacity) override;

  // The brush of non-solid pens, made on first use.
  TAMGPBrush& Brush();
  bool HasBrush() const { return FBrush != nullptr; }
  void SetBrush(const TAMGPBrush& Value) { Brush().Assign(Value); }

  TAMGPColor Color() const { return FColor; }
  void SetColor(TAMGPColor Value);
  TGPBrushKind Kind() const { return FKind; }
  void SetKind(TGPBrushKind Value);
  float Thickness() const { return FThickness; }
  void SetThickness(float Value);
  TGPStrokeJoin Join() const { return FJoin; }
  void SetJoin(TGPStrokeJoin Value);
  TGPStrokeDash Dash() const { return FDash; }
  void SetDash(TGPStrokeDash Value);
  TGPPenAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TGPPenAlignment Value);
  float MiterLimit() const { return FMiterLimit; }
  void SetMiterLimit(float Value);
  // The shift of the dash pattern along the line, in pen widths.
  float DashOffset() const { return FDashOffset; }
  void SetDashOffset(float Value);
  std::uint8_t StartCap() const { return FStartCap; }
  void SetStartCap(std::uint8_t Value);
  std::uint8_t EndCap() const { return FEndCap; }
  void SetEndCap(std::uint8_t Value);
  std::uint8_t DashCap() const { return FDashCap; }
  void SetDashCap(std::uint8_t Value);
  const TGPDashArray& DashArray() const { return FDashArray; }
  void SetDashArray(const TGPDashArray& Value);
  const TGPDashArray& CompoundArray() const { return FCompoundArray; }
  // Pairs of ascending fractions; anything else raises.
  void SetCompoundArray(const TGPDashArray& Value);
  const TMatrix& Matrix() const { return FMatrix; }
  void SetMatrix(const TMatrix& Value);
  // A custom dash pattern (lengths in pen widths, all above 0) and offset.
  void SetCustomDash(const TGPDashArray& Dash, float Offset);

 protected:
  std::unique_ptr<TAMGPGraphicsObject> NewInstance(IGPObjectOwner* AOwner) const override {
    return std::make_unique<TAMGPPen>(AOwner);
  }
  void BrushChanged(TAMGPGraphicsObject*) { DoChange(); }

 private:
  GpPen* LivePen() const { return static_cast<GpPen*>(FHandle); }
  void DeleteNativePen();
  // Gives the live pen the dash offset in the library's units.
  void PushDashOffset();

  float FThickness = 0;
  TGPBrushKind FKind = bkSolid;
  TAMGPColor FColor = 0xFF000000;
  TMatrix FMatrix;
  std::uint8_t FStartCap = 0;
  TGPStrokeJoin FJoin = sjMiter;
  std::uint8_t FDashCap = 0;
  TGPStrokeDash FDash = sdSolid;
  TGPPenAlignment FAlignment = paCenter;
  std::uint8_t FEndCap = 0;
  float FMiterLimit = 10.0f;
  TGPDashArray FDashArray;
  float FDashOffset = 0;
  TGPDashArray FCompoundArray;

 protected:
  std::unique_ptr<TAMGPBrush> FBrush;
};

}  // namespace mevane
