#pragma once
// The vocabulary of the SVG engine: the enumerations the element tree stores,
// the keyword tables that map SVG and CSS keywords to them (index 0 of every
// table means "nothing given"), the length-unit factors, the feature strings,
// the element-class registry, and the engine's exception.

#include <QString>
#include <QUtf8StringView>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/sets.h"

namespace mevane {

// The one exception of the SVG engine; the message says what failed.
class ESVGException : public Exception {
 public:
  using Exception::Exception;
};

// clang-format off
enum TSVGOption : std::uint8_t { soSkipUnknownXML, soUseLocaleForLanguage, soEnforceUniqueID, soApplyClipping };
using TSVGOptions = TSet<TSVGOption, 8>;

enum TSVGCoordinateSystemUnit : std::uint8_t { csuNone, csuObjectBoundingBox, csuUserSpaceOnUse };
enum TSVGGradientSpread : std::uint8_t { gsNone, gsPad, gsReflect, gsRepeat };
enum TSVGFillRule : std::uint8_t { frNone, frNonZero, frEvenOdd };
enum TSVGMarkerUnit : std::uint8_t { muNone, muStrokeWidth, muUserSpaceOnUse };
enum TSVGColorInterpolation : std::uint8_t { sciNone, sciAuto, sciSRGB, sciLinearRGB };
enum TSVGColorRendering : std::uint8_t { clrnNone, clrnAuto, clrnOptimizeSpeed, clrnOptimizeQuality };
enum TSVGShapeRendering : std::uint8_t {
  srnNone, srnAuto, srnOptimizeSpeed, srnCrispEdges, srnGeometricPrecision
};
enum TSVGTextRendering : std::uint8_t {
  txrnNone, txrnAuto, txrnOptimizeSpeed, txrnOptimizeLegibility, txrnGeometricPrecision
};

enum TSVGElementType : std::uint8_t {
  etNone, etDoc, etGroup, etImage, etDefs, etUse, etCircle, etEllipse, etRectangle, etLine,
  etPolyline, etPolygon, etPath, etText, etSwitch, etDesc, etTitle, etStyle, etTSpan, etTextPath,
  etTRef, etClipPath, etLinearGradient, etRadialGradient, etGradientStop, etMarker, etMetadata,
  etScript, etComment, etSymbol, etPattern
};
inline constexpr int SVGElementTypeCount = etPattern + 1;

enum TSVGUnit : std::uint8_t {
  suNone, suPixels, suPoints, suPicas, suMillimeters, suCentimeters, suInches, suFontSize,
  suFontXHeight, suPercent
};

enum TSVGSelectorTokenType : std::uint8_t {
  sttNone, sttString, sttHasAttribute, sttPrefixMatch, sttSuffixMatch, sttSubstringMatch,
  sttExactMatch, sttDashMatch, sttContainsWord, sttIDHashChar, sttUniversalChar, sttColonChar,
  sttClassChar, sttHasDescendant, sttHasChild, sttHasFollower, sttLanguage
};

enum TSVGTextAlign : std::uint8_t { staCenter, staLeading, staTrailing };

enum TSVGAlign : std::uint8_t {
  saNone, saXMinYMin, saXMidYMin, saXMaxYMin, saXMinYMid, saXMidYMid, saXMaxYMid, saXMinYMax,
  saXMidYMax, saXMaxYMax
};

enum TExtendedFontStyle : std::uint8_t { fsOverline, fsBlink };
using TExtendedFontStyles = TSet<TExtendedFontStyle, 8>;

enum TSVGStyleProperty : std::uint8_t {
  ipNone, ipClip, ipClipPath, ipClipRule, ipColor, ipColorInterpolation, ipColorRendering, ipCursor,
  ipDisplay, ipFill, ipFillOpacity, ipFillRule, ipFloodColor, ipFloodOpacity, ipFont, ipFontFamily,
  ipFontSize, ipFontStyle, ipFontWeight, ipMarker, ipMarkerEnd, ipMarkerMid, ipMarkerStart,
  ipOpacity, ipOverflow, ipShapeRendering, ipStopColor, ipStopOpacity, ipStroke, ipStrokeDasharray,
  ipStrokeDashOffset, ipStrokeLinecap, ipStrokeLineJoin, ipStrokeMiterlimit, ipStrokeOpacity,
  ipStrokeWidth, ipTextAnchor, ipTextDecoration, ipTextRendering, ipVisibility
};
inline constexpr int SVGStylePropertyCount = ipVisibility + 1;  // 40
using TSVGStyleProperties = TSet<TSVGStyleProperty, 40>;
// clang-format on

// Factors that turn a number written in a unit into user units (pixels).
using TSVGUnitFactors = std::array<float, 10>;
// For 96 dots per inch, used by elements without an owner document.
extern const TSVGUnitFactors DefaultUnitFactors;

struct TSVGSelectorToken {
  TSVGSelectorTokenType TokenType = sttNone;
  QString Value;
  friend bool operator==(const TSVGSelectorToken&, const TSVGSelectorToken&) = default;
};
using TSVGSelectorTokens = std::vector<TSVGSelectorToken>;

// Keyword comparisons that ignore ASCII letter case only (no Unicode
// folding, so no look-alike letter matches a keyword).
bool SameText(QStringView Text, QLatin1String Keyword);
bool StartsText(QStringView Text, QLatin1String Keyword);

// ---- keyword tables (index 0 is empty) --------------------------------------

QString SVGElementName(TSVGElementType Type);
QString SVGStylePropertyName(TSVGStyleProperty Property);
QString SVGUnitName(TSVGUnit Unit);
QString SVGAlignName(TSVGAlign Align);
QString ColorInterpolationName(TSVGColorInterpolation Value);
QString ColorRenderingName(TSVGColorRendering Value);
QString ShapeRenderingName(TSVGShapeRendering Value);
QString TextRenderingName(TSVGTextRendering Value);
QString FillRuleName(TSVGFillRule Value);
QString CoordinateUnitName(TSVGCoordinateSystemUnit Value);
QString GradientSpreadName(TSVGGradientSpread Value);
QString MarkerUnitName(TSVGMarkerUnit Value);
QString SelectorTokenName(TSVGSelectorTokenType Type);
QString CursorName(int Index);          // 0 to 16
QString GenericFamilyName(int Index);   // 0 to 5
QString FontSizeName(int Index);        // 0 to 7
QString FontWeightName(int Index);      // 0 to 13
QString FontStyleName(int Index);       // 0 to 3
QString TextAnchorName(int Index);      // 0 to 3
QString TextDecorationName(int Index);  // 0 to 4

inline constexpr int SVGFeatureCount = 43;
// "Unknown" at index 0, then the SVG 1.1 feature strings.
QString SVGFeatureName(int Index);
bool SVGFeatureSupported(int Index);

// Cursor values are the class library's cursor identifiers (-1: no cursor).
std::int16_t CursorValue(int Index);
// The size (user units) of a font-size keyword; index 0 is the default 12.
float FontSizeValue(int Index);

// ---- look-ups: exact comparison, 0 when nothing matches ------------------------

TSVGElementType StrToSVGElementType(const QString& Text);
// The same for a name in UTF-8, as the XML parser keeps it.
TSVGElementType StrToSVGElementType(QUtf8StringView Text);
int StrToSVGFeature(const QString& Text);
TSVGAlign StrToSVGAlign(const QString& Text);
TSVGColorInterpolation StrToColorInterpolation(const QString& Text);
TSVGColorRendering StrToColorRendering(const QString& Text);
TSVGShapeRendering StrToShapeRendering(const QString& Text);
TSVGTextRendering StrToTextRendering(const QString& Text);
int StrToCursorIndex(const QString& Text);
TSVGFillRule StrToFillRule(const QString& Text);
TSVGStyleProperty StrToStyleProperty(const QString& Text);
// Letter case ignored; a text longer than one character that ends in "%"
// is a percentage.
TSVGUnit StrToSVGUnit(QStringView Text);
TSVGMarkerUnit StrToMarkerUnit(const QString& Text);
TSVGCoordinateSystemUnit StrToCoordinateUnit(const QString& Text);
TSVGGradientSpread StrToGradientSpread(const QString& Text);
int StrToGenericFamily(const QString& Text);
int StrToFontSizeIndex(const QString& Text);
int StrToFontWeightIndex(const QString& Text);
int StrToFontStyleIndex(const QString& Text);
int StrToTextAnchorIndex(const QString& Text);
int StrToTextDecorationIndex(const QString& Text);
TSVGSelectorTokenType StrToSelectorTokenType(const QString& Text);

// ---- reverse mappings ------------------------------------------------------------

int CursorToCursorIndex(std::int16_t Value);
int FontSizeToIndex(float Size);
int TextAlignToAnchorIndex(TSVGTextAlign Align);
QString GenericFamilySubstitute(const QString& Family);

// ---- element classes -----------------------------------------------------------
// The class that the parser creates for each element name. The element
// classes register their factories as they are built; a type whose class is
// not (yet) registered, or that has none, creates nothing.

class ISVGOwner;
class TSVGElement;
// Makes an element of the registered class with aOwner as its owner document.
using TSVGElementFactory = std::function<std::unique_ptr<TSVGElement>(ISVGOwner* aOwner)>;

// "TSVGGroup" for etGroup; empty for the types that have no class.
QString SVGElementClassName(TSVGElementType Type);
void RegisterSVGElementClass(TSVGElementType Type, TSVGElementFactory Factory);
bool IsSVGElementClassRegistered(TSVGElementType Type);
// The registered factory (empty when there is none): the caller creates the
// element with it where the element class is complete.
const TSVGElementFactory& SVGElementFactory(TSVGElementType Type);

}  // namespace mevane
