#include "graphics/gdiplus/gppen.h"

#include <cmath>

namespace mevane {

TAMGPPen::TAMGPPen(IGPObjectOwner* AOwner) : TAMGPGraphicsObject(AOwner) {}

TAMGPPen::TAMGPPen(IGPObjectOwner* aOwner, TGPBrushKind ADefaultKind, TAMGPColor ADefaultColor) : TAMGPPen(aOwner) {
  FKind = ADefaultKind;
  FColor = ADefaultColor;
}

TAMGPPen::~TAMGPPen() {
  TAMGPPen::FreeHandle();
  FBrush.reset();
}

TAMGPBrush& TAMGPPen::Brush() {
  if (!FBrush) {
    FBrush = TAMGPGraphicsObject::CreateChild<TAMGPBrush>(Owner());
    FBrush->OnChange = [this](TAMGPGraphicsObject* Sender) { BrushChanged(Sender); };
  }
  return *FBrush;
}

void TAMGPPen::DetachOwner(IGPObjectOwner* Canvas) {
  if (FBrush) FBrush->DetachOwner(Canvas);
  TAMGPGraphicsObject::DetachOwner(Canvas);
}

void TAMGPPen::PushDashOffset() {
  // The offset is in pen widths, like the dash lengths; the library scales
  // the lengths by the width (by one pixel for pens thinner than that) but
  // takes the offset as a plain distance.
  const float unit = FThickness >= 1 ? FThickness : 1.0f;
  CheckGPStatus(GdipSetPenDashOffset(LivePen(), FDashOffset * unit));
}

void TAMGPPen::DeleteNativePen() {
  if (FHandle) {
    GdipDeletePen(LivePen());
    FHandle = nullptr;
  }
}

void TAMGPPen::FreeHandle() {
  DeleteNativePen();
  if (FBrush) FBrush->FreeHandle();
  TAMGPGraphicsObject::FreeHandle();
}

void* TAMGPPen::GetHandle() {
  if (!FHandle) {
    GpPen* pen = nullptr;
    if (FKind == bkSolid) {
      CheckGPStatus(GdipCreatePen1(FColor, FThickness, uWorld, &pen));
    } else if (FKind != bkNone) {
      Brush().SetKind(FKind);
      CheckGPStatus(GdipCreatePen2(Brush().NativeBrush(), FThickness, uWorld, &pen));
    }
    FHandle = pen;
    Update();
  }
  return FHandle;
}

void TAMGPPen::Update() {
  GpPen* pen = LivePen();
  if (!pen) return;
  {
    const TGPMatrixHandle matrix = MatrixToGPMatrix(FMatrix);
    CheckGPStatus(GdipSetPenTransform(pen, matrix.get()));
  }
  CheckGPStatus(GdipSetPenMode(pen, FAlignment));
  CheckGPStatus(GdipSetPenDashCap197819(pen, FDashCap));
  CheckGPStatus(GdipSetPenDashStyle(pen, FDash));
  CheckGPStatus(GdipSetPenLineJoin(pen, FJoin));
  CheckGPStatus(GdipSetPenStartCap(pen, FStartCap));
  CheckGPStatus(GdipSetPenEndCap(pen, FEndCap));
  CheckGPStatus(GdipSetPenMiterLimit(pen, FMiterLimit));
  if (!FCompoundArray.empty())
    CheckGPStatus(GdipSetPenCompoundArray(pen, FCompoundArray.data(), static_cast<int>(FCompoundArray.size())));
  if (!FDashArray.empty())
    CheckGPStatus(GdipSetPenDashArray(pen, FDashArray.data(), static_cast<int>(FDashArray.size())));
  PushDashOffset();
  if (FKind == bkSolid) CheckGPStatus(GdipSetPenColor(pen, FColor));
  if (FBrush) FBrush->Update();
}

TAMGPGraphicsObject* TAMGPPen::Prepare(const TRectF& aRect, float Opacity) {
  if (Opacity < 1 || std::isnan(Opacity)) {
    // The pen's own colour only: the brush scales its colours itself, once.
    FColor = ScaleAlpha(FColor, Opacity);
    if (FHandle && FKind == bkSolid) CheckGPStatus(GdipSetPenColor(LivePen(), FColor));
    DoChange();
  }
  if (FBrush) {
    FBrush->Prepare(aRect, Opacity);
    // The native pen holds a copy of the brush it was made with: a pen
    // that draws with the brush is made again from the prepared one.
    if (FKind != bkSolid && FKind != bkNone) DeleteNativePen();
  }
  return this;
}

void TAMGPPen::SetColor(TAMGPColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  if (FHandle && FKind == bkSolid) CheckGPStatus(GdipSetPenColor(LivePen(), FColor));
  if (FBrush) FBrush->SetColor(Value);
  DoChange();
}

void TAMGPPen::SetKind(TGPBrushKind Value) {
  if (Value == FKind) return;
  FKind = Value;
  if (FBrush) FBrush->SetKind(Value);
  FreeHandle();
  DoChange();
}

void TAMGPPen::SetThickness(float Value) {
  if (Value == FThickness) return;
  FThickness = Value;
  // Every live pen takes the width, whatever it draws with, and the dash
  // offset, which the library holds in units of the width.
  if (FHandle) {
    CheckGPStatus(GdipSetPenWidth(LivePen(), FThickness));
    PushDashOffset();
  }
  DoChange();
}

void TAMGPPen::SetJoin(TGPStrokeJoin Value) {
  if (Value == FJoin) return;
  FJoin = Value;
  if (FHandle) CheckGPStatus(GdipSetPenLineJoin(LivePen(), FJoin));
  DoChange();
}

void TAMGPPen::SetDash(TGPStrokeDash Value) {
  if (Value == FDash) return;
  FDash = Value;
  if (FHandle) CheckGPStatus(GdipSetPenDashStyle(LivePen(), FDash));
  DoChange();
}

void TAMGPPen::SetAlignment(TGPPenAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  if (FHandle) CheckGPStatus(GdipSetPenMode(LivePen(), FAlignment));
  DoChange();
}

void TAMGPPen::SetMiterLimit(float Value) {
  if (Value == FMiterLimit) return;
  FMiterLimit = Value < 1 ? 1.0f : Value;
  if (FHandle) CheckGPStatus(GdipSetPenMiterLimit(LivePen(), FMiterLimit));
  DoChange();
}

void TAMGPPen::SetDashOffset(float Value) {
  if (Value == FDashOffset) return;
  FDashOffset = Value;
  if (FHandle) PushDashOffset();
  DoChange();
}

void TAMGPPen::SetStartCap(std::uint8_t Value) {
  if (Value == FStartCap) return;
  FStartCap = Value;
  if (FHandle) CheckGPStatus(GdipSetPenStartCap(LivePen(), FStartCap));
  DoChange();
}

void TAMGPPen::SetEndCap(std::uint8_t Value) {
  if (Value == FEndCap) return;
  FEndCap = Value;
  if (FHandle) CheckGPStatus(GdipSetPenEndCap(LivePen(), FEndCap));
  DoChange();
}

void TAMGPPen::SetDashCap(std::uint8_t Value) {
  if (Value == FDashCap) return;
  FDashCap = Value;
  if (FHandle) CheckGPStatus(GdipSetPenDashCap197819(LivePen(), FDashCap));
  DoChange();
}

void TAMGPPen::SetDashArray(const TGPDashArray& Value) {
  FDashArray = Value;  // a copy of its own
  if (FHandle && !FDashArray.empty())
    CheckGPStatus(GdipSetPenDashArray(LivePen(), FDashArray.data(), static_cast<int>(FDashArray.size())));
  DoChange();
}

void TAMGPPen::SetCompoundArray(const TGPDashArray& Value) {
  const auto invalid = [] { return EGDIPException(std::string("Invalid number of elements for pen compound array.")); };
  if (Value.size() < 2 || Value.size() % 2 != 0) throw invalid();
  for (std::size_t i = 0; i + 1 < Value.size(); ++i)
    if (Value[i] > Value[i + 1]) throw invalid();
  FCompoundArray = Value;
  CheckGPStatus(GdipSetPenCompoundArray(NativePen(), FCompoundArray.data(), static_cast<int>(FCompoundArray.size())));
  DoChange();
}

void TAMGPPen::SetMatrix(const TMatrix& Value) {
  FMatrix = Value;
  if (FHandle) {
    const TGPMatrixHandle matrix = MatrixToGPMatrix(FMatrix);
    CheckGPStatus(GdipSetPenTransform(LivePen(), matrix.get()));
  }
}

void TAMGPPen::SetCustomDash(const TGPDashArray& Dash, float Offset) {
  for (float d : Dash)
    if (!(d > 0)) throw EGDIPException(std::string("Invalid dash pattern"));
  FDash = sdCustom;
  FDashArray = Dash;
  FDashOffset = Offset;
  if (FHandle) {
    if (!FDashArray.empty())
      CheckGPStatus(GdipSetPenDashArray(LivePen(), FDashArray.data(), static_cast<int>(FDashArray.size())));
    PushDashOffset();
  }
  DoChange();
}

void TAMGPPen::Assign(const TAMGPGraphicsObject& Source) {
  if (&Source == this) return;
  const auto* src = GraphicsObjectAs<TAMGPPen>(Source);
  if (!src) AssignError(Source);
  FKind = src->FKind;
  FColor = src->FColor;
  FThickness = src->FThickness;
  FMatrix = src->FMatrix;
  FStartCap = src->FStartCap;
  FJoin = src->FJoin;
  FDashCap = src->FDashCap;
  FDash = src->FDash;
  FAlignment = src->FAlignment;
  FEndCap = src->FEndCap;
  FMiterLimit = src->FMiterLimit;
  FDashOffset = src->FDashOffset;
  FDashArray = src->FDashArray;
  FCompoundArray = src->FCompoundArray;
  if (src->FBrush) Brush().Assign(*src->FBrush);
  FreeHandle();
}

void TAMGPPen::Assign(const TPen& Source) {
  FColor = ColorToGPColor(Source.Color);
  FKind = PenStyleToGPDash(Source.Style, FDash) ? bkSolid : bkNone;
  FThickness = static_cast<float>(Source.Width);
  FreeHandle();
}

}  // namespace mevane
