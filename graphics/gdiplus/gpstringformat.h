#pragma once
// TAMGPStringFormat: the layout of text in a rectangle (alignment, wrapping
// flags, trimming, hotkey prefix, digit substitution, tab stops and the
// character ranges the canvas measures). The settings live in a record; the
// native format is a copy of GDI+'s generic default filled from it.

#include "graphics/gdiplus/gpobject.h"

namespace mevane {

class TAMGPStringFormat : public TAMGPGraphicsObject {
 public:
  explicit TAMGPStringFormat(IGPObjectOwner* AOwner);
  ~TAMGPStringFormat() override;
  const char* ClassName() const override { return "TAMGPStringFormat"; }

  void* GetHandle() override;
  GpStringFormat* NativeFormat() { return static_cast<GpStringFormat*>(GetHandle()); }
  void FreeHandle() override;
  void Update() override;
  void Assign(const TAMGPGraphicsObject& Source) override;
  // Reads the settings of a native string format (no event).
  void Assign(const GpStringFormat* Source);

  static int GetFlagMask(const TGPStringFormatFlags& Value) { return StringFormatFlagsToMask(Value); }
  static TGPStringFormatFlags GetFlags(int Value) { return MaskToStringFormatFlags(Value); }

  const TAMGPStringFormatRec& Rec() const { return FRec; }
  TGPStringFormatFlags Flags() const { return FRec.Flags; }
  void SetFlags(const TGPStringFormatFlags& Value);
  TGPStringAlignment Align() const { return FRec.Align; }
  void SetAlign(TGPStringAlignment Value);
  TGPStringAlignment LineAlign() const { return FRec.LineAlign; }
  void SetLineAlign(TGPStringAlignment Value);
  TGPHotkeyPrefix HotkeyPrefix() const { return FRec.HotkeyPrefix; }
  void SetHotkeyPrefix(TGPHotkeyPrefix Value);
  std::uint16_t DigitSubstitutionLanguage() const { return FRec.DigitSubstitutionLanguage; }
  void SetDigitSubstitutionLanguage(std::uint16_t Value);
  TGPStringDigitSubstitute DigitSubstitutionMethod() const { return FRec.DigitSubstitutionMethod; }
  void SetDigitSubstitutionMethod(TGPStringDigitSubstitute Value);
  TGPStringTrimming Trimming() const { return FRec.Trimming; }
  void SetTrimming(TGPStringTrimming Value);
  float FirstTabOffset() const { return FRec.FirstTabOffset; }
  void SetFirstTabOffset(float Value);

  int TabStopCount() const { return static_cast<int>(FRec.TabStops.size()); }
  float TabStop(int Index) const { return FRec.TabStops.at(static_cast<std::size_t>(Index)); }
  int MeasurableCharacterRangeCount() const { return static_cast<int>(FRec.MeasurableCharacterRanges.size()); }
  TCharacterRange MeasurableCharacterRange(int Index) const {
    return FRec.MeasurableCharacterRanges.at(static_cast<std::size_t>(Index));
  }

  virtual TAMGPStringFormat& AddTabStop(float aTabStop);
  virtual void ClearTabStops();
  virtual void DeleteTabStop(int Index);
  virtual TAMGPStringFormat& AddMeasurableCharacterRange(const TCharacterRange& aRange);
  virtual void ClearMeasurableCharacterRanges();
  virtual void DeleteMeasurableCharacterRange(int Index);

 protected:
  std::unique_ptr<TAMGPGraphicsObject> NewInstance(IGPObjectOwner* AOwner) const override {
    return std::make_unique<TAMGPStringFormat>(AOwner);
  }

 private:
  void PushDigitSubstitution();
  TAMGPStringFormatRec FRec;
};

}  // namespace mevane
