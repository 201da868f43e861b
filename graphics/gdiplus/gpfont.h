#pragma once
// TAMGPFont: a font (family name, em size, style, unit) whose text colour is
// an owned brush. The native family and font are made together on first use;
// a family the system does not have falls back to the generic sans-serif
// family (fontconfig always answers some family, so the answer's name is
// compared with the one asked for).

#include <QString>
#include <memory>

#include "graphics/gdiplus/gpbrush.h"
#include "graphics/gdiplus/gpobject.h"

namespace mevane {

class TAMGPFont : public TAMGPGraphicsObject {
 public:
  explicit TAMGPFont(IGPObjectOwner* AOwner);
  ~TAMGPFont() override;
  const char* ClassName() const override { return "TAMGPFont"; }

  void* GetHandle() override;
  GpFont* NativeFont() { return static_cast<GpFont*>(GetHandle()); }
  void FreeHandle() override;
  void DetachOwner(IGPObjectOwner* Canvas) override;
  void Assign(const TAMGPGraphicsObject& Source) override;
  // From a class-library font: name, style, point size and quality.
  void Assign(const TFont& Source);
  // Style, size and unit of a native font; no event.
  void Assign(GpFont* Source);
  void AssignTo(TFont& Dest) const;
  TAMGPGraphicsObject* Prepare(const TRectF& aRect, float Opacity) override;

  static int GetFontStyle(const TFontStyles& aStyle);
  static TFontStyles GetFontStyle(int Value);

  TAMGPColor Color() const { return FBrush.Color(); }
  void SetColor(TAMGPColor Value) { FBrush.SetColor(Value); }
  TAMGPBrush& Brush() { return FBrush; }
  void SetBrush(const TAMGPBrush& Value) { FBrush.Assign(Value); }
  QString Name() const { return FName; }
  void SetName(const QString& Value);
  float Size() const { return FSize; }
  void SetSize(float Value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(const TFontStyles& Value);
  TGPUnit FontUnit() const { return FFontUnit; }
  void SetFontUnit(TGPUnit Value);
  TFontQuality Quality() const { return FQuality; }
  void SetQuality(TFontQuality Value);

  GpFontFamily* FontFamily();
  int CellAscent();
  int CellDescent();
  int EmHeight();
  int LineSpacing();
  // The line height on the owner canvas; 0 without owner.
  float Height();
  GpLOGFONTA GetLogFontA();
  GpLOGFONTW GetLogFontW();

 protected:
  std::unique_ptr<TAMGPGraphicsObject> NewInstance(IGPObjectOwner* AOwner) const override {
    return std::make_unique<TAMGPFont>(AOwner);
  }
  void BrushChanged(TAMGPGraphicsObject*) { DoChange(); }

 private:
  QString FName = QStringLiteral("Tahoma");
  TAMGPBrush FBrush;  // a member: every element of a document has a font
  TFontStyles FStyle;
  float FSize = 11;
  int FCellAscent = 0, FCellDescent = 0, FEmHeight = 0, FLineSpacing = 0;
  TGPUnit FFontUnit = uWorld;
  GpFontFamily* FFontFamily = nullptr;
  TFontQuality FQuality = fqDefault;
};

}  // namespace mevane
