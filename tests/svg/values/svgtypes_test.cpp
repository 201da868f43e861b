/*
 * Checks the tables that turn SVG keywords into enum values or indexes, their reverse mappings,
 * and a few helpers for units, colours and element classes. Lookups run from case tables, with
 * failure messages that show the text at fault. Zero is the common answer for text that is not
 * recognised, so index tables count their real entries from 1.
 */
#include "svg/values/svgtypes.h"

#include <gtest/gtest.h>

#include "svg/values/svgcolors.h"
#include "svg/values/svgkeywords.h"

namespace mevane {
namespace {

struct LookupCase {
  const char* text;
  int expected;
};

TEST(SVGKeywordTables, LookupsCompareExactlyAndGiveZeroForUnknownText) {
  const struct {
    const char* table;
    // A plain function pointer lets one loop serve all tables. Lambdas without captures convert to
    // it and cast their enum to int, while the cursor and weight lookups already have this
    // signature.
    int (*lookup)(const QString&);
    // Wrong case and a trailing space must both fail, so nothing is folded or trimmed. For the
    // UTF-8 overload, "gé" must not be cut down to "g".
    std::vector<LookupCase> cases;
  } tables[] = {
      {"element",
       [](const QString& t) { return int(StrToSVGElementType(t)); },
       {{"", etNone},
        {"svg", etDoc},
        {"SVG", etNone},
        {"textPath", etTextPath},
        {"pattern", etPattern},
        {"tspan", etTSpan},
        {"g ", etNone}}},
      {"element, UTF-8",
       [](const QString& t) { return int(StrToSVGElementType(QUtf8StringView(t.toUtf8()))); },
       {{"", etNone}, {"svg", etDoc}, {"SVG", etNone}, {"textPath", etTextPath}, {"g ", etNone}, {"gé", etNone}}},
      {"align",
       [](const QString& t) { return int(StrToSVGAlign(t)); },
       {{"", saNone}, {"xMinYMin", saXMinYMin}, {"XMinYMin", saNone}, {"xMaxYMax", saXMaxYMax}}},
      {"style property",
       [](const QString& t) { return int(StrToStyleProperty(t)); },
       {{"clip", ipClip},
        {"visibility", ipVisibility},
        {"stroke-dashoffset", ipStrokeDashOffset},
        {"stroke-miterlimit", ipStrokeMiterlimit},
        {"Fill", ipNone},
        {"flood-color", ipFloodColor}}},
      {"cursor", StrToCursorIndex, {{"", 0}, {"auto", 1}, {"help", 16}, {"Help", 0}}},
      {"font weight", StrToFontWeightIndex, {{"normal", 1}, {"900", 13}, {"950", 0}}},
      {"selector",
       [](const QString& t) { return int(StrToSelectorTokenType(t)); },
       {{"", sttNone},
        {"[", sttHasAttribute},
        {"~=", sttContainsWord},
        {" ", sttHasDescendant},
        {"lang", sttLanguage},
        {"!=", sttNone}}},
      {"spread", [](const QString& t) { return int(StrToGradientSpread(t)); }, {{"reflect", gsReflect}, {"Pad", 0}}},
      {"units",
       [](const QString& t) { return int(StrToCoordinateUnit(t)); },
       {{"userSpaceOnUse", csuUserSpaceOnUse}, {"objectboundingbox", csuNone}}},
  };
  for (const auto& table : tables)
    for (const auto& c : table.cases)
      EXPECT_EQ(table.lookup(QString::fromUtf8(c.text)), c.expected) << table.table << " \"" << c.text << "\"";
}

TEST(SVGKeywordTables, UnitLookupIgnoresCaseAndTakesATrailingPercent) {
  const std::pair<const char*, TSVGUnit> cases[] = {{"px", suPixels}, {"PX", suPixels},    {"In", suInches},
                                                    {"%", suPercent}, {"5%", suPercent},   {"x%", suPercent},
                                                    {"p", suNone},    {"\u0130n", suNone}, {"\u212Aa", suNone},
                                                    {"", suNone},     {"12", suNone},      {"em", suFontSize}};
  for (const auto& [text, unit] : cases) EXPECT_EQ(StrToSVGUnit(QString::fromUtf8(text)), unit) << text;
}

TEST(SVGKeywordTables, FeatureStringsAndSupport) {
  const QString prefix = QStringLiteral("http://www.w3.org/TR/SVG11/feature#");
  EXPECT_EQ(StrToSVGFeature(prefix + "Shape"), 17);
  EXPECT_TRUE(SVGFeatureSupported(17));
  EXPECT_EQ(StrToSVGFeature(prefix + "Text"), 18);
  EXPECT_FALSE(SVGFeatureSupported(18));
  // The full address is needed; the bare feature name is not found.
  EXPECT_EQ(StrToSVGFeature(QStringLiteral("Shape")), 0);
  EXPECT_EQ(StrToSVGFeature(prefix + "Unknown"), 0);
  EXPECT_EQ(SVGFeatureName(0), QStringLiteral("Unknown"));
  EXPECT_FALSE(SVGFeatureSupported(0));
  int supported = 0;
  // Runs from 0 to SVGFeatureCount inclusive because index 0 stands for an unknown feature. That
  // entry is left out of the round trip, which also proves that no two names from 1 up are the
  // same.
  for (int i = 0; i <= SVGFeatureCount; ++i) {
    supported += SVGFeatureSupported(i);
    if (i > 0) {
      EXPECT_EQ(StrToSVGFeature(SVGFeatureName(i)), i);
    }
  }
  // Each supported feature adds one, so this total has to change whenever a feature's support
  // does.
  EXPECT_EQ(supported, 14);
}

TEST(SVGKeywordTables, ReverseMappings) {
  EXPECT_EQ(CursorToCursorIndex(0), 1);
  EXPECT_EQ(CursorToCursorIndex(-6), 7);
  EXPECT_EQ(CursorToCursorIndex(-8), 8);
  // Cursor numbers without a keyword give 0, whereas the default cursor 0 gives 1, the index of
  // "auto".
  EXPECT_EQ(CursorToCursorIndex(-1), 0);
  EXPECT_EQ(CursorToCursorIndex(5), 0);
  EXPECT_EQ(FontSizeToIndex(12), 0);
  EXPECT_EQ(FontSizeToIndex(14.4f), 5);
  // Neighbouring sizes differ by a factor of 1.2, and 1.728 is 1.2 cubed, so index 1 is about
  // 6.94. Index 5 is 12 times 1.2, or 14.4.
  EXPECT_EQ(FontSizeToIndex(FontSizeValue(1)), 1);
  EXPECT_FLOAT_EQ(FontSizeValue(1), 12.0f / 1.728f);
  EXPECT_EQ(TextAlignToAnchorIndex(staCenter), 2);
  EXPECT_EQ(TextAlignToAnchorIndex(staLeading), 1);
  EXPECT_EQ(TextAlignToAnchorIndex(staTrailing), 3);
  EXPECT_EQ(TextAlignToStringAlignment(staLeading), saLeading);
  EXPECT_EQ(TextAlignToStringAlignment(staCenter), saCenter);
  EXPECT_EQ(TextAlignToStringAlignment(staTrailing), saTrailing);
  EXPECT_EQ(GenericFamilySubstitute(QStringLiteral("monospace")), QStringLiteral("Courier New"));
  EXPECT_EQ(GenericFamilySubstitute(QStringLiteral("Arial")), QString());
}

TEST(SVGKeywordTables, DefaultUnitFactorsAreThe96DpiDecimals) {
  EXPECT_FLOAT_EQ(DefaultUnitFactors[suPoints], 1.333f);
  // The factors are rounded decimals, so a pica is 15.996 pixels rather than 16, and results built
  // on them carry that small difference.
  EXPECT_FLOAT_EQ(DefaultUnitFactors[suPicas], 12 * 1.333f);
  EXPECT_FLOAT_EQ(DefaultUnitFactors[suMillimeters], 3.78f);
  EXPECT_FLOAT_EQ(DefaultUnitFactors[suInches], 96);
  EXPECT_FLOAT_EQ(DefaultUnitFactors[suPercent], 1);
}

TEST(ColorWithOpacity, ClampsTheOpacityInsteadOfWrappingTheAlpha) {
  const TAMGPColor red = 0xFFFF0000u;
  // Half opacity is 127.5, rounded to 0x80. Unclamped, 7 would give 1785, which wraps to 0xF9 in
  // one byte, and converting 1e30 to an integer is undefined in C++. NaN counts as fully opaque.
  const std::pair<float, TAMGPColor> cases[] = {{1.0f, 0xFFFF0000u},         {0.5f, 0x80FF0000u}, {0.0f, 0x00FF0000u},
                                                {-3.0f, 0x00FF0000u},        {7.0f, 0xFFFF0000u}, {1e30f, 0xFFFF0000u},
                                                {std::nanf(""), 0xFFFF0000u}};
  for (const auto& [opacity, expected] : cases) EXPECT_EQ(ColorWithOpacity(red, opacity), expected) << opacity;
  // Opacity replaces the alpha instead of scaling it; scaling would leave 0 here.
  EXPECT_EQ(ColorWithOpacity(0x00123456u, 1.0f), 0xFF123456u);
}

TEST(SVGElementClasses, NamesAndRegistration) {
  EXPECT_EQ(SVGElementClassName(etGroup), QStringLiteral("TSVGGroup"));
  EXPECT_EQ(SVGElementClassName(etTSpan), QStringLiteral("TSVGText"));
  EXPECT_EQ(SVGElementClassName(etTRef), QStringLiteral("TSVGTextRef"));
  EXPECT_EQ(SVGElementClassName(etDesc), QString());
  // Holds only as long as nothing in the same test program registers a class for circles.
  EXPECT_FALSE(IsSVGElementClassRegistered(etCircle));
  EXPECT_THROW(RegisterSVGElementClass(etTitle, TSVGElementFactory{}), ESVGException);
  // Asking for a missing factory returns an empty one and does not raise, so callers have to test
  // it before use.
  EXPECT_FALSE(static_cast<bool>(SVGElementFactory(etStyle)));
}

}  // namespace
}  // namespace mevane
