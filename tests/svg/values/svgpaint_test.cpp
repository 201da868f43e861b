/*
 * Checks how SVG brushes, pens and fonts store their extra fields, report changes and copy
 * themselves, and how text values for decorations and dashes are applied to them. Setters are
 * judged by the number of change notifications as well as by the stored value. The parsing tests
 * call the same function repeatedly on one pen and one set of inherit flags, so each result
 * depends on the calls before it and their order matters.
 */
#include "svg/values/svgpaint.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mevane {
namespace {

TEST(SVGBrush, OpacityComparesBeforeClamping) {
  TSVGBrush brush(nullptr, bkSolid, 0xFF112233u);
  int changes = 0;
  brush.OnChange = [&](TAMGPGraphicsObject* sender) {
    EXPECT_EQ(sender, &brush);
    ++changes;
  };
  EXPECT_FLOAT_EQ(brush.Opacity(), 1);
  brush.SetOpacity(5);
  EXPECT_FLOAT_EQ(brush.Opacity(), 1);
  EXPECT_EQ(changes, 1) << "5 differs from 1 before it is clamped";
  brush.SetOpacity(1);
  // NaN is ignored altogether: the count stays at 1 and no notification is sent.
  brush.SetOpacity(std::nanf(""));
  EXPECT_EQ(changes, 1);
  brush.SetOpacity(-2);
  EXPECT_FLOAT_EQ(brush.Opacity(), 0);
  brush.SetOpacity(0.5f);
  brush.SetURI(QStringLiteral("grad"));
  brush.SetURI(QStringLiteral("grad"));
  // The four changes are 5, -2, 0.5 and the first URI. Setting 1 again, NaN and the repeated URI
  // add nothing.
  EXPECT_EQ(changes, 4);
  // Opacity reaches the colour's alpha only through this call: 0.5 of 255 is 127.5, rounded up to
  // 128, or 0x80.
  brush.UpdateColorOpacity();
  EXPECT_EQ(brush.Color(), 0x80112233u);
}

TEST(SVGBrush, AssignAndCloneCarryTheSVGFields) {
  TSVGBrush brush(nullptr, bkSolid, 0xFF00FF00u);
  brush.SetOpacity(0.25f);
  brush.SetURI(QStringLiteral("p"));
  const auto clone = brush.CloneAs<TSVGBrush>();
  EXPECT_STREQ(clone->ClassName(), "TSVGBrush");
  EXPECT_FLOAT_EQ(clone->Opacity(), 0.25f);
  EXPECT_EQ(clone->URI(), QStringLiteral("p"));
  // Alpha is still FF although the opacity is 0.25, because the two are kept apart until
  // UpdateColorOpacity runs.
  EXPECT_EQ(clone->Color(), 0xFF00FF00u);
  TAMGPBrush plain(nullptr, bkSolid, 0xFF0000FFu);
  brush.Assign(plain);
  EXPECT_EQ(brush.Color(), 0xFF0000FFu);
  EXPECT_FLOAT_EQ(brush.Opacity(), 0.25f) << "a plain brush has no opacity to copy";
}

TEST(SVGPen, DefaultsAssignAndDashOffset) {
  TSVGPen pen(nullptr, bkSolid, 0xFF000000u);
  EXPECT_FLOAT_EQ(pen.Thickness(), 1);
  pen.SetOpacity(0.5f);
  pen.SetURI(QStringLiteral("g"));
  pen.SetSVGDashOffset(3);
  pen.ThicknessIsPercent = true;
  TSVGPen copy(nullptr);
  copy.Assign(pen);
  EXPECT_FLOAT_EQ(copy.Opacity(), 0.5f);
  EXPECT_EQ(copy.URI(), QStringLiteral("g"));
  EXPECT_FLOAT_EQ(copy.SVGDashOffset(), 3);
  EXPECT_TRUE(copy.ThicknessIsPercent);
  int changes = 0;
  // Attached after Assign, so only the two setter calls are counted. The first repeats the copied
  // offset 3 and stays silent.
  copy.OnChange = [&](TAMGPGraphicsObject*) { ++changes; };
  copy.SetSVGDashOffset(3);
  copy.SetSVGDashOffset(-4);
  EXPECT_EQ(changes, 1);
  EXPECT_FLOAT_EQ(copy.SVGDashOffset(), -4) << "the offset is not clamped";
}

TEST(SVGFont, DecorationsOnStyleAndExtendedStyles) {
  const struct {
    const char* text;
    TFontStyles style;
    TExtendedFontStyles extended;
  } cases[] = {
      {"underline", {fsBold, fsItalic, fsUnderline}, {}},
      {"line-through", {fsBold, fsItalic, fsStrikeOut}, {}},
      {"overline", {fsBold, fsItalic}, {fsOverline}},
      {"blink", {fsBold, fsItalic}, {fsBlink}},
      {"none", {fsBold, fsItalic}, {}},
      {"bogus", {fsBold, fsItalic}, {}},
  };
  for (const auto& c : cases) {
    TSVGFont font(nullptr);
    // Every case starts with all decorations on, so the table shows what a keyword removes as well
    // as what it adds. Bold and italic must survive, and an unknown word clears decorations just
    // as "none" does.
    font.SetStyle({fsBold, fsItalic, fsUnderline, fsStrikeOut});
    font.SetExtendStyles({fsBlink});
    bool inherit = false;
    ParseTextDecoration(QString::fromUtf8(c.text), font, inherit);
    EXPECT_EQ(font.Style(), c.style) << c.text;
    EXPECT_EQ(font.ExtendStyles(), c.extended) << c.text;
  }
  TSVGFont font(nullptr);
  font.SetStyle({fsUnderline});
  bool inherit = false;
  ParseTextDecoration(QStringLiteral("inherit"), font, inherit);
  EXPECT_TRUE(inherit);
  // "inherit" only raises the flag; the underline already on the font is left alone.
  EXPECT_EQ(font.Style(), TFontStyles{fsUnderline});
  font.SetExtendStyles({fsOverline});
  const auto clone = font.CloneAs<TSVGFont>();
  EXPECT_EQ(clone->ExtendStyles(), TExtendedFontStyles{fsOverline});
}

TEST(SVGStrokeDash, ArraysOffsetsAndInheritance) {
  TSVGPen pen(nullptr);
  TSVGStyleProperties inherits;
  ParseStrokeDash(QStringLiteral("5 10 15"), QStringLiteral("2"), pen, DefaultUnitFactors, inherits);
  EXPECT_EQ(pen.Dash(), sdCustom);
  // An odd number of lengths is repeated once to make pairs of dash and gap, so three values
  // become six.
  EXPECT_EQ(pen.DashArray(), (TGPDashArray{5, 10, 15, 5, 10, 15}));
  EXPECT_FLOAT_EQ(pen.SVGDashOffset(), 2);
  EXPECT_FLOAT_EQ(pen.DashOffset(), 2);

  // Inheriting sets both flags but keeps the pen's current array.
  ParseStrokeDash(QStringLiteral("inherit"), QStringLiteral("inherit"), pen, DefaultUnitFactors, inherits);
  EXPECT_TRUE(inherits.Contains(ipStrokeDasharray));
  EXPECT_TRUE(inherits.Contains(ipStrokeDashOffset));
  EXPECT_EQ(pen.DashArray(), (TGPDashArray{5, 10, 15, 5, 10, 15}));
  ParseStrokeDash(QString(), QString(), pen, DefaultUnitFactors, inherits);
  EXPECT_TRUE(inherits.Contains(ipStrokeDasharray)) << "an absent value keeps the flag";

  // An explicit value, unlike an absent one, clears the inherit flag that the earlier call set.
  ParseStrokeDash(QStringLiteral("none"), QString(), pen, DefaultUnitFactors, inherits);
  EXPECT_FALSE(inherits.Contains(ipStrokeDasharray));
  EXPECT_EQ(pen.Dash(), sdSolid);
}

TEST(SVGStrokeDash, ValuesGDIPlusRefusesNeverFailTheDocument) {
  TSVGPen pen(nullptr);
  TSVGStyleProperties inherits;
  // Gives the pen a known array, so that the next call can show a rejected list leaves it
  // untouched.
  ParseStrokeDash(QStringLiteral("4 2"), QString(), pen, DefaultUnitFactors, inherits);
  ParseStrokeDash(QStringLiteral("4 -2"), QString(), pen, DefaultUnitFactors, inherits);
  EXPECT_EQ(pen.DashArray(), (TGPDashArray{4, 2})) << "a negative length is ignored";
  ParseStrokeDash(QStringLiteral("0 0"), QString(), pen, DefaultUnitFactors, inherits);
  EXPECT_EQ(pen.Dash(), sdSolid) << "a zero total draws solid";
  ParseStrokeDash(QStringLiteral("0, 3"), QString(), pen, DefaultUnitFactors, inherits);
  EXPECT_EQ(pen.Dash(), sdCustom);
  ASSERT_EQ(pen.DashArray().size(), 2u);
  // The zero dash is replaced by some small positive length while the gap stays exactly 3. The
  // test does not fix the replacement's size.
  EXPECT_GT(pen.DashArray()[0], 0);
  EXPECT_FLOAT_EQ(pen.DashArray()[1], 3);
  // Neither a list without numbers nor an offset that is not a number may raise.
  EXPECT_NO_THROW(ParseStrokeDash(QStringLiteral(",,"), QStringLiteral("x"), pen, DefaultUnitFactors, inherits));
}

}  // namespace
}  // namespace mevane
