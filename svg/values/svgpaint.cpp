/*
 * Holds the SVG additions to the brush, pen and font wrappers, and the parsers that write text
 * decorations and stroke dashes into them. Setters ignore a value equal to the stored one and call
 * DoChange for a new one. Opacity is stored apart from the colour and reaches its alpha only
 * through UpdateColorOpacity. The dash offset is likewise stored on its own, and ParseStrokeDash
 * passes it on together with the dash list.
 */
#include "svg/values/svgpaint.h"

#include <algorithm>
#include <cmath>

#include "svg/values/svgcolors.h"
#include "svg/values/svggeometryvalues.h"
#include "svg/values/svglengths.h"
#include "svg/values/svgtokens.h"

namespace mevane {

namespace {

// The opacity writer's rule: the comparison comes before the clamping.
bool TakeOpacity(float& stored, float value) {
  // NaN needs its own test, as it equals nothing and std::clamp would let it through. With 1
  // stored, a value of 1.5 differs, is clamped back to 1 and still returns true, so the caller
  // announces a change.
  if (std::isnan(value) || value == stored) return false;
  stored = std::clamp(value, 0.0f, 1.0f);
  return true;
}

}  // namespace

// ---- TSVGBrush -------------------------------------------------------------------

TSVGBrush::TSVGBrush(IGPObjectOwner* Canvas) : TAMGPBrush(Canvas) {}

TSVGBrush::TSVGBrush(IGPObjectOwner* Canvas, TGPBrushKind ADefaultKind, TAMGPColor ADefaultColor)
    : TAMGPBrush(Canvas, ADefaultKind, ADefaultColor) {}

void TSVGBrush::Assign(const TAMGPGraphicsObject& Source) {
  // A source that is not a TSVGBrush leaves opacity and URI alone, and only the base part is
  // assigned. The fields are copied directly, without their setters, before the base class does
  // its share.
  if (const auto* source = dynamic_cast<const TSVGBrush*>(&Source)) {
    FOpacity = source->FOpacity;
    FURI = source->FURI;
  }
  TAMGPBrush::Assign(Source);
}

void TSVGBrush::SetOpacity(float Value) {
  if (TakeOpacity(FOpacity, Value)) DoChange();
}

void TSVGBrush::SetURI(const QString& Value) {
  if (Value == FURI) return;
  FURI = Value;
  DoChange();
}

// Needed after a change of colour or opacity, since SetOpacity does not write the colour itself.
void TSVGBrush::UpdateColorOpacity() { SetColor(ColorWithOpacity(Color(), FOpacity)); }

// ---- TSVGPen -----------------------------------------------------------------------

TSVGPen::TSVGPen(IGPObjectOwner* Canvas) : TAMGPPen(Canvas) { SetThickness(1.0f); }

TSVGPen::TSVGPen(IGPObjectOwner* Canvas, TGPBrushKind ADefaultKind, TAMGPColor ADefaultColor)
    : TAMGPPen(Canvas, ADefaultKind, ADefaultColor) {
  // SVG strokes are 1 unit wide unless told otherwise. Neither constructor calls the other, so
  // both set it.
  SetThickness(1.0f);
}

void TSVGPen::Assign(const TAMGPGraphicsObject& Source) {
  if (const auto* source = dynamic_cast<const TSVGPen*>(&Source)) {
    FOpacity = source->FOpacity;
    FURI = source->FURI;
    FSVGDashOffset = source->FSVGDashOffset;
    // Travels with the pen because it decides how the thickness number is to be read.
    ThicknessIsPercent = source->ThicknessIsPercent;
  }
  TAMGPPen::Assign(Source);
}

void TSVGPen::SetOpacity(float Value) {
  if (TakeOpacity(FOpacity, Value)) DoChange();
}

void TSVGPen::SetURI(const QString& Value) {
  if (Value == FURI) return;
  FURI = Value;
  DoChange();
}

// Stores the offset without touching the dash pattern; it takes effect there when SetCustomDash is
// next given it.
void TSVGPen::SetSVGDashOffset(float Value) {
  if (Value == FSVGDashOffset) return;
  FSVGDashOffset = Value;
  DoChange();
}

void TSVGPen::UpdateColorOpacity() { SetColor(ColorWithOpacity(Color(), FOpacity)); }

// ---- TSVGFont ------------------------------------------------------------------------

TSVGFont::TSVGFont(IGPObjectOwner* Canvas) : TAMGPFont(Canvas) {}

void TSVGFont::Assign(const TAMGPGraphicsObject& Source) {
  if (const auto* source = dynamic_cast<const TSVGFont*>(&Source)) FExtendStyles = source->FExtendStyles;
  TAMGPFont::Assign(Source);
}

void TSVGFont::SetExtendStyles(const TExtendedFontStyles& Value) {
  if (Value == FExtendStyles) return;
  FExtendStyles = Value;
  DoChange();
}

// ---- parsers on the paint values -------------------------------------------------------

void ParseTextDecoration(const QString& Text, TSVGFont& Font, bool& Inherit) {
  const QString text = Trim(Text);
  if (!TakeInherit(text, Inherit)) return;
  TFontStyles style = Font.Style();
  // Both flags are cleared first, so the new value replaces the old decoration: "underline" on a
  // struck-out font leaves only the underline. The extended set starts empty for the same reason.
  style.Exclude(fsUnderline).Exclude(fsStrikeOut);
  TExtendedFontStyles extended;
  switch (StrToTextDecorationIndex(text)) {
    case 1:
      style.Include(fsUnderline);
      break;  // underline
    case 2:
      extended.Include(fsOverline);
      break;  // overline
    case 3:
      style.Include(fsStrikeOut);
      break;  // line-through
    case 4:
      extended.Include(fsBlink);
      break;  // blink
    default:
      break;  // none and anything else
  }
  Font.SetStyle(style);
  Font.SetExtendStyles(extended);
}

void ParseStrokeDash(const QString& DashArray, const QString& DashOffset, TSVGPen& Pen, const TSVGUnitFactors& Factors,
                     TSVGStyleProperties& Inherits) {
  bool offsetInherit = Inherits.Contains(ipStrokeDashOffset);
  // The offset is handled first because SetCustomDash at the end reads it back from the pen. The
  // pen's present offset is the default, so empty text keeps it. With the bounds 0 and 1, "50%"
  // gives 0.5.
  Pen.SetSVGDashOffset(ParseLengthOrPercent(DashOffset, offsetInherit, Factors, Pen.SVGDashOffset(), 0, 1));
  if (offsetInherit)
    Inherits.Include(ipStrokeDashOffset);
  else
    Inherits.Exclude(ipStrokeDashOffset);

  const QString text = Trim(DashArray);
  // The flag is a member of a set and cannot be passed by reference, so a local copy goes to
  // TakeInherit and is written back before the early return. That way "inherit" is recorded even
  // though no dashes are read.
  bool arrayInherit = Inherits.Contains(ipStrokeDasharray);
  const bool parse = TakeInherit(text, arrayInherit);
  if (arrayInherit)
    Inherits.Include(ipStrokeDasharray);
  else
    Inherits.Exclude(ipStrokeDasharray);
  if (!parse) return;

  if (text == QLatin1String("none")) {
    Pen.SetDash(sdSolid);
    return;
  }
  std::vector<float> values;
  ParseNumberList(text, Factors, 0, 1, values);
  // A negative length makes the list invalid, and it is ignored; a list that
  // adds up to zero draws a solid line. GDI+ wants every dash longer than 0,
  // so a zero-length dash (a dot with round caps) becomes a hair's length.
  double total = 0;
  for (const float v : values) {
    if (!std::isfinite(v) || v < 0) return;
    total += v;
  }
  // This test must precede the one for the total: an empty list also adds up to 0, but it keeps
  // the pen's present dash and does not turn it solid.
  if (values.empty()) return;
  if (total <= 0) {
    Pen.SetDash(sdSolid);
    return;
  }
  constexpr float Hair = 1e-3f;
  // Done after the total is tested, as an all-zero list would otherwise no longer add up to 0. "0
  // 4" becomes 0.001 and 4.
  for (float& v : values)
    if (v == 0) v = Hair;
  Pen.SetCustomDash(values, Pen.SVGDashOffset());
}

}  // namespace mevane
