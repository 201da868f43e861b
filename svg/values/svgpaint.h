#pragma once
// The paint values an SVG element owns: its fill (TSVGBrush), stroke
// (TSVGPen) and text font (TSVGFont), each the graphics layer's wrapper plus
// what SVG adds: an opacity, a paint-server reference, the dash offset in
// user units, and the text decorations the font styles cannot express.

#include <QString>

#include "graphics/gdiplus/gpbrush.h"
#include "graphics/gdiplus/gpfont.h"
#include "graphics/gdiplus/gppen.h"
#include "svg/values/svgtypes.h"

namespace mevane {

class TSVGBrush : public TAMGPBrush {
 public:
  explicit TSVGBrush(IGPObjectOwner* Canvas);
  TSVGBrush(IGPObjectOwner* Canvas, TGPBrushKind ADefaultKind, TAMGPColor ADefaultColor);
  const char* ClassName() const override { return "TSVGBrush"; }

  void Assign(const TAMGPGraphicsObject& Source) override;
  using TAMGPBrush::Assign;

  float Opacity() const { return FOpacity; }
  // NaN and the stored value change nothing; anything else is clamped to
  // 0 .. 1 (after the comparison) and announced.
  void SetOpacity(float Value);
  QString URI() const { return FURI; }
  void SetURI(const QString& Value);
  // Color takes Opacity as its alpha.
  void UpdateColorOpacity();

 protected:
  std::unique_ptr<TAMGPGraphicsObject> NewInstance(IGPObjectOwner* AOwner) const override {
    return std::make_unique<TSVGBrush>(AOwner);
  }

 private:
  float FOpacity = 1.0f;
  QString FURI;
};

class TSVGPen : public TAMGPPen {
 public:
  explicit TSVGPen(IGPObjectOwner* Canvas);
  TSVGPen(IGPObjectOwner* Canvas, TGPBrushKind ADefaultKind, TAMGPColor ADefaultColor);
  const char* ClassName() const override { return "TSVGPen"; }

  void Assign(const TAMGPGraphicsObject& Source) override;
  using TAMGPPen::Assign;

  float Opacity() const { return FOpacity; }
  void SetOpacity(float Value);
  QString URI() const { return FURI; }
  void SetURI(const QString& Value);
  // stroke-dashoffset in user units.
  float SVGDashOffset() const { return FSVGDashOffset; }
  void SetSVGDashOffset(float Value);
  void UpdateColorOpacity();

  // The stroke width was given as a percentage, resolved when drawing.
  bool ThicknessIsPercent = false;

 protected:
  std::unique_ptr<TAMGPGraphicsObject> NewInstance(IGPObjectOwner* AOwner) const override {
    return std::make_unique<TSVGPen>(AOwner);
  }

 private:
  float FOpacity = 1.0f;
  QString FURI;
  float FSVGDashOffset = 0.0f;
};

class TSVGFont : public TAMGPFont {
 public:
  explicit TSVGFont(IGPObjectOwner* Canvas);
  const char* ClassName() const override { return "TSVGFont"; }

  void Assign(const TAMGPGraphicsObject& Source) override;
  using TAMGPFont::Assign;

  // Overline and blink, which the font styles cannot hold.
  TExtendedFontStyles ExtendStyles() const { return FExtendStyles; }
  void SetExtendStyles(const TExtendedFontStyles& Value);

 protected:
  std::unique_ptr<TAMGPGraphicsObject> NewInstance(IGPObjectOwner* AOwner) const override {
    return std::make_unique<TSVGFont>(AOwner);
  }

 private:
  TExtendedFontStyles FExtendStyles;
};

// text-decoration onto the font's underline and strike-out and its extended
// styles (inherit convention); bold and italic are never touched.
void ParseTextDecoration(const QString& Text, TSVGFont& Font, bool& Inherit);

// stroke-dasharray and stroke-dashoffset onto the pen; the inherit flags are
// the ipStrokeDasharray and ipStrokeDashOffset members of Inherits.
void ParseStrokeDash(const QString& DashArray, const QString& DashOffset, TSVGPen& Pen, const TSVGUnitFactors& Factors,
                     TSVGStyleProperties& Inherits);

}  // namespace mevane
