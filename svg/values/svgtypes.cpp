/*
 * Translates between SVG or CSS keywords and the small integers stored in the element tree. Each
 * keyword table is laid out in the order of its enumeration or index, so NameAt reads a name by
 * position and Lookup returns the position of a name, which the callers cast straight to the
 * enumeration. Parallel tables give values for the same index, such as cursor identifiers, font
 * sizes and supported features. The one piece of changeable state is the registry of element
 * factories, filled by RegisterSVGElementClass and read through SVGElementFactory.
 */
#include "svg/values/svgtypes.h"

#include <QHash>
#include <cmath>
#include <cstring>

namespace mevane {

namespace {

// clang-format off
template <std::size_t N>
using Table = std::array<const char*, N>;

// Must follow TSVGElementType entry for entry. Too few entries would still compile and leave null
// pointers at the end, which strlen in the UTF-8 look-up cannot take.
constexpr Table<31> ElementNames = {
    "", "svg", "g", "image", "defs", "use", "circle", "ellipse", "rect", "line", "polyline", "polygon",
    "path", "text", "switch", "desc", "title", "style", "tspan", "textPath", "tref", "clipPath",
    "linearGradient", "radialGradient", "stop", "marker", "metadata", "script", "comment", "symbol",
    "pattern"};

// Parallel to ElementNames. An empty entry marks a type without a class, and
// RegisterSVGElementClass refuses it. Both "text" and "tspan" name TSVGText, but each type still
// has its own slot in the registry.
constexpr Table<31> ElementClassNames = {
    "", "TSVGDocument", "TSVGGroup", "TSVGImage", "TSVGDefs", "TSVGUse", "TSVGCircle", "TSVGEllipse",
    "TSVGRectangle", "TSVGLine", "TSVGPolyline", "TSVGPolygon", "TSVGPath", "TSVGText", "TSVGSwitch",
    "", "", "", "TSVGText", "", "TSVGTextRef", "TSVGClipPath", "TSVGLinearGradient",
    "TSVGRadialGradient", "TSVGGradientStop", "TSVGMarker", "TSVGMetadata", "TSVGScript", "",
    "TSVGSymbol", "TSVGPattern"};

// In the order of TSVGStyleProperty; a property added to one must be added at the same place in
// the other, or the names after it shift.
constexpr Table<40> StylePropertyNames = {
    "", "clip", "clip-path", "clip-rule", "color", "color-interpolation", "color-rendering", "cursor",
    "display", "fill", "fill-opacity", "fill-rule", "flood-color", "flood-opacity", "font",
    "font-family", "font-size", "font-style", "font-weight", "marker", "marker-end", "marker-mid",
    "marker-start", "opacity", "overflow", "shape-rendering", "stop-color", "stop-opacity", "stroke",
    "stroke-dasharray", "stroke-dashoffset", "stroke-linecap", "stroke-linejoin", "stroke-miterlimit",
    "stroke-opacity", "stroke-width", "text-anchor", "text-decoration", "text-rendering", "visibility"};

// Shares its index with TSVGUnitFactors: entry 5 is "cm" here and the centimeter factor there.
constexpr Table<10> UnitNames = {"", "px", "pt", "pc", "mm", "cm", "in", "em", "ex", "%"};
// The horizontal part changes fastest: the index is 1 + x + 3 * y with Min, Mid, Max as 0, 1, 2.
// So xMaxYMid is 1 + 2 + 3 = 6.
constexpr Table<10> AlignNames = {"",         "xMinYMin", "xMidYMin", "xMaxYMin", "xMinYMid",
                                  "xMidYMid", "xMaxYMid", "xMinYMax", "xMidYMax", "xMaxYMax"};
constexpr Table<4> ColorInterpolationNames = {"", "auto", "sRGB", "linearRGB"};
constexpr Table<4> ColorRenderingNames = {"", "auto", "optimizeSpeed", "optimizeQuality"};
constexpr Table<5> ShapeRenderingNames = {"", "auto", "optimizeSpeed", "crispEdges", "geometricPrecision"};
constexpr Table<5> TextRenderingNames = {"", "auto", "optimizeSpeed", "optimizeLegibility",
                                         "geometricPrecision"};
constexpr Table<6> GenericFamilyNames = {"", "serif", "sans-serif", "cursive", "fantasy", "monospace"};
constexpr Table<6> GenericFamilySubstitutes = {"",          "Garamond",          "Verdana",
                                               "Brush Script", "Alpha Geometrique", "Courier New"};
constexpr Table<8> FontSizeNames = {"", "xx-small", "x-small", "small", "medium", "large", "x-large", "xx-large"};
// The numeric weights start at index 5, so a weight w sits at 4 + w / 100: "400" is index 8.
// "normal" and "400" are separate entries, which keeps the wording that was given.
constexpr Table<14> FontWeightNames = {"",    "normal", "bold", "bolder", "lighter", "100", "200",
                                       "300", "400",    "500",  "600",    "700",     "800", "900"};
constexpr Table<4> FontStyleNames = {"", "normal", "italic", "oblique"};
constexpr Table<4> TextAnchorNames = {"", "start", "middle", "end"};
constexpr Table<5> TextDecorationNames = {"", "underline", "overline", "line-through", "blink"};
constexpr Table<3> CoordinateUnitNames = {"", "objectBoundingBox", "userSpaceOnUse"};
constexpr Table<4> SpreadNames = {"", "pad", "reflect", "repeat"};
constexpr Table<3> FillRuleNames = {"", "nonzero", "evenodd"};
constexpr Table<3> MarkerUnitNames = {"", "strokeWidth", "userSpaceOnUse"};
// Indexes 0 and 1 are both empty because sttString stands for free text and has no fixed spelling.
constexpr Table<17> SelectorTokenNames = {"", "", "[", "^=", "$=", "*=", "=", "|=", "~=",
                                          "#", "*", ":", ".", " ", ">", "+", "lang"};

constexpr Table<17> CursorNames = {"",          "auto",      "crosshair", "default",  "pointer", "move",
                                   "e-resize",  "ne-resize", "nw-resize", "n-resize", "se-resize",
                                   "sw-resize", "s-resize",  "w-resize",  "text",     "wait", "help"};
// Parallel to CursorNames. Several keywords share a value, for example "nw-resize" and "se-resize"
// both have -8, so going from value back to keyword cannot restore every index.
constexpr std::array<std::int16_t, 17> CursorValues = {-1, 0,  -3, 0,  -21, -12, -9, -6, -8,
                                                       -7, -8, -6, -7, -9,  -4,  -11, -20};

// 12 user units scaled by 1.2 per step, each the Single nearest the ratio.
const std::array<float, 8> FontSizeValues = {
    12.0f,
    static_cast<float>(12.0 / (1.2 * 1.2 * 1.2)),
    static_cast<float>(12.0 / (1.2 * 1.2)),
    10.0f,
    12.0f,
    14.4f,
    17.28f,
    20.736f};

constexpr const char* FeaturePrefix = "http://www.w3.org/TR/SVG11/feature#";
constexpr Table<44> FeatureNames = {
    "Unknown", "SVG", "SVGDOM", "SVG-static", "SVGDOM-static", "SVG-animation", "SVGDOM-animation",
    "SVG-dynamic", "SVGDOM-dynamic", "CoreAttribute", "Structure", "BasicStructure",
    "ContainerAttribute", "ConditionalProcessing", "Image", "Style", "ViewportAttribute", "Shape", "Text",
    "BasicText", "PaintAttribute", "BasicPaintAttribute", "OpacityAttribute", "GraphicsAttribute",
    "BasicGraphicsAttribute", "Marker", "ColorProfile", "Gradient", "Pattern", "Clip", "Mask", "Filter",
    "XlinkAttribute", "Font", "BasicFont", "Extensibility", "Hyperlinking", "Scripting", "View", "Cursor",
    "Animation", "GraphicalEventsAttribute", "DocumentEventsAttribute", "AnimationEventsAttribute"};
// Parallel to FeatureNames, including the "Unknown" entry at index 0, which counts as not
// supported.
constexpr std::array<bool, 44> FeatureSupported = {
    false, false, false, false, false, false, false, false, false, true,  true,
    true,  false, true,  false, true,  true,  true,  false, true,  false, true,
    true,  false, true,  true,  false, true,  false, true,  false, false, false,
    false, false, false, false, false, false, false, false, false, false, false};

// clang-format on

template <std::size_t N>
QString NameAt(const Table<N>& table, int index) {
  // The check also covers enumeration values cast from numbers outside the table; they give an
  // empty name.
  if (index < 0 || index >= static_cast<int>(N)) return {};
  return QString::fromLatin1(table[static_cast<std::size_t>(index)]);
}

// Exact comparison over table[first .. N-1]; 0 when nothing matches. An empty
// text matches index 0, which also gives 0.
template <std::size_t N>
int Lookup(const Table<N>& table, const QString& text, int first = 0) {
  for (int i = first; i < static_cast<int>(N); ++i)
    if (text == QLatin1String(table[static_cast<std::size_t>(i)])) return i;
  return 0;
}

// The array is built on the first call, so a registration made during the start-up of another
// source file does not depend on the order in which static objects are initialized.
std::array<TSVGElementFactory, SVGElementTypeCount>& ElementFactories() {
  static std::array<TSVGElementFactory, SVGElementTypeCount> factories;
  return factories;
}

// The enumeration is stored unsigned, so the upper bound is the whole check.
bool ValidElementType(TSVGElementType type) { return type < SVGElementTypeCount; }

}  // namespace

// Folds A to Z on both sides and compares unit by unit. An empty Keyword matches any text.
bool StartsText(QStringView Text, QLatin1String Keyword) {
  if (Text.size() < Keyword.size()) return false;
  for (qsizetype i = 0; i < Keyword.size(); ++i) {
    char16_t c = Text[i].unicode();
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    char k = Keyword[i].toLatin1();
    if (k >= 'A' && k <= 'Z') k = static_cast<char>(k - 'A' + 'a');
    // Going through unsigned char keeps a Latin-1 character above 127 from turning negative, which
    // would never equal a UTF-16 unit.
    if (c != static_cast<unsigned char>(k)) return false;
  }
  return true;
}

// With equal lengths, a matching start is a match of the whole text.
bool SameText(QStringView Text, QLatin1String Keyword) {
  return Text.size() == Keyword.size() && StartsText(Text, Keyword);
}

// In the order of TSVGUnit. A pica is 12 points, hence 12 * 1.333; 2 cm gives 2 * 37.8 = 75.6. The
// factors of em, ex and percent are 1, so this table leaves such numbers unscaled.
const TSVGUnitFactors DefaultUnitFactors = {1.0f, 1.0f, 1.333f, 12.0f * 1.333f, 3.78f, 37.8f, 96.0f, 1.0f, 1.0f, 1.0f};

QString SVGElementName(TSVGElementType Type) { return NameAt(ElementNames, Type); }
QString SVGStylePropertyName(TSVGStyleProperty Property) { return NameAt(StylePropertyNames, Property); }
QString SVGUnitName(TSVGUnit Unit) { return NameAt(UnitNames, Unit); }
QString SVGAlignName(TSVGAlign Align) { return NameAt(AlignNames, Align); }
QString ColorInterpolationName(TSVGColorInterpolation Value) { return NameAt(ColorInterpolationNames, Value); }
QString ColorRenderingName(TSVGColorRendering Value) { return NameAt(ColorRenderingNames, Value); }
QString ShapeRenderingName(TSVGShapeRendering Value) { return NameAt(ShapeRenderingNames, Value); }
QString TextRenderingName(TSVGTextRendering Value) { return NameAt(TextRenderingNames, Value); }
QString FillRuleName(TSVGFillRule Value) { return NameAt(FillRuleNames, Value); }
QString CoordinateUnitName(TSVGCoordinateSystemUnit Value) { return NameAt(CoordinateUnitNames, Value); }
QString GradientSpreadName(TSVGGradientSpread Value) { return NameAt(SpreadNames, Value); }
QString MarkerUnitName(TSVGMarkerUnit Value) { return NameAt(MarkerUnitNames, Value); }
QString SelectorTokenName(TSVGSelectorTokenType Type) { return NameAt(SelectorTokenNames, Type); }
QString CursorName(int Index) { return NameAt(CursorNames, Index); }
QString GenericFamilyName(int Index) { return NameAt(GenericFamilyNames, Index); }
QString FontSizeName(int Index) { return NameAt(FontSizeNames, Index); }
QString FontWeightName(int Index) { return NameAt(FontWeightNames, Index); }
QString FontStyleName(int Index) { return NameAt(FontStyleNames, Index); }
QString TextAnchorName(int Index) { return NameAt(TextAnchorNames, Index); }
QString TextDecorationName(int Index) { return NameAt(TextDecorationNames, Index); }

QString SVGFeatureName(int Index) {
  // SVGFeatureCount does not count "Unknown", so the table has one entry more and the count itself
  // is a valid index.
  if (Index < 0 || Index > SVGFeatureCount) return {};
  // "Unknown" is no feature string and is returned without the prefix.
  if (Index == 0) return QString::fromLatin1(FeatureNames[0]);
  return QString::fromLatin1(FeaturePrefix) + QString::fromLatin1(FeatureNames[static_cast<std::size_t>(Index)]);
}

bool SVGFeatureSupported(int Index) {
  return Index >= 0 && Index <= SVGFeatureCount && FeatureSupported[static_cast<std::size_t>(Index)];
}

std::int16_t CursorValue(int Index) {
  if (Index < 0 || Index >= static_cast<int>(CursorValues.size())) return -1;
  return CursorValues[static_cast<std::size_t>(Index)];
}

float FontSizeValue(int Index) {
  // An index outside the table falls back to the default size, not to zero.
  if (Index < 0 || Index >= static_cast<int>(FontSizeValues.size())) return FontSizeValues[0];
  return FontSizeValues[static_cast<std::size_t>(Index)];
}

// The search starts at 1 because index 0 is also the answer for no match.
TSVGElementType StrToSVGElementType(const QString& Text) {
  return static_cast<TSVGElementType>(Lookup(ElementNames, Text, 1));
}

TSVGElementType StrToSVGElementType(QUtf8StringView Text) {
  // The names are ASCII: equal bytes are equal text.
  for (std::size_t i = 1; i < ElementNames.size(); ++i) {
    const std::size_t length = std::strlen(ElementNames[i]);
    // The lengths are compared first, so memcmp never reads past the end of Text, which need not
    // end in a zero byte.
    if (static_cast<std::size_t>(Text.size()) == length && std::memcmp(Text.data(), ElementNames[i], length) == 0)
      return static_cast<TSVGElementType>(i);
  }
  return etNone;
}

int StrToSVGFeature(const QString& Text) {
  const QLatin1String prefix(FeaturePrefix);
  // A bare name such as "Shape" gives 0; with the prefix in front it gives 17, the index that
  // SVGFeatureName turns back into the same text.
  if (!Text.startsWith(prefix)) return 0;
  return Lookup(FeatureNames, Text.mid(prefix.size()), 1);
}

// The casts here and in the look-ups below hold only while table and enumeration keep the same
// order. Letter case counts: "xmidymid" gives saNone.
TSVGAlign StrToSVGAlign(const QString& Text) { return static_cast<TSVGAlign>(Lookup(AlignNames, Text)); }
TSVGColorInterpolation StrToColorInterpolation(const QString& Text) {
  return static_cast<TSVGColorInterpolation>(Lookup(ColorInterpolationNames, Text));
}
TSVGColorRendering StrToColorRendering(const QString& Text) {
  return static_cast<TSVGColorRendering>(Lookup(ColorRenderingNames, Text));
}
TSVGShapeRendering StrToShapeRendering(const QString& Text) {
  return static_cast<TSVGShapeRendering>(Lookup(ShapeRenderingNames, Text));
}
TSVGTextRendering StrToTextRendering(const QString& Text) {
  return static_cast<TSVGTextRendering>(Lookup(TextRenderingNames, Text));
}
int StrToCursorIndex(const QString& Text) { return Lookup(CursorNames, Text); }
TSVGFillRule StrToFillRule(const QString& Text) { return static_cast<TSVGFillRule>(Lookup(FillRuleNames, Text)); }
TSVGStyleProperty StrToStyleProperty(const QString& Text) {
  // Every declaration of every style is looked up: a hash of the names
  // instead of the table walk.
  static const QHash<QString, int> indexes = [] {
    QHash<QString, int> h;
    // insert replaces an existing key, so walking backwards would leave a repeated name with its
    // lowest index, as Lookup does.
    for (std::size_t i = StylePropertyNames.size(); i-- > 0;)
      h.insert(QString::fromLatin1(StylePropertyNames[i]), static_cast<int>(i));
    return h;
  }();
  // An unknown property name gives 0, which is ipNone.
  return static_cast<TSVGStyleProperty>(indexes.value(Text, 0));
}

TSVGUnit StrToSVGUnit(QStringView Text) {
  if (Text.isEmpty()) return suNone;
  for (int i = suPixels; i <= suPercent; ++i) {
    if (SameText(Text, QLatin1String(UnitNames[static_cast<std::size_t>(i)]))) return static_cast<TSVGUnit>(i);
  }
  // Accepts a whole length such as "50%". The other units must stand alone: "12px" matches no name
  // and gives suNone.
  if (Text.size() > 1 && Text.back() == u'%') return suPercent;
  return suNone;
}

TSVGMarkerUnit StrToMarkerUnit(const QString& Text) {
  return static_cast<TSVGMarkerUnit>(Lookup(MarkerUnitNames, Text));
}
TSVGCoordinateSystemUnit StrToCoordinateUnit(const QString& Text) {
  return static_cast<TSVGCoordinateSystemUnit>(Lookup(CoordinateUnitNames, Text));
}
TSVGGradientSpread StrToGradientSpread(const QString& Text) {
  return static_cast<TSVGGradientSpread>(Lookup(SpreadNames, Text));
}
int StrToGenericFamily(const QString& Text) { return Lookup(GenericFamilyNames, Text); }
int StrToFontSizeIndex(const QString& Text) { return Lookup(FontSizeNames, Text); }
int StrToFontWeightIndex(const QString& Text) { return Lookup(FontWeightNames, Text); }
int StrToFontStyleIndex(const QString& Text) { return Lookup(FontStyleNames, Text); }
int StrToTextAnchorIndex(const QString& Text) { return Lookup(TextAnchorNames, Text); }
int StrToTextDecorationIndex(const QString& Text) { return Lookup(TextDecorationNames, Text); }
TSVGSelectorTokenType StrToSelectorTokenType(const QString& Text) {
  // Index 1 is empty like index 0: an empty text yields sttNone.
  return static_cast<TSVGSelectorTokenType>(Lookup(SelectorTokenNames, Text));
}

// The first entry with the value wins: -8 gives 8 ("nw-resize"), never 10 ("se-resize"). A value
// not in the table gives 0.
int CursorToCursorIndex(std::int16_t Value) {
  for (std::size_t i = 0; i < CursorValues.size(); ++i)
    if (CursorValues[i] == Value) return static_cast<int>(i);
  return 0;
}

// Compares floats exactly, so it finds sizes that came from FontSizeValue, not ones that were
// scaled or rounded. 12 stands at index 0 and at "medium", and the first one wins, so it gives 0.
int FontSizeToIndex(float Size) {
  for (std::size_t i = 0; i < FontSizeValues.size(); ++i)
    if (FontSizeValues[i] == Size) return static_cast<int>(i);
  return 0;
}

// The results are positions in TextAnchorNames: 1 "start", 2 "middle", 3 "end". The enumeration
// begins with staCenter at 0, so a plain cast would not do.
int TextAlignToAnchorIndex(TSVGTextAlign Align) {
  switch (Align) {
    case staCenter:
      return 2;
    case staLeading:
      return 1;
    case staTrailing:
      return 3;
  }
  return 0;
}

// A name that is no generic family has index 0 and gives an empty text. The index needs no range
// check because Lookup stays inside a table of the same length.
QString GenericFamilySubstitute(const QString& Family) {
  return QString::fromLatin1(GenericFamilySubstitutes[static_cast<std::size_t>(StrToGenericFamily(Family))]);
}

QString SVGElementClassName(TSVGElementType Type) {
  return ValidElementType(Type) ? QString::fromLatin1(ElementClassNames[Type]) : QString();
}

void RegisterSVGElementClass(TSVGElementType Type, TSVGElementFactory Factory) {
  // Checked before the array is indexed; types without a class name are refused too.
  if (!ValidElementType(Type) || SVGElementClassName(Type).isEmpty())
    throw ESVGException("The element type has no element class");
  // A second registration for a type replaces the first, and an empty Factory leaves the type
  // unregistered.
  ElementFactories()[Type] = std::move(Factory);
}

bool IsSVGElementClassRegistered(TSVGElementType Type) {
  return ValidElementType(Type) && static_cast<bool>(ElementFactories()[Type]);
}

// Returns a reference into the registry, so a later registration of the same type shows through
// it. Test the result before calling it: an empty std::function throws when called.
const TSVGElementFactory& SVGElementFactory(TSVGElementType Type) {
  // Static, so that the reference returned for an invalid type stays valid after the call.
  static const TSVGElementFactory none;
  return ValidElementType(Type) ? ElementFactories()[Type] : none;
}

}  // namespace mevane
