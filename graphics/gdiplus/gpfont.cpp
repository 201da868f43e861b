/*
 * Turns a font description (name, size, style, unit) into a native family and font, and caches the
 * family's design metrics when they are made. GetHandle is the one place that builds the pair, and
 * the metric and measuring methods go through it first. A setter that alters the description drops
 * the pair before raising the change event, so a listener that measures gets the new font. Colour
 * stays out of this: it lives in the brush, whose changes are passed on as the font's own.
 */
#include "graphics/gdiplus/gpfont.h"

#include "platform/core/rounding.h"

namespace mevane {

TAMGPFont::TAMGPFont(IGPObjectOwner* AOwner) : TAMGPGraphicsObject(AOwner), FBrush(AOwner) {
  AdoptAsChild(FBrush);
  FBrush.OnChange = [this](TAMGPGraphicsObject* Sender) { BrushChanged(Sender); };
  // A brush starts out white; text starts opaque black.
  FBrush.SetColor(0xFF000000);
}

// The base destructor can no longer reach this override, so the native pair is released here.
TAMGPFont::~TAMGPFont() { TAMGPFont::FreeHandle(); }

void TAMGPFont::DetachOwner(IGPObjectOwner* Canvas) {
  FBrush.DetachOwner(Canvas);
  TAMGPGraphicsObject::DetachOwner(Canvas);
}

void* TAMGPFont::GetHandle() {
  if (!FHandle) {
    GpFontFamily* family = nullptr;
    if (GdipCreateFontFamilyFromName(GPText(FName), nullptr, &family) == Ok && family) {
      // The system substitutes a family for any name: a different answer
      // means the family asked for is not there.
      GpWCHAR resolved[32] = {};
      GdipGetFamilyName(family, resolved, 0);
      // Case is ignored: "arial" accepts a family reported as "Arial".
      if (QString::fromUtf16(resolved).compare(FName, Qt::CaseInsensitive) != 0) {
        GdipDeleteFontFamily(family);
        family = nullptr;
      }
    }
    // The generic family is counted by the library: each one taken is
    // deleted once, like any other.
    if (!family) CheckGPStatus(GdipGetGenericFontFamilySansSerif(&family));
    const int style = GetFontStyle(FStyle);
    GpFont* font = nullptr;
    const GpStatus status = GdipCreateFont(family, FSize, style, FFontUnit, &font);
    if (status != Ok || !font) {
      // Deleted before the status check, so a throw there cannot leak the family. FHandle stays
      // null and the next call tries again.
      if (family) GdipDeleteFontFamily(family);
      CheckGPStatus(status);
      return nullptr;  // refused (an invalid size): no font yet
    }
    // Both are stored before the metrics are read, so FreeHandle still releases them if one of the
    // checks below throws.
    FFontFamily = family;
    FHandle = font;
    // The metrics are in the family's design units, not in FSize's unit: an ascent of 2000 with an
    // em height of 2048 at size 11 is 11 * 2000 / 2048, about 10.74.
    std::uint16_t v = 0;
    CheckGPStatus(GdipGetCellAscent(family, style, &v));
    FCellAscent = v;
    CheckGPStatus(GdipGetCellDescent(family, style, &v));
    FCellDescent = v;
    CheckGPStatus(GdipGetEmHeight(family, style, &v));
    FEmHeight = v;
    CheckGPStatus(GdipGetLineSpacing(family, style, &v));
    FLineSpacing = v;
  }
  return FHandle;
}

void TAMGPFont::FreeHandle() {
  if (FHandle) {
    if (FFontFamily) GdipDeleteFontFamily(FFontFamily);
    GdipDeleteFont(static_cast<GpFont*>(FHandle));
    FHandle = nullptr;
  }
  FFontFamily = nullptr;
  TAMGPGraphicsObject::FreeHandle();
}

// The bits are GDI+'s font style flags: bold with underline gives 1 | 4 = 5.
int TAMGPFont::GetFontStyle(const TFontStyles& aStyle) {
  int bits = 0;
  if (aStyle.Contains(fsBold)) bits |= 1;
  if (aStyle.Contains(fsItalic)) bits |= 2;
  if (aStyle.Contains(fsUnderline)) bits |= 4;
  if (aStyle.Contains(fsStrikeOut)) bits |= 8;
  return bits;
}

// The reverse mapping; bits above 8 are ignored.
TFontStyles TAMGPFont::GetFontStyle(int Value) {
  TFontStyles s;
  if (Value & 1) s.Include(fsBold);
  if (Value & 2) s.Include(fsItalic);
  if (Value & 4) s.Include(fsUnderline);
  if (Value & 8) s.Include(fsStrikeOut);
  return s;
}

// Null when GetHandle could not make a font. The family belongs to this object and dies with the
// next FreeHandle, so callers must not delete or keep it.
GpFontFamily* TAMGPFont::FontFamily() {
  GetHandle();
  return FFontFamily;
}

// FreeHandle leaves the cached metrics alone: if GetHandle returns null, this gives the last value
// read or copied, 0 at first.
int TAMGPFont::CellAscent() {
  GetHandle();
  return FCellAscent;
}

int TAMGPFont::CellDescent() {
  GetHandle();
  return FCellDescent;
}

int TAMGPFont::EmHeight() {
  GetHandle();
  return FEmHeight;
}

int TAMGPFont::LineSpacing() {
  GetHandle();
  return FLineSpacing;
}

float TAMGPFont::Height() {
  if (!Owner()) return 0;
  float h = 0;
  CheckGPStatus(GdipGetFontHeight(NativeFont(), Owner()->Handle(), &h));
  return h;
}

GpLOGFONTA TAMGPFont::GetLogFontA() {
  RequireOwner();
  GpLOGFONTA lf{};
  CheckGPStatus(GdipGetLogFontA(NativeFont(), Owner()->Handle(), &lf));
  return lf;
}

GpLOGFONTW TAMGPFont::GetLogFontW() {
  RequireOwner();
  GpLOGFONTW lf{};
  CheckGPStatus(GdipGetLogFontW(NativeFont(), Owner()->Handle(), &lf));
  return lf;
}

// Only the brush depends on area and opacity. The opacity is scaled into its stored colour, so it
// accumulates: two calls with 0.5 take alpha 255 to 127, then 63.
TAMGPGraphicsObject* TAMGPFont::Prepare(const TRectF& aRect, float Opacity) {
  FBrush.Prepare(aRect, Opacity);
  return this;
}

void TAMGPFont::SetName(const QString& Value) {
  if (Value == FName) return;
  FName = Value;
  FreeHandle();
  DoChange();
}

void TAMGPFont::SetSize(float Value) {
  if (Value == FSize) return;
  FSize = Value;
  FreeHandle();
  DoChange();
}

void TAMGPFont::SetStyle(const TFontStyles& Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  FreeHandle();
  DoChange();
}

void TAMGPFont::SetFontUnit(TGPUnit Value) {
  if (Value == FFontUnit) return;
  FFontUnit = Value;
  FreeHandle();
  DoChange();
}

// Quality plays no part in creating the native font, so the handle is kept.
void TAMGPFont::SetQuality(TFontQuality Value) {
  if (Value == FQuality) return;
  FQuality = Value;
  DoChange();
}

void TAMGPFont::Assign(const TAMGPGraphicsObject& Source) {
  if (&Source == this) return;
  const auto* src = GraphicsObjectAs<TAMGPFont>(Source);
  if (!src) AssignError(Source);
  // A font copied onto an equal one keeps its native font: canvases copy
  // their font for every element they draw, nearly always the same one.
  const bool same = FName == src->FName && FStyle == src->FStyle && FSize == src->FSize &&
                    FCellAscent == src->FCellAscent && FCellDescent == src->FCellDescent &&
                    FEmHeight == src->FEmHeight && FLineSpacing == src->FLineSpacing &&
                    FFontUnit == src->FFontUnit && FQuality == src->FQuality;
  FName = src->FName;
  FStyle = src->FStyle;
  FSize = src->FSize;
  // The metrics are read again with the next native font.
  FCellAscent = src->FCellAscent;
  FCellDescent = src->FCellDescent;
  FEmHeight = src->FEmHeight;
  FLineSpacing = src->FLineSpacing;
  FFontUnit = src->FFontUnit;
  FQuality = src->FQuality;
  FBrush.Assign(src->FBrush);
  // The metrics count in the comparison because they were overwritten above: a source that never
  // made its font has zeros, and with the handle kept GetHandle would not read them again.
  if (!same) FreeHandle();
}

// Unit and brush stay as they were, and no change event is raised here.
void TAMGPFont::Assign(const TFont& Source) {
  FName = Source.Name;
  FStyle = Source.Style;
  FSize = static_cast<float>(Source.Size);
  FQuality = Source.Quality;
  FreeHandle();
}

// Source is only read and stays the caller's; the family name is not taken from it.
void TAMGPFont::Assign(GpFont* Source) {
  int style = 0;
  CheckGPStatus(GdipGetFontStyle(Source, &style));
  FStyle = GetFontStyle(style);
  float size = FSize;
  CheckGPStatus(GdipGetFontSize(Source, &size));
  FSize = size;
  GpUnit unit = FFontUnit;
  CheckGPStatus(GdipGetFontUnit(Source, &unit));
  FFontUnit = static_cast<TGPUnit>(unit);
  FreeHandle();
}

void TAMGPFont::AssignTo(TFont& Dest) const {
  Dest.Name = FName;
  // The size is rounded to a whole number, 10.6 to 11, and the unit is not carried over.
  Dest.Size = Round<int>(FSize);
  Dest.Style = FStyle;
  Dest.Color = GPColorToColor(FBrush.Color());
}

}  // namespace mevane
