#include "graphics/gdiplus/gpstringformat.h"

namespace mevane {

TAMGPStringFormat::TAMGPStringFormat(IGPObjectOwner* AOwner) : TAMGPGraphicsObject(AOwner) {
  FRec.Trimming = stCharacter;
}

TAMGPStringFormat::~TAMGPStringFormat() { TAMGPStringFormat::FreeHandle(); }

void* TAMGPStringFormat::GetHandle() {
  if (!FHandle) {
    // The generic default is one shared object: work on a copy of it.
    GpStringFormat* shared = nullptr;
    CheckGPStatus(GdipStringFormatGetGenericDefault(&shared));
    GpStringFormat* own = nullptr;
    if (shared) CheckGPStatus(GdipCloneStringFormat(shared, &own));
    FHandle = own;
    Update();
  }
  return FHandle;
}

void TAMGPStringFormat::FreeHandle() {
  if (FHandle) {
    GdipDeleteStringFormat(static_cast<GpStringFormat*>(FHandle));
    FHandle = nullptr;
  }
  TAMGPGraphicsObject::FreeHandle();
}

void TAMGPStringFormat::Update() {
  if (!FHandle) return;
  auto* f = static_cast<GpStringFormat*>(FHandle);
  CheckGPStatus(GdipSetStringFormatMeasurableCharacterRanges(f, static_cast<int>(FRec.MeasurableCharacterRanges.size()),
                                                             FRec.MeasurableCharacterRanges.data()));
  CheckGPStatus(GdipSetStringFormatTabStops(f, FRec.FirstTabOffset, static_cast<int>(FRec.TabStops.size()),
                                            FRec.TabStops.data()));
  CheckGPStatus(GdipSetStringFormatAlign(f, FRec.Align));
  CheckGPStatus(GdipSetStringFormatDigitSubstitution(f, FRec.DigitSubstitutionLanguage, FRec.DigitSubstitutionMethod));
  CheckGPStatus(GdipSetStringFormatFlags(f, GetFlagMask(FRec.Flags)));
  CheckGPStatus(GdipSetStringFormatHotkeyPrefix(f, FRec.HotkeyPrefix));
  CheckGPStatus(GdipSetStringFormatLineAlign(f, FRec.LineAlign));
  CheckGPStatus(GdipSetStringFormatTrimming(f, FRec.Trimming));
}

void TAMGPStringFormat::Assign(const TAMGPGraphicsObject& Source) {
  const auto* src = dynamic_cast<const TAMGPStringFormat*>(&Source);
  if (!src) AssignError(Source);
  CopyStringFormatRec(FRec, src->FRec);
  FreeHandle();
  DoChange();
}

void TAMGPStringFormat::Assign(const GpStringFormat* Source) { ReadStringFormatRec(Source, FRec); }

void TAMGPStringFormat::SetFlags(const TGPStringFormatFlags& Value) {
  if (Value == FRec.Flags) return;
  FRec.Flags = Value;
  if (FHandle) CheckGPStatus(GdipSetStringFormatFlags(static_cast<GpStringFormat*>(FHandle), GetFlagMask(Value)));
  DoChange();
}

void TAMGPStringFormat::SetAlign(TGPStringAlignment Value) {
  if (Value == FRec.Align) return;
  FRec.Align = Value;
  if (FHandle) CheckGPStatus(GdipSetStringFormatAlign(static_cast<GpStringFormat*>(FHandle), Value));
  DoChange();
}

void TAMGPStringFormat::SetLineAlign(TGPStringAlignment Value) {
  if (Value == FRec.LineAlign) return;
  FRec.LineAlign = Value;
  if (FHandle) CheckGPStatus(GdipSetStringFormatLineAlign(static_cast<GpStringFormat*>(FHandle), Value));
  DoChange();
}

void TAMGPStringFormat::SetHotkeyPrefix(TGPHotkeyPrefix Value) {
  if (Value == FRec.HotkeyPrefix) return;
  FRec.HotkeyPrefix = Value;
  if (FHandle) CheckGPStatus(GdipSetStringFormatHotkeyPrefix(static_cast<GpStringFormat*>(FHandle), Value));
  DoChange();
}

void TAMGPStringFormat::SetTrimming(TGPStringTrimming Value) {
  if (Value == FRec.Trimming) return;
  FRec.Trimming = Value;
  if (FHandle) CheckGPStatus(GdipSetStringFormatTrimming(static_cast<GpStringFormat*>(FHandle), Value));
  DoChange();
}

void TAMGPStringFormat::PushDigitSubstitution() {
  if (FHandle)
    CheckGPStatus(GdipSetStringFormatDigitSubstitution(static_cast<GpStringFormat*>(FHandle),
                                                       FRec.DigitSubstitutionLanguage, FRec.DigitSubstitutionMethod));
}

void TAMGPStringFormat::SetDigitSubstitutionLanguage(std::uint16_t Value) {
  if (Value == FRec.DigitSubstitutionLanguage) return;
  FRec.DigitSubstitutionLanguage = Value;
  PushDigitSubstitution();
  DoChange();
}

void TAMGPStringFormat::SetDigitSubstitutionMethod(TGPStringDigitSubstitute Value) {
  if (Value == FRec.DigitSubstitutionMethod) return;
  FRec.DigitSubstitutionMethod = Value;
  PushDigitSubstitution();
  DoChange();
}

void TAMGPStringFormat::SetFirstTabOffset(float Value) {
  if (Value == FRec.FirstTabOffset) return;
  FRec.FirstTabOffset = Value;
  FreeHandle();
  DoChange();
}

TAMGPStringFormat& TAMGPStringFormat::AddTabStop(float aTabStop) {
  FRec.TabStops.push_back(aTabStop);
  FreeHandle();
  DoChange();
  return *this;
}

void TAMGPStringFormat::ClearTabStops() {
  if (FRec.TabStops.empty()) return;
  FRec.TabStops.clear();
  FreeHandle();
  DoChange();
}

void TAMGPStringFormat::DeleteTabStop(int Index) {
  if (Index < 0 || Index >= TabStopCount()) throw EArgumentOutOfRangeException();
  FRec.TabStops.erase(FRec.TabStops.begin() + Index);
  FreeHandle();
  DoChange();
}

TAMGPStringFormat& TAMGPStringFormat::AddMeasurableCharacterRange(const TCharacterRange& aRange) {
  FRec.MeasurableCharacterRanges.push_back(aRange);
  FreeHandle();
  DoChange();
  return *this;
}

void TAMGPStringFormat::ClearMeasurableCharacterRanges() {
  if (FRec.MeasurableCharacterRanges.empty()) return;
  FRec.MeasurableCharacterRanges.clear();
  FreeHandle();
  DoChange();
}

void TAMGPStringFormat::DeleteMeasurableCharacterRange(int Index) {
  if (Index < 0 || Index >= MeasurableCharacterRangeCount()) throw EArgumentOutOfRangeException();
  FRec.MeasurableCharacterRanges.erase(FRec.MeasurableCharacterRanges.begin() + Index);
  FreeHandle();
  DoChange();
}

}  // namespace mevane
