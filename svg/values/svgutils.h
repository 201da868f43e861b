#pragma once
// Turning SVG attribute and CSS property text into the values the element
// tree stores. Numbers use the invariant format (decimal point "."). Units
// are recognised from the last two characters of a value. Lengths, colours
// and keyword properties never raise: text that cannot be read keeps the
// caller's default, as CSS ignores a bad declaration. Transform lists raise
// ESVGException (or EConvertError for a bad number), point lists EConvertError.
//
// The inherit convention of the property parsers: the trimmed text
// "inherit" sets Inherit; an empty text leaves value and flag as they are;
// any other text clears Inherit and is parsed.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "graphics/geometry/geometry.h"
#include "graphics/gdiplus/gptypes.h"
#include "platform/qt/vclgraphics.h"
#include "svg/values/aspectratio.h"
#include "svg/values/stringlist.h"
#include "svg/values/svgtypes.h"
#include "svg/values/xmlnode.h"

namespace mevane {

// Removes the characters up to U+0020 at both ends.
QString Trim(const QString& Text);
// The inherit convention on already trimmed text: true when the text is to
// be parsed.
bool TakeInherit(const QString& Text, bool& Inherit);

// ---- token helpers ---------------------------------------------------------

// Each part trimmed, empty parts dropped.
QStringList CleanTokens(const QStringList& Parts);
// Splits at every occurrence of any character of Separators.
QStringList SplitText(const QString& Text, const QString& Separators);
// SplitText, then a "+" or "-" inside a piece (not right after "e" or "E")
// starts a new number: "10-20-30" gives 10, -20, -30; "1e-5" stays whole.
QStringList SplitNumberList(const QString& Text, const QString& Separators);
// Appends the cleaned parts of Text to Strings; an empty Text clears it.
void SplitToStrings(TStrings& Strings, const QString& Text, const QString& Separators);

// ---- XML readers ---------------------------------------------------------------

// The attribute Name, in the namespace bound to Prefix (none for an empty
// prefix), or Default.
void ReadAttribute(const TXMLNode& Node, const QString& Name, const QString& Default, QString& Value,
                   const QString& Prefix = {});
// The text of the first child named Name, or Default.
void ReadChildText(const TXMLNode& Node, const QString& Name, const QString& Default, QString& Value);
float ReadLengthOrPercentAttr(const TXMLNode& Node, const QString& Name, bool& Inherit, const TSVGUnitFactors& Factors,
                              float Default, float Lower, float Upper);
float ReadLengthOrPercentAttr(const TXMLNode& Node, const QString& Name, const TSVGUnitFactors& Factors, float Default,
                              float Lower, float Upper);
float ReadLengthOrFractionAttr(const TXMLNode& Node, const QString& Name, bool& IsPercent,
                               const TSVGUnitFactors& Factors, float Default);
void ReadPointsAttr(const TXMLNode& Node, const QString& Name, TFPoints& Points);

// ---- lengths -----------------------------------------------------------------------

float StrToLength(const QString& Text, const TSVGUnitFactors& Factors, float Default);
float ParseLength(const QString& Text, bool& Inherit, const TSVGUnitFactors& Factors, float Default);
// A percentage maps onto Lower .. Upper (0 .. 1 for opacities).
float ParseLengthOrPercent(const QString& Text, bool& Inherit, const TSVGUnitFactors& Factors, float Default,
                           float Lower, float Upper);
float ParseLengthOrPercent(const QString& Text, const TSVGUnitFactors& Factors, float Default, float Lower,
                           float Upper);
// A percentage gives the fraction v / 100 and sets IsPercent.
float ParseLengthOrFraction(const QString& Text, bool& Inherit, bool& IsPercent, const TSVGUnitFactors& Factors,
                            float Default);
float ParseLengthOrFraction(const QString& Text, bool& IsPercent, const TSVGUnitFactors& Factors, float Default);

// ---- lists and geometry ----------------------------------------------------------------

// Dash arrays: an odd count is repeated once (a b c becomes a b c a b c).
void ParseNumberList(const QString& Text, const TSVGUnitFactors& Factors, float Lower, float Upper,
                     std::vector<float>& Values);
// Pairs of numbers; an odd count gives no points.
void StrToPoints(const QString& Text, TFPoints& Points);
// Four numbers x y w h; anything else leaves Rect unchanged.
void StrToViewBox(const QString& Text, const TSVGUnitFactors& Factors, TRectF& Rect);
// A transform list; transforms may be separated by blanks and one comma.
void StrToTransform(const QString& Text, TMatrix& M);
// Radians; "auto" sets IsAuto.
float ParseAngle(const QString& Text, bool& IsAuto, float Default);
void ParsePreserveAspectRatio(const QString& Text, TSVGPreserveAspectRatio& Target);
// "auto", or "rect(top right bottom left)" (blanks or commas between).
TRectF ParseClip(const QString& Text, const TRectF& Default, bool& Inherit, const TSVGUnitFactors& Factors);

// ---- colours and references ---------------------------------------------------------------

// "#rgb", "#rrggbb", "rgb(r, g, b)" (numbers or percentages), a colour
// keyword or "Null"; "none" sets IsNone. Unreadable text keeps Default.
TAMGPColor ParseColor(const QString& Text, TAMGPColor Default, bool& IsNone, bool& Inherit);
// The id of "url(#id)" or "uri(#id)", else empty.
QString ExtractURLId(const QString& Text);
QString ParsePaintURI(const QString& Text, const QString& Default, bool& Inherit);

// ---- keyword properties (inherit convention) -----------------------------------------------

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

// Red, green and blue of Color with the alpha Round(Opacity x 255), the
// opacity clamped to 0 .. 1 (NaN counts as 1).
TAMGPColor ColorWithOpacity(TAMGPColor Color, float Opacity);
// The string-format alignment of a text anchor: near, centre or far.
TGPStringAlignment TextAlignToStringAlignment(TSVGTextAlign Align);

}  // namespace mevane
