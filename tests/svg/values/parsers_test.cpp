/*
 * Checks the attribute value parsers against fixed pairs of text and result, from token splitting
 * and lengths up to transforms, colours, fonts and cursors. Single-value parsers mostly answer
 * unreadable text with a default or a fixed fallback, while point and transform lists raise. Flags
 * such as inherit, isNone and isAuto are in-out parameters, and several tests hand the same
 * variable to consecutive calls to show when a flag is set, cleared or left alone. The order of
 * those calls is therefore part of the test.
 */
#include "svg/values/svgcolors.h"
#include "svg/values/svggeometryvalues.h"
#include "svg/values/svgkeywords.h"
#include "svg/values/svglengths.h"
#include "svg/values/svgtokens.h"

#include <gtest/gtest.h>

#include <numbers>

#include "graphics/geometry/numberformat.h"

namespace mevane {
namespace {

// The length rows depend on these factors: an inch counts 96, a millimetre 3.78, a point 1.333 and
// an em 1.
const TSVGUnitFactors& F = DefaultUnitFactors;
constexpr float Pi = std::numbers::pi_v<float>;

// The third component of 1 makes the vector a point, so the matrix's translation takes part; with
// 0 it would drop out.
TPointF Apply(const TMatrix& m, float x, float y) { return VectorToPointF(TransformVector(m, MakeVector(x, y, 1))); }

// A minus sign starts a new number without a separator, except directly after an exponent's e:
// "10-20" splits, "1e-5" doesn't. Two commas in a row keep an empty token between them, so later
// numbers hold their position.
TEST(SVGTokens, SplittingNumberLists) {
  const std::pair<const char*, QStringList> cases[] = {
      {"10-20", {"10", "-20"}},           {"1e-5", {"1e-5"}},      {"1E+5,2", {"1E+5", "2"}},
      {"10-20-30", {"10", "-20", "-30"}}, {"-5 -6", {"-5", "-6"}}, {"1,,2", {"1", "", "2"}},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(SplitNumberList(QString::fromUtf8(text), QStringLiteral(", ")), expected) << text;
  EXPECT_EQ(CleanTokens({" a ", "", "\t", "b"}), (QStringList{"a", "b"}));
  // QString::trimmed would also strip the no-break space, so it can't stand in for Trim here.
  EXPECT_EQ(Trim(QString::fromUtf8("\u00a0x\u00a0 \n")), QString::fromUtf8("\u00a0x\u00a0"))
      << "only characters up to U+0020 are trimmed";
}

// Text with tokens is appended behind the existing line and reported as one change for three
// additions. Text without a token empties the list, the old lines included.
TEST(SVGTokens, SplitToStringsKeepsLinesAndClearsOnEmptyText) {
  TStrings strings;
  strings.Add(QStringLiteral("old"));
  int changes = 0;
  strings.OnChange = [&](TObject*) { ++changes; };
  SplitToStrings(strings, QStringLiteral(" a, b  c "), QStringLiteral(", "));
  EXPECT_EQ(strings.Lines(), (QStringList{"old", "a", "b", "c"}));
  EXPECT_EQ(changes, 1);
  SplitToStrings(strings, QStringLiteral("  "), QStringLiteral(", "));
  EXPECT_EQ(strings.Count(), 0);
}

// The default of -1 differs from every readable result in the table, so a -1 shows that the text
// was refused. "infinity" in any case becomes plus or minus 1e8, but "inf" and "nan" are refused,
// as is 1e39, which exceeds the float range. A percent sign doesn't scale here: "50%" gives 50.
TEST(SVGLengths, StrToLengthWithUnits) {
  const std::pair<const char*, float> cases[] = {
      {"12px", 12},    {"1in", 96},        {"2em", 2},         {"12", 12},           {" 12 ", 12},
      {"", -1},        {"infinity", 1e8f}, {"INFINITY", 1e8f}, {"-Infinity", -1e8f}, {"10mm", 37.8f},
      {"3pt", 3.999f}, {"abc", -1},        {"1,5", -1},        {"nan", -1},          {"inf", -1},
      {"1e39", -1},    {"+4", 4},          {"50%", 50},        {"5PX", 5},           {"x", -1}};
  for (const auto& [text, expected] : cases)
    EXPECT_FLOAT_EQ(StrToLength(QString::fromUtf8(text), F, -1), expected) << text;
}

// "inherit" returns the default and sets the flag, a readable length clears it, and an absent
// value leaves it as it was. That is why the null string is parsed twice, once after each state.
TEST(SVGLengths, InheritConvention) {
  bool inherit = false;
  EXPECT_FLOAT_EQ(ParseLength(QStringLiteral("inherit"), inherit, F, 7), 7);
  EXPECT_TRUE(inherit);
  EXPECT_FLOAT_EQ(ParseLength(QString(), inherit, F, 7), 7);
  EXPECT_TRUE(inherit) << "an absent value keeps the flag";
  EXPECT_FLOAT_EQ(ParseLength(QStringLiteral(" 3 "), inherit, F, 7), 3);
  EXPECT_FALSE(inherit);
  EXPECT_FLOAT_EQ(ParseLength(QString(), inherit, F, 7), 7);
  EXPECT_FALSE(inherit);
}

TEST(SVGLengths, PercentagesAndFractions) {
  bool inherit = false;
  EXPECT_FLOAT_EQ(ParseLengthOrPercent(QStringLiteral("50%"), inherit, F, 9, 0, 1), 0.5f);
  EXPECT_FLOAT_EQ(ParseLengthOrPercent(QStringLiteral("50x%"), inherit, F, 9, 0, 1), 9);
  // A percentage is placed between the last two arguments: 100 + 25% of (200 - 100) = 125. A plain
  // length ignores that range, as the inch below shows with 96 outside 0 .. 1.
  EXPECT_FLOAT_EQ(ParseLengthOrPercent(QStringLiteral("25%"), F, 9, 100, 200), 125);
  EXPECT_FLOAT_EQ(ParseLengthOrPercent(QStringLiteral("1in"), F, 9, 0, 1), 96);
  // The flag is what tells a fraction from a length: "40%" comes back as 0.4, and without
  // isPercent a caller would take it for a length of 0.4.
  bool isPercent = false;
  EXPECT_FLOAT_EQ(ParseLengthOrFraction(QStringLiteral("40%"), isPercent, F, 9), 0.4f);
  EXPECT_TRUE(isPercent);
  EXPECT_FLOAT_EQ(ParseLengthOrFraction(QStringLiteral("4"), isPercent, F, 9), 4);
  EXPECT_FALSE(isPercent);
  EXPECT_FLOAT_EQ(ParseLengthOrFraction(QString(), isPercent, F, 9), 9);
  EXPECT_FALSE(isPercent);
}

TEST(SVGLists, NumberListsPointsAndViewBoxes) {
  std::vector<float> values;
  // An odd count is doubled by repeating the list, so three values become six. The next call
  // starts over instead of appending, and the unreadable x in the third becomes 0 but keeps its
  // place.
  ParseNumberList(QStringLiteral("5 10 15"), F, 0, 1, values);
  EXPECT_EQ(values, (std::vector<float>{5, 10, 15, 5, 10, 15}));
  ParseNumberList(QStringLiteral("5,-10"), F, 0, 1, values);
  EXPECT_EQ(values, (std::vector<float>{5, -10}));
  ParseNumberList(QStringLiteral("1e-2 x"), F, 0, 1, values);
  EXPECT_EQ(values, (std::vector<float>{0.01f, 0}));

  // The list starts with a point to show that an odd number of coordinates clears it. In the next
  // text "10-5" counts as the pair 10, -5. An unreadable coordinate raises instead of falling
  // back.
  TFPoints points{{1, 1}};
  StrToPoints(QStringLiteral("0,0 10,10 20"), points);
  EXPECT_TRUE(points.empty());
  StrToPoints(QStringLiteral("0,0 10-5 20,1e1"), points);
  EXPECT_EQ(points, (TFPoints{{0, 0}, {10, -5}, {20, 10}}));
  EXPECT_THROW(StrToPoints(QStringLiteral("0,0 1,x"), points), EConvertError);

  // Fewer than four numbers leave the rectangle untouched. The text gives a corner and a size, the
  // result holds edges: "10 20 30 40" ends at 10 + 30 = 40 and 20 + 40 = 60.
  TRectF rect = MakeRectF(1, 2, 3, 4);
  StrToViewBox(QStringLiteral("0 0 100"), F, rect);
  EXPECT_EQ(rect, MakeRectF(1, 2, 3, 4));
  StrToViewBox(QStringLiteral("0,0,100,50"), F, rect);
  EXPECT_EQ(rect, MakeRectF(0, 0, 100, 50));
  StrToViewBox(QStringLiteral(" 10 20 30 40 "), F, rect);
  EXPECT_EQ(rect, MakeRectF(10, 20, 40, 60));
}

// In "translate(10) scale(2)" the point (1,1) is first scaled to (2,2), then moved to (12,2); a
// missing second offset counts as 0, while a lone scale factor serves both axes. "rotate(90 10
// 10)" turns about (10,10): the offset (10,0) becomes (0,10), giving (10,20). An unclosed
// "rotate(30" has no effect.
TEST(SVGTransforms, ListsApplyRightmostFirst) {
  const struct {
    const char* text;
    TPointF in, out;
  } cases[] = {
      {"translate(10) scale(2)", {1, 1}, {12, 2}},
      {"rotate(90 10 10)", {20, 10}, {10, 20}},
      {"skewX(45)", {0, 1}, {1, 1}},
      {"skewY(45)", {1, 0}, {1, 1}},
      {"matrix(1 0 0 1 5 6)", {1, 1}, {6, 7}},
      {"translate(1,2),scale(2)", {1, 1}, {3, 4}},
      {"translate(1,2) , scale(2)", {1, 1}, {3, 4}},
      {"scale(2,3)translate(1)", {1, 1}, {4, 3}},
      {"translate(10-5)", {0, 0}, {10, -5}},
      {"", {3, 4}, {3, 4}},
      {"rotate(30", {3, 4}, {3, 4}},
  };
  for (const auto& c : cases) {
    TMatrix m;
    StrToTransform(QString::fromUtf8(c.text), m);
    const TPointF p = Apply(m, c.in.X, c.in.Y);
    // Rotations and skews go through float trigonometry, so exact comparison would be too strict.
    EXPECT_NEAR(p.X, c.out.X, 1e-4) << c.text;
    EXPECT_NEAR(p.Y, c.out.Y, 1e-4) << c.text;
  }
}

// A wrong argument count is reported with the argument text, an unknown name with that name, and
// names are case-sensitive. One comma may separate two transformations; a second one, or a leading
// one, is taken as part of the next name, hence ",scale".
TEST(SVGTransforms, MalformedListsRaise) {
  const std::pair<const char*, const char*> cases[] = {
      {"translate(1 2 3)", "Invalid translate transformation matrix: 1 2 3"},
      {"scale()", "Invalid scale transformation matrix: "},
      {"rotate(1 2)", "Invalid rotation transformation matrix: 1 2"},
      {"matrix(1 2 3)", "Invalid matrix: 1 2 3"},
      {"Translate(1)", "Invalid transformation: Translate"},
      {"translate(1),,scale(2)", "Invalid transformation: ,scale"},
      {",translate(1)", "Invalid transformation: ,translate"},
  };
  for (const auto& [text, message] : cases) {
    TMatrix m;
    try {
      StrToTransform(QString::fromUtf8(text), m);
      ADD_FAILURE() << text << " did not raise";
    } catch (const ESVGException& e) {
      EXPECT_STREQ(e.what(), message) << text;
    }
  }
  TMatrix m;
  // An unreadable number raises a different type than a wrong count does, so callers have to
  // expect both.
  EXPECT_THROW(StrToTransform(QStringLiteral("translate(1x)"), m), EConvertError);
}

// The default 0x12345678 matches no readable row, so it marks refused text. Three hex digits are
// doubled, and missing rgb components count as 0. Percentages refer to 255: 50% is 127.5 and gives
// 128 (0x80), while a plain 12.5 gives 12 (0x0C), so neither truncating nor rounding halves up
// would satisfy both rows. 1e30 still fits a float and is limited to 255; 1e39 doesn't fit and
// refuses the whole colour.
TEST(SVGColors, ParseColorForms) {
  const struct {
    const char* text;
    TAMGPColor expected;
  } cases[] = {
      {"#f00", 0xFFFF0000u},
      {"#FF0000", 0xFFFF0000u},
      {"red", 0xFFFF0000u},
      {"RED", 0xFFFF0000u},
      {"LightGoldenrodYellow", 0xFFFAFAD2u},
      {"grey", 0xFF808080u},
      {"Null", 0x00000000u},
      {"rgb(100%, 0%, 50%)", 0xFFFF0080u},
      {"RGB(1,2,3)", 0xFF010203u},
      // Components beyond 0 .. 255 are limited to it.
      {"rgb(300, 0, 0)", 0xFFFF0000u},
      {"rgb(120%, 0%, -5%)", 0xFFFF0000u},
      {"rgb(-1, 256, 0)", 0xFF00FF00u},
      {"rgb(1e30, 0, 0)", 0xFFFF0000u},
      {"rgb(-1e30%, 0, 0)", 0xFF000000u},
      {"rgb(10)", 0xFF0A0000u},
      {"rgb(12.5, 0, 255.4)", 0xFF0C00FFu},
      {"rgb(50.5%, 0, 0)", 0xFF810000u},
      {"#abcd", 0x00FFABCDu},
      {"# a-b-c", 0xFFAABBCCu},
      // Unreadable colours keep the default instead of failing the document.
      {"#ggg", 0x12345678u},
      {"#12345g", 0x12345678u},
      {"rgb(a, 0, 0)", 0x12345678u},
      {"rgb(1, 2", 0x12345678u},
      {"rgb(1e39, 0, 0)", 0x12345678u},
      {"rgba(1, 2, 3, 0.5)", 0x12345678u},
      {"transparent", 0x12345678u},
      {"#", 0x12345678u},
      {"#123456789012345", 0x12345678u},
  };
  for (const auto& c : cases) {
    // isNone starts as true so that the check below proves the parser cleared it, even where the
    // default is returned.
    bool isNone = true, inherit = false;
    EXPECT_EQ(ParseColor(QString::fromUtf8(c.text), 0x12345678u, isNone, inherit), c.expected) << c.text;
    EXPECT_FALSE(isNone) << c.text;
  }
}

// The differing defaults 5, 6 and 7 show that each call returns its own. The null string keeps
// isNone from the "none" before it, and a real colour clears both flags at the end.
TEST(SVGColors, NoneInheritAndEmpty) {
  bool isNone = false, inherit = false;
  EXPECT_EQ(ParseColor(QStringLiteral("none"), 5, isNone, inherit), 5u);
  EXPECT_TRUE(isNone);
  EXPECT_EQ(ParseColor(QString(), 6, isNone, inherit), 6u);
  EXPECT_TRUE(isNone);
  EXPECT_FALSE(inherit);
  EXPECT_EQ(ParseColor(QStringLiteral("inherit"), 7, isNone, inherit), 7u);
  EXPECT_TRUE(inherit);
  EXPECT_EQ(ParseColor(QStringLiteral(" blue "), 7, isNone, inherit), 0xFF0000FFu);
  EXPECT_FALSE(isNone);
  EXPECT_FALSE(inherit);
}

// An id needs the leading #, the closing bracket and, if quoted, the matching quote; blanks inside
// it are kept, as in "a b". Whatever follows the bracket is the fallback, with or without a blank
// before it.
TEST(SVGReferences, URLIdsAndPaint) {
  const struct {
    const char* Text;
    const char* Id;
    const char* Fallback;
  } ids[] = {
      {"url(#grad)", "grad", ""},     {" URL(#a b) ", "a b", ""}, {"uri(#x)", "x", ""}, {"url(grad)", "", ""},
      {"url(\"#q\")", "q", ""},       {"url( '#q' )", "q", ""},   {"url('#q)", "", ""}, {"url(#g) green", "g", "green"},
      {"url('#g')none", "g", "none"}, {"url(#open", "", ""},      {"url(#)", "", ""},   {"", "", ""}};
  for (const auto& c : ids) {
    // The stale text shows that the fallback is overwritten even when no id is found.
    QString fallback = QStringLiteral("stale");
    EXPECT_EQ(ExtractURLId(QString::fromUtf8(c.Text), &fallback), QString::fromUtf8(c.Id)) << c.Text;
    EXPECT_EQ(fallback, QString::fromUtf8(c.Fallback)) << c.Text;
  }
  bool inherit = false;
  // Text without a usable reference returns the previous id, which covers both "none" and a url
  // that lacks the #.
  EXPECT_EQ(ParsePaintURI(QStringLiteral("none"), QStringLiteral("prev"), inherit), QStringLiteral("prev"));
  EXPECT_EQ(ParsePaintURI(QStringLiteral("url(#grad)"), QStringLiteral("prev"), inherit), QStringLiteral("grad"));
  EXPECT_EQ(ParsePaintURI(QStringLiteral("url(grad)"), QStringLiteral("prev"), inherit), QStringLiteral("prev"));
}

TEST(SVGAngles, UnitsAndAuto) {
  bool isAuto = true;
  EXPECT_FLOAT_EQ(ParseAngle(QStringLiteral("90"), isAuto, -1), Pi / 2);
  EXPECT_FALSE(isAuto);
  // A full turn has 400 grad, so 100 grad equal 90 degrees; results are in radians, and a bare
  // number counts as degrees.
  EXPECT_FLOAT_EQ(ParseAngle(QStringLiteral("100 grad"), isAuto, -1), Pi / 2);
  EXPECT_FLOAT_EQ(ParseAngle(QStringLiteral("1 RAD"), isAuto, -1), 1);
  EXPECT_FLOAT_EQ(ParseAngle(QStringLiteral("180 deg"), isAuto, -1), Pi);
  EXPECT_FLOAT_EQ(ParseAngle(QStringLiteral("90deg"), isAuto, -1), -1);
  EXPECT_FLOAT_EQ(ParseAngle(QStringLiteral("auto"), isAuto, -1), -1);
  EXPECT_TRUE(isAuto);
  EXPECT_FLOAT_EQ(ParseAngle(QString(), isAuto, -2), -2);
  EXPECT_TRUE(isAuto);
}

TEST(SVGAspectRatio, KeywordsThroughTheSetters) {
  TSVGPreserveAspectRatio ratio;
  int changes = 0;
  ratio.OnChange = [&](TObject*) { ++changes; };
  ParsePreserveAspectRatio(QStringLiteral("defer xMidYMid slice"), ratio);
  EXPECT_TRUE(ratio.Defer());
  EXPECT_EQ(ratio.Align(), saXMidYMid);
  EXPECT_TRUE(ratio.Slice());
  // The first text changes all three values of a fresh object, and each setter reports its own
  // change. The next text leaves out "defer", which switches it off again, whereas blank text
  // leaves the object as it is.
  EXPECT_EQ(changes, 3);
  ParsePreserveAspectRatio(QStringLiteral("xMinYMax meet"), ratio);
  EXPECT_FALSE(ratio.Defer());
  EXPECT_EQ(ratio.Align(), saXMinYMax);
  EXPECT_FALSE(ratio.Slice());
  ParsePreserveAspectRatio(QStringLiteral("   "), ratio);
  EXPECT_EQ(ratio.Align(), saXMinYMax);
  // An unknown alignment becomes saNone, yet the word after it is still read.
  ParsePreserveAspectRatio(QStringLiteral("bogus slice"), ratio);
  EXPECT_EQ(ratio.Align(), saNone);
  EXPECT_TRUE(ratio.Slice());
}

// Clear reports a change even on a fresh object, while SetAlign stays silent when the value is
// already set. Assign then alters alignment and slice together but adds a single notification,
// from 1 to 2.
TEST(SVGAspectRatio, ClearAlwaysNotifiesAndAssignNotifiesOnce) {
  TSVGPreserveAspectRatio a, b;
  int changes = 0;
  a.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &a);
    ++changes;
  };
  a.Clear();
  EXPECT_EQ(changes, 1);
  a.SetAlign(saNone);
  EXPECT_EQ(changes, 1);
  b.SetAlign(saXMaxYMid);
  b.SetSlice(true);
  a.Assign(&b);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(a.Align(), saXMaxYMid);
  EXPECT_TRUE(a.Slice());
  TStrings notARatio;
  EXPECT_THROW(a.Assign(&notARatio), EConvertError);
}

TEST(SVGClip, RectanglesAndAuto) {
  bool inherit = false;
  const TRectF def = MakeRectF(1, 1, 1, 1);
  EXPECT_EQ(ParseClip(QStringLiteral("auto"), def, inherit, F), TRectF{});
  // The text lists top, right, bottom, left, but MakeRectF takes left, top, right, bottom, so "1 2
  // 3 4" becomes (4, 1, 2, 3). Missing values count as 0. An unknown shape returns the default;
  // "auto" gives an empty rectangle instead.
  EXPECT_EQ(ParseClip(QStringLiteral("RECT(1 2 3 4)"), def, inherit, F), MakeRectF(4, 1, 2, 3));
  EXPECT_EQ(ParseClip(QStringLiteral("rect(1px, 2px, 3px, 4px)"), def, inherit, F), MakeRectF(4, 1, 2, 3));
  EXPECT_EQ(ParseClip(QStringLiteral("rect(1 2)"), def, inherit, F), MakeRectF(0, 1, 2, 0));
  EXPECT_EQ(ParseClip(QStringLiteral("circle(1)"), def, inherit, F), def);
  EXPECT_EQ(ParseClip(QStringLiteral("inherit"), def, inherit, F), def);
  EXPECT_TRUE(inherit);
}

// An unknown word gives the property's own fallback, not the value passed in: "bogus" returns
// staLeading although staCenter was given. The passed value comes back for "inherit". The keywords
// are case-sensitive, as "EvenOdd" shows.
TEST(SVGKeywordProperties, Table) {
  bool inherit = false;
  EXPECT_EQ(ParseTextAnchor(QStringLiteral("middle"), staLeading, inherit), staCenter);
  EXPECT_EQ(ParseTextAnchor(QStringLiteral("end"), staLeading, inherit), staTrailing);
  EXPECT_EQ(ParseTextAnchor(QStringLiteral("bogus"), staCenter, inherit), staLeading);
  EXPECT_EQ(ParseLineCap(QStringLiteral("round"), 0, inherit), 2);
  EXPECT_EQ(ParseLineCap(QStringLiteral("square"), 0, inherit), 1);
  EXPECT_EQ(ParseLineCap(QStringLiteral("butt"), 2, inherit), 0);
  EXPECT_EQ(ParseLineJoin(QStringLiteral("bevel"), sjMiter, inherit), sjBevel);
  EXPECT_EQ(ParseLineJoin(QStringLiteral("round"), sjMiter, inherit), sjRound);
  EXPECT_EQ(ParseLineJoin(QStringLiteral("x"), sjRound, inherit), sjMiter);
  EXPECT_EQ(ParseLineJoin(QStringLiteral("inherit"), sjRound, inherit), sjRound);
  EXPECT_TRUE(inherit);
  EXPECT_TRUE(ParseOverflow(QStringLiteral("visible"), false, inherit));
  EXPECT_FALSE(ParseVisibility(QStringLiteral("hidden"), true, inherit));
  EXPECT_FALSE(ParseDisplay(QStringLiteral("none"), true, inherit));
  EXPECT_TRUE(ParseDisplay(QStringLiteral("inline"), false, inherit));
  EXPECT_EQ(ParseFillRule(QStringLiteral("evenodd"), frNone, inherit), frEvenOdd);
  EXPECT_EQ(ParseFillRule(QStringLiteral("EvenOdd"), frNonZero, inherit), frNone);
  EXPECT_EQ(ParseShapeRendering(QStringLiteral("crispEdges"), srnNone, inherit), srnCrispEdges);
  EXPECT_EQ(ParseColorInterpolation(QStringLiteral("linearRGB"), sciNone, inherit), sciLinearRGB);
  EXPECT_EQ(ParseMarkerUnits(QStringLiteral(" userSpaceOnUse "), muStrokeWidth), muUserSpaceOnUse);
  EXPECT_EQ(ParseMarkerUnits(QStringLiteral("x"), muStrokeWidth), muStrokeWidth);
  EXPECT_EQ(ParseCoordinateUnits(QString(), csuObjectBoundingBox), csuObjectBoundingBox);
  EXPECT_EQ(ParseSpreadMethod(QStringLiteral("repeat"), gsPad), gsRepeat);
}

// Both parsers take the current style set and change a single member of it, so underline outlives
// a change of italic, and italic a change of weight. An unknown font style removes italic rather
// than leaving it.
TEST(SVGFontProperties, StyleAndWeightChangeOnlyTheirBit) {
  bool inherit = false;
  const TFontStyles underlined{fsUnderline};
  TFontStyles s = ParseFontStyle(QStringLiteral("oblique"), underlined, inherit);
  EXPECT_TRUE(s.Contains(fsItalic) && s.Contains(fsUnderline));
  s = ParseFontStyle(QStringLiteral("bogus"), s, inherit);
  EXPECT_FALSE(s.Contains(fsItalic));
  const std::pair<const char*, bool> weights[] = {{"bold", true}, {"bolder", true},  {"500", true},
                                                  {"900", true},  {"normal", false}, {"lighter", false},
                                                  {"100", false}, {"400", false}};
  for (const auto& [text, bold] : weights) {
    // Starting both with and without bold shows that a weight sets the member as well as clears
    // it.
    for (const TFontStyles start : {TFontStyles{}, TFontStyles{fsBold}}) {
      const TFontStyles r = ParseFontWeight(QString::fromUtf8(text), start + TFontStyles{fsItalic}, inherit);
      EXPECT_EQ(r.Contains(fsBold), bold) << text;
      EXPECT_TRUE(r.Contains(fsItalic)) << text;
    }
  }
  // 950 isn't a known weight, so the set comes back unchanged and bold stays.
  EXPECT_EQ(ParseFontWeight(QStringLiteral("950"), TFontStyles{fsBold}, inherit), TFontStyles{fsBold});
}

// The first non-empty family wins, and commas inside quotes don't split. Generic names are
// replaced by a concrete font, even when quoted, and a list with nothing usable returns the name
// passed in.
TEST(SVGFontProperties, FamiliesAreSplitAndUnquoted) {
  const std::pair<const char*, const char*> cases[] = {
      {"Arial", "Arial"},
      {"'Times New Roman', serif", "Times New Roman"},
      {"\"Open Sans\",Arial", "Open Sans"},
      {"sans-serif", "Verdana"},
      {" monospace , Arial", "Courier New"},
      {"'a,b', c", "a,b"},
      {", , Georgia", "Georgia"},
      {"'serif'", "Garamond"},
      {"''", "keep"},
  };
  for (const auto& [text, family] : cases) {
    bool inherit = false;
    EXPECT_EQ(ParseFontFamily(QString::fromUtf8(text), QStringLiteral("keep"), inherit), QString::fromUtf8(family))
        << text;
  }
}

TEST(SVGFontProperties, Sizes) {
  bool inherit = false;
  // The relative keywords work on the fourth argument with a factor of 1.2: 10 * 1.2 = 12 and 12 /
  // 1.2 = 10. Unreadable sizes return the last argument.
  EXPECT_FLOAT_EQ(ParseFontSize(QStringLiteral("larger"), inherit, F, 10, 1), 12);
  EXPECT_FLOAT_EQ(ParseFontSize(QStringLiteral("smaller"), inherit, F, 12, 1), 10);
  EXPECT_FLOAT_EQ(ParseFontSize(QStringLiteral("x-large"), inherit, F, 10, 1), 17.28f);
  EXPECT_FLOAT_EQ(ParseFontSize(QStringLiteral("12pt"), inherit, F, 10, 1), 12 * 1.333f);
  EXPECT_FLOAT_EQ(ParseFontSize(QStringLiteral("huge"), inherit, F, 10, 1), 1);
  // 1e38 alone fits a float; the overflow comes from multiplying it by 96.
  EXPECT_FLOAT_EQ(ParseFontSize(QStringLiteral("1e38in"), inherit, F, 10, 1), 1) << "overflow keeps the default";
}

// A quoted url is passed over and the keyword after the comma decides, giving the same number as
// "pointer" alone. An unquoted reference gives -1, as an unknown word does, and absent text
// returns the default.
TEST(SVGCursor, KeywordsAndQuotedURLLists) {
  bool inherit = false;
  EXPECT_EQ(ParseCursor(QStringLiteral("pointer"), 5, inherit), -21);
  EXPECT_EQ(ParseCursor(QStringLiteral("url(#c), pointer"), 5, inherit), -1);
  EXPECT_EQ(ParseCursor(QStringLiteral("url(\"c.cur\"), pointer"), 5, inherit), -21);
  EXPECT_EQ(ParseCursor(QStringLiteral("bogus"), 5, inherit), -1);
  EXPECT_EQ(ParseCursor(QString(), 5, inherit), 5);
}

}  // namespace
}  // namespace mevane
