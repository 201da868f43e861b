/*
 * Keeps one set of colour settings for each adjustment type plus a shared wrap mode, and mirrors
 * them into a native GDI+ image-attributes object. The setters write FRec first, push to the
 * native object if FHandle is set, and call DoChange last, so listeners run after the push. Access
 * by type goes through Adjust, which rejects an index that is too large before anything is stored
 * or sent. Assign replays a whole record into a newly created native object.
 */
#include "graphics/gdiplus/gpimageattributes.h"

namespace mevane {

TAMGPImageAttributes::TAMGPImageAttributes() : TAMGPGraphicsObject(nullptr) {
  // Reset runs while FHandle is still null, so it fills only the record; the native object is made
  // after it.
  Reset();
  GetHandle();
}

// The native object has to go here: once the base destructor runs, a virtual call no longer
// reaches this class's FreeHandle.
TAMGPImageAttributes::~TAMGPImageAttributes() { TAMGPImageAttributes::FreeHandle(); }

void* TAMGPImageAttributes::GetHandle() {
  if (!FHandle) {
    GpImageAttributes* attributes = nullptr;
    // The pointer lands in a local first, so FHandle is set only after the status has been
    // checked.
    CheckGPStatus(GdipCreateImageAttributes(&attributes));
    FHandle = attributes;
  }
  return FHandle;
}

void TAMGPImageAttributes::FreeHandle() {
  if (FHandle) {
    GdipDisposeImageAttributes(static_cast<GpImageAttributes*>(FHandle));
    FHandle = nullptr;
  }
  TAMGPGraphicsObject::FreeHandle();
}

void TAMGPImageAttributes::Assign(const TAMGPGraphicsObject& Source) {
  if (&Source == this) return;
  const auto* src = dynamic_cast<const TAMGPImageAttributes*>(&Source);
  if (!src) AssignError(Source);
  // A fresh native object filled from the copied record.
  FreeHandle();
  FRec = src->FRec;
  GpImageAttributes* native = NativeAttributes();
  for (int i = 0; i < ColorAdjustTypeCount; ++i) {
    const auto type = static_cast<TGPColorAdjustType>(i);
    const TAMGPImageAttributesAdjustTypeRec& a = Adjust(type);
    // Only what differs from a reset: a colour key, threshold or channel
    // switched on with its reset values would change every drawing.
    const TAMGPImageAttributesAdjustTypeRec reset;
    // Both matrices are compared with the identity, not with reset, because Reset stores the
    // identities in a separate step after value-initialising the record.
    if (!(a.ColorMatrix == IdentityColorMatrix()) || !(a.GrayScaleMatrix == IdentityColorMatrix()) ||
        a.ColorMatrixFlag != cmfDefault)
      PushColorMatrix(type);
    if (a.ColorKey.LowColor != reset.ColorKey.LowColor || a.ColorKey.HighColor != reset.ColorKey.HighColor)
      CheckGPStatus(GdipSetImageAttributesColorKeys(native, i, 1, a.ColorKey.LowColor, a.ColorKey.HighColor));
    // A gamma that is stored but disabled stays in the record only; SetGammasEnabled sends it when
    // it is switched on.
    if (a.GammaEnabled) CheckGPStatus(GdipSetImageAttributesGamma(native, i, 1, a.Gamma));
    if (a.Threshold != reset.Threshold) CheckGPStatus(GdipSetImageAttributesThreshold(native, i, 1, a.Threshold));
    if (a.ColorChannel != reset.ColorChannel)
      CheckGPStatus(GdipSetImageAttributesOutputChannel(native, i, 1, a.ColorChannel));
    if (a.RemapTable && !a.RemapTable->empty())
      CheckGPStatus(GdipSetImageAttributesRemapTable(native, i, 1, static_cast<unsigned>(a.RemapTable->size()),
                                                     reinterpret_cast<const GpColorMap*>(a.RemapTable->data())));
    if (!a.Enabled) CheckGPStatus(GdipSetImageAttributesNoOp(native, i, 1));
  }
  PushWrapMode();
  // The push helpers do not notify, so listeners get a single call for the whole copy.
  DoChange();
}

const TAMGPImageAttributesAdjustTypeRec& TAMGPImageAttributes::Adjust(TGPColorAdjustType Index) const {
  // ColorAdjustTypeCount itself is already out of range; the last valid index is one below it.
  if (Index >= ColorAdjustTypeCount) throw EArgumentOutOfRangeException();
  return FRec.Adjustments[Index];
}

TAMGPImageAttributesAdjustTypeRec& TAMGPImageAttributes::Adjust(TGPColorAdjustType Index) {
  if (Index >= ColorAdjustTypeCount) throw EArgumentOutOfRangeException();
  return FRec.Adjustments[Index];
}

// Puts one adjustment type back to its defaults; the other types and the wrap mode keep their
// values. Without a native object only the record changes.
void TAMGPImageAttributes::Reset(TGPColorAdjustType Index) {
  TAMGPImageAttributesAdjustTypeRec& a = Adjust(Index);
  a = TAMGPImageAttributesAdjustTypeRec{};
  a.ColorMatrix = IdentityColorMatrix();
  a.GrayScaleMatrix = IdentityColorMatrix();
  if (FHandle) CheckGPStatus(GdipResetImageAttributes(static_cast<GpImageAttributes*>(FHandle), Index));
}

void TAMGPImageAttributes::Reset() {
  for (int i = 0; i < ColorAdjustTypeCount; ++i) Reset(static_cast<TGPColorAdjustType>(i));
  FRec.WrapModeClamp = false;
  FRec.WrapModeColor = 0xFF000000;
  FRec.WrapMode = wmClamp;
}

void TAMGPImageAttributes::PushWrapMode() {
  // GDI+ takes the mode, the colour and the clamp flag in one call, so changing one of them
  // resends the other two from the record.
  if (FHandle)
    CheckGPStatus(GdipSetImageAttributesWrapMode(static_cast<GpImageAttributes*>(FHandle), FRec.WrapMode,
                                                 FRec.WrapModeColor, FRec.WrapModeClamp ? 1 : 0));
}

void TAMGPImageAttributes::SetWrapMode(TGPWrapMode Value) {
  // An unchanged value returns early, with no native call and no notification; the setters that
  // take an Index have no such test.
  if (Value == FRec.WrapMode) return;
  FRec.WrapMode = Value;
  PushWrapMode();
  DoChange();
}

void TAMGPImageAttributes::SetWrapModeClamp(bool Value) {
  if (Value == FRec.WrapModeClamp) return;
  FRec.WrapModeClamp = Value;
  PushWrapMode();
  DoChange();
}

void TAMGPImageAttributes::SetWrapModeColor(TAMGPColor Value) {
  if (Value == FRec.WrapModeColor) return;
  FRec.WrapModeColor = Value;
  PushWrapMode();
  DoChange();
}

void TAMGPImageAttributes::SetEnabled(TGPColorAdjustType Index, bool Value) {
  Adjust(Index).Enabled = Value;
  // Enabled means the adjustments apply, as after Reset; GDI+'s switch
  // turns them off when set.
  if (FHandle)
    CheckGPStatus(GdipSetImageAttributesNoOp(static_cast<GpImageAttributes*>(FHandle), Index, Value ? 0 : 1));
  DoChange();
}

// One native call carries both matrices and the flag, so a change to either matrix resends the
// other as recorded. The casts need TAMGPColorMatrix to have the memory layout of GpColorMatrix.
void TAMGPImageAttributes::PushColorMatrix(TGPColorAdjustType Index) {
  if (!FHandle) return;
  const TAMGPImageAttributesAdjustTypeRec& a = Adjust(Index);
  CheckGPStatus(GdipSetImageAttributesColorMatrix(
      static_cast<GpImageAttributes*>(FHandle), Index, 1, reinterpret_cast<const GpColorMatrix*>(&a.ColorMatrix),
      reinterpret_cast<const GpColorMatrix*>(&a.GrayScaleMatrix), a.ColorMatrixFlag));
}

void TAMGPImageAttributes::SetColorAdjustments(TGPColorAdjustType Index, const TAMGPColorMatrix& Value) {
  Adjust(Index).ColorMatrix = Value;
  PushColorMatrix(Index);
  DoChange();
}

void TAMGPImageAttributes::SetGrayScaleAdjustments(TGPColorAdjustType Index, const TAMGPColorMatrix& Value) {
  Adjust(Index).GrayScaleMatrix = Value;
  PushColorMatrix(Index);
  DoChange();
}

void TAMGPImageAttributes::SetColorKeys(TGPColorAdjustType Index, const TAMGPColorKey& Value) {
  Adjust(Index).ColorKey = Value;
  if (FHandle)
    CheckGPStatus(GdipSetImageAttributesColorKeys(static_cast<GpImageAttributes*>(FHandle), Index, 1, Value.LowColor,
                                                  Value.HighColor));
  DoChange();
}

void TAMGPImageAttributes::SetGammas(TGPColorAdjustType Index, float Value) {
  TAMGPImageAttributesAdjustTypeRec& a = Adjust(Index);
  a.Gamma = Value;
  if (FHandle)
    CheckGPStatus(
        GdipSetImageAttributesGamma(static_cast<GpImageAttributes*>(FHandle), Index, a.GammaEnabled ? 1 : 0, a.Gamma));
  DoChange();
}

void TAMGPImageAttributes::SetGammasEnabled(TGPColorAdjustType Index, bool Value) {
  TAMGPImageAttributesAdjustTypeRec& a = Adjust(Index);
  a.GammaEnabled = Value;
  if (FHandle)
    CheckGPStatus(GdipSetImageAttributesGamma(static_cast<GpImageAttributes*>(FHandle), Index, Value ? 1 : 0, a.Gamma));
  DoChange();
}

// The 1 passed below switches the threshold on whatever Value is, as there is no separate flag
// like GammaEnabled; Reset(Index) clears it again.
void TAMGPImageAttributes::SetThresholds(TGPColorAdjustType Index, float Value) {
  Adjust(Index).Threshold = Value;
  if (FHandle)
    CheckGPStatus(GdipSetImageAttributesThreshold(static_cast<GpImageAttributes*>(FHandle), Index, 1, Value));
  DoChange();
}

void TAMGPImageAttributes::SetColorChannels(TGPColorAdjustType Index, TAMGPColorChannelFlag Value) {
  Adjust(Index).ColorChannel = Value;
  if (FHandle)
    CheckGPStatus(GdipSetImageAttributesOutputChannel(static_cast<GpImageAttributes*>(FHandle), Index, 1, Value));
  DoChange();
}

void TAMGPImageAttributes::SetColorProfiles(TGPColorAdjustType Index, const std::u16string& Value) {
  Adjust(Index).ColorProfile = Value;
  // The library has no colour profiles: it answers OutOfMemory for any
  // name. The name is kept; drawing goes on without a profile.
  if (FHandle) {
    const GpStatus status = GdipSetImageAttributesOutputChannelColorProfile(static_cast<GpImageAttributes*>(FHandle),
                                                                            Index, 1, Value.c_str());
    if (status != OutOfMemory) CheckGPStatus(status);
  }
  DoChange();
}

void TAMGPImageAttributes::SetRemapTable(TGPColorAdjustType Index, std::shared_ptr<const TAMGPColorMaps> Value) {
  // Value is copied, not moved, because the lines below still read it. The record then shares
  // ownership, so the table lives on after the caller drops its pointer.
  Adjust(Index).RemapTable = Value;
  if (FHandle && Value)
    CheckGPStatus(GdipSetImageAttributesRemapTable(static_cast<GpImageAttributes*>(FHandle), Index, 1,
                                                   static_cast<unsigned>(Value->size()),
                                                   reinterpret_cast<const GpColorMap*>(Value->data())));
  DoChange();
}

}  // namespace mevane
