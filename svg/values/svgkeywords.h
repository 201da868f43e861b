#pragma once
// Keyword properties of SVG attribute and CSS text (the inherit convention
// of svgtokens.h, except where said): unknown text keeps the default.

#include <QString>
#include <cstdint>

#include "graphics/gdiplus/gptypes.h"
#include "platform/qt/vclgraphics.h"
#include "svg/values/svgtypes.h"

namespace mevane {

TSVGColorInterpolation ParseColorInterpolation(const QString& Text, TSVGColorInterpolation Default, bool& Inherit);
TSVGColorRendering ParseColorRendering(const QString& Text, TSVGColorRendering Default, bool& Inherit);
TSVGShapeRendering ParseShapeRendering(const QString& Text, TSVGShapeRendering Default, bool& Inherit);
TSVGTextRendering ParseTextRendering(const QString& Text, TSVGTextRendering Default, bool& Inherit);
TSVGFillRule ParseFillRule(const QString& Text, TSVGFillRule Default, bool& Inherit);
TSVGTextAlign ParseTextAnchor(const QString& Text, TSVGTextAlign Default, bool& Inherit);
// The pen's caps: 0 flat, 1 square, 2 round.
std::uint8_t ParseLineCap(const QString& Text, std::uint8_t Default, bool& Inherit);
TGPStrokeJoin ParseLineJoin(const QString& Text, TGPStrokeJoin Default, bool& Inherit);
bool ParseOverflow(const QString& Text, bool Default, bool& Inherit);
bool ParseVisibility(const QString& Text, bool Default, bool& Inherit);
bool ParseDisplay(const QString& Text, bool Default, bool& Inherit);
TFontStyles ParseFontStyle(const QString& Text, TFontStyles Default, bool& Inherit);
TFontStyles ParseFontWeight(const QString& Text, TFontStyles Default, bool& Inherit);
// A cursor keyword (or the last entry of a list that starts with a quoted
// url) as the class library's cursor value; an unknown keyword gives -1.
std::int16_t ParseCursor(const QString& Text, std::int16_t Default, bool& Inherit);
// The first family of the list, unquoted; a generic family gives its substitute.
QString ParseFontFamily(const QString& Text, const QString& Default, bool& Inherit);
float ParseFontSize(const QString& Text, bool& Inherit, const TSVGUnitFactors& Factors, float ParentSize,
                    float Default);

// Without the inherit convention: an empty or unknown text keeps Default.
TSVGMarkerUnit ParseMarkerUnits(const QString& Text, TSVGMarkerUnit Default);
TSVGCoordinateSystemUnit ParseCoordinateUnits(const QString& Text, TSVGCoordinateSystemUnit Default);
TSVGGradientSpread ParseSpreadMethod(const QString& Text, TSVGGradientSpread Default);

// The string-format alignment of a text anchor: near, centre or far.
TGPStringAlignment TextAlignToStringAlignment(TSVGTextAlign Align);

}  // namespace mevane
