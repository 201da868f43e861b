#pragma once
// TAMGPImageAttributes: the colour adjustments GDI+ applies when an image is
// drawn (colour and grey matrices, colour keys, gamma, threshold, output
// channel, remap table), one set per colour-adjust type, plus one wrap mode.
// The settings live in a record, the authority the getters read; writers
// also push them into the native object, which exists from construction on.

#include "graphics/gdiplus/gpobject.h"

namespace mevane {

class TAMGPImageAttributes : public TAMGPGraphicsObject {
 public:
  TAMGPImageAttributes();
  ~TAMGPImageAttributes() override;
  const char* ClassName() const override { return "TAMGPImageAttributes"; }

  void* GetHandle() override;
  GpImageAttributes* NativeAttributes() { return static_cast<GpImageAttributes*>(GetHandle()); }
  void FreeHandle() override;
  void Assign(const TAMGPGraphicsObject& Source) override;

  void Reset(TGPColorAdjustType Index);
  void Reset();

  const TAMGPImageAttributesRec& Rec() const { return FRec; }
  TGPWrapMode WrapMode() const { return FRec.WrapMode; }
  void SetWrapMode(TGPWrapMode Value);
  bool WrapModeClamp() const { return FRec.WrapModeClamp; }
  void SetWrapModeClamp(bool Value);
  TAMGPColor WrapModeColor() const { return FRec.WrapModeColor; }
  void SetWrapModeColor(TAMGPColor Value);

  bool Enabled(TGPColorAdjustType Index) const { return Adjust(Index).Enabled; }
  void SetEnabled(TGPColorAdjustType Index, bool Value);
  TAMGPColorMatrix ColorAdjustments(TGPColorAdjustType Index) const { return Adjust(Index).ColorMatrix; }
  void SetColorAdjustments(TGPColorAdjustType Index, const TAMGPColorMatrix& Value);
  TAMGPColorMatrix GrayScaleAdjustments(TGPColorAdjustType Index) const { return Adjust(Index).GrayScaleMatrix; }
  void SetGrayScaleAdjustments(TGPColorAdjustType Index, const TAMGPColorMatrix& Value);
  TAMGPColorKey ColorKeys(TGPColorAdjustType Index) const { return Adjust(Index).ColorKey; }
  void SetColorKeys(TGPColorAdjustType Index, const TAMGPColorKey& Value);
  float Gammas(TGPColorAdjustType Index) const { return Adjust(Index).Gamma; }
  void SetGammas(TGPColorAdjustType Index, float Value);
  bool GammasEnabled(TGPColorAdjustType Index) const { return Adjust(Index).GammaEnabled; }
  void SetGammasEnabled(TGPColorAdjustType Index, bool Value);
  float Thresholds(TGPColorAdjustType Index) const { return Adjust(Index).Threshold; }
  void SetThresholds(TGPColorAdjustType Index, float Value);
  TAMGPColorChannelFlag ColorChannels(TGPColorAdjustType Index) const { return Adjust(Index).ColorChannel; }
  void SetColorChannels(TGPColorAdjustType Index, TAMGPColorChannelFlag Value);
  std::u16string ColorProfiles(TGPColorAdjustType Index) const { return Adjust(Index).ColorProfile; }
  void SetColorProfiles(TGPColorAdjustType Index, const std::u16string& Value);
  // The table is shared with the caller, not copied.
  std::shared_ptr<const TAMGPColorMaps> RemapTable(TGPColorAdjustType Index) const { return Adjust(Index).RemapTable; }
  void SetRemapTable(TGPColorAdjustType Index, std::shared_ptr<const TAMGPColorMaps> Value);

 protected:
  std::unique_ptr<TAMGPGraphicsObject> NewInstance(IGPObjectOwner*) const override {
    return std::make_unique<TAMGPImageAttributes>();
  }

 private:
  const TAMGPImageAttributesAdjustTypeRec& Adjust(TGPColorAdjustType Index) const;
  TAMGPImageAttributesAdjustTypeRec& Adjust(TGPColorAdjustType Index);
  void PushColorMatrix(TGPColorAdjustType Index);
  void PushWrapMode();

  TAMGPImageAttributesRec FRec;
};

}  // namespace mevane
