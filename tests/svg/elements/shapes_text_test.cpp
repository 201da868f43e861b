// Text: the content read, the bounds estimate, anchors by the relative
// position of the ink, tref (and its cycles), a singular transform, and the
// choice of a font family from a list.

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include "svg/elements/svgtext.h"
#include "tests/svg/elements/document_testutil.h"

namespace mevane {
namespace {

using testing::LoadSVGText;
using testing::RenderSVG;

QString Svg(int W, int H, const QString& Body) {
  return QStringLiteral(
             R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="%1" height="%2" viewBox="0 0 %1 %2">%3</svg>)svg")
      .arg(W)
      .arg(H)
      .arg(Body);
}

template <typename T>
T* Find(TSVGDocument& D, const char* Id) {
  return dynamic_cast<T*>(D.AllItems().Find(QString::fromLatin1(Id)));
}

// The columns with ink between rows Top and Bottom: first and last, or -1.
std::pair<int, int> InkColumns(const QImage& Image, int Top, int Bottom) {
  int first = -1, last = -1;
  for (int x = 0; x < Image.width(); ++x)
    for (int y = Top; y < Bottom; ++y)
      if (qAlpha(Image.pixel(x, y)) > 60) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

TEST(TextContent, ReadFromASingleTextNode) {
  auto doc =
      LoadSVGText(Svg(10, 10,
                      QStringLiteral("<text id=\"a\">  Hi \n</text><text id=\"b\">x<tspan id=\"s\">y</tspan></text>"
                                     "<text id=\"c\"><![CDATA[data]]></text><text id=\"d\">one  two</text>")));
  EXPECT_EQ(Find<TSVGText>(*doc, "a")->Text(), QStringLiteral("Hi"));
  EXPECT_EQ(Find<TSVGText>(*doc, "b")->Text(), QString());
  EXPECT_EQ(Find<TSVGText>(*doc, "s")->Text(), QStringLiteral("y"));
  EXPECT_EQ(Find<TSVGText>(*doc, "b")->Items().Count(), 1);
  EXPECT_EQ(Find<TSVGText>(*doc, "c")->Text(), QString());
  EXPECT_EQ(Find<TSVGText>(*doc, "d")->Text(), QStringLiteral("one  two"));
  // Entity references are the text they stand for.
  auto entities =
      LoadSVGText(QStringLiteral("<!DOCTYPE svg [<!ENTITY who \"World\">]><svg xmlns=\"http://www.w3.org/2000/svg\">"
                                 "<text id=\"e\">Hello &who; &amp; all</text></svg>"));
  EXPECT_EQ(Find<TSVGText>(*entities, "e")->Text(), QStringLiteral("Hello World & all"));
}

TEST(TextBounds, EstimateWithoutCanvas) {
  auto doc =
      LoadSVGText(Svg(100, 100, QStringLiteral(R"svg(<text id="t" x="5" y="20" font-size="10">Hello</text>)svg")));
  const TRectF b = Find<TSVGText>(*doc, "t")->BoundsRect();
  EXPECT_FLOAT_EQ(b.Left, 5);
  EXPECT_FLOAT_EQ(b.Top, 9);
  EXPECT_FLOAT_EQ(b.Right, 55);
  EXPECT_FLOAT_EQ(b.Bottom, 20);
}

TEST(TextDrawing, AnchorsByRelativePosition) {
  auto doc = LoadSVGText(Svg(128, 96, QStringLiteral(R"svg(
    <text x="64" y="24" font-size="12" fill="black">Wide text</text>
    <text x="64" y="56" font-size="12" fill="black" text-anchor="middle">Wide text</text>
    <text x="64" y="88" font-size="12" fill="black" text-anchor="end">Wide text</text>)svg")));
  const QImage image = RenderSVG(*doc, 128, 96);
  const auto start = InkColumns(image, 4, 30), middle = InkColumns(image, 36, 62), end = InkColumns(image, 68, 94);
  ASSERT_GE(start.first, 0);
  ASSERT_GE(middle.first, 0);
  ASSERT_GE(end.first, 0);
  EXPECT_GE(start.first, 62);  // begins at x
  EXPECT_LE(end.second, 66);   // ends at x
  EXPECT_LT(middle.first, 64);
  EXPECT_GT(middle.second, 64);
  EXPECT_NEAR((middle.first + middle.second) / 2.0, 64, 4);
  // The same run, shifted by half and by the whole width.
  const int width = start.second - start.first;
  EXPECT_NEAR(end.second - end.first, width, 2);
  EXPECT_NEAR(start.first - middle.first, width / 2.0, 3);
}

TEST(TextDrawing, SingularTransformDrawsNothing) {
  auto doc = LoadSVGText(
      Svg(64, 32,
          QStringLiteral(R"svg(<text x="4" y="20" font-size="16" transform="scale(0)">Hidden</text>)svg"
                         R"svg(<text x="4" y="20" font-size="16" transform="matrix(1 0 0 0 0 0)">Hidden</text>)svg")));
  const QImage image = RenderSVG(*doc, 64, 32);
  EXPECT_EQ(InkColumns(image, 0, 32).first, -1);
}

TEST(TextRef, DrawsTheTextAtItsPositionAndEndsCycles) {
  auto doc = LoadSVGText(Svg(128, 64, QStringLiteral(R"svg(
    <defs><text id="src" x="4" y="0" font-size="16">Ref</text><rect id="box" width="10" height="10"/></defs>
    <text y="20"><tref xlink:href="#src" x="60" y="20"/></text>
    <text y="40"><tref xlink:href="#box" y="40"/></text>
    <text id="outer" x="4" y="60" font-size="8"><tspan>a</tspan><tref id="loop" xlink:href="#outer"/></text>)svg")));
  const auto begun = std::chrono::steady_clock::now();
  const QImage image = RenderSVG(*doc, 128, 64);
  EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(5));
  const auto ref = InkColumns(image, 4, 24);
  EXPECT_GE(ref.first, 62);                        // the tref's x plus the text's own
  EXPECT_EQ(InkColumns(image, 26, 44).first, -1);  // a rect draws nothing
}

// Each level's text holds ten trefs of the level below: nine levels would
// draw a billion texts. Drawing through trefs counts against the render's
// budget of referenced elements, so the render draws a bounded number.
TEST(TextRef, FanOutIsBounded) {
  QString body = QStringLiteral(R"svg(<defs><text id="t0" font-size="2">a</text>)svg");
  for (int level = 1; level <= 9; ++level) {
    body += QStringLiteral("<text id=\"t%1\">").arg(level);
    for (int i = 0; i < 10; ++i) body += QStringLiteral("<tref xlink:href=\"#t%1\"/>").arg(level - 1);
    body += QStringLiteral("</text>");
  }
  body += QStringLiteral(R"svg(</defs><text><tref xlink:href="#t9"/></text>)svg");
  auto doc = LoadSVGText(Svg(20, 20, body));
  constexpr int Limit = TSVGDocument::MaxReferencedElements + 1000;
  int drawn = 0;
  // Stops a render that would not end, instead of waiting for it.
  doc->OnDrawing = [&](TObject*, const TMatrix&, TGPCanvas&, const TRectF&) {
    if (++drawn > Limit) throw std::runtime_error("the render does not end");
  };
  EXPECT_NO_THROW(RenderSVG(*doc, 20, 20));
  EXPECT_GT(drawn, 1000) << drawn;
  // A second render has a budget of its own.
  const int first = drawn;
  drawn = 0;
  EXPECT_NO_THROW(RenderSVG(*doc, 20, 20));
  EXPECT_EQ(drawn, first);
}

TEST(FontFamilies, FirstAvailableElseTheGenericOne) {
  // Every unknown family resolves to the default one, so the name decides.
  EXPECT_EQ(ResolveFontFamily(QStringLiteral("'DejaVu Sans', serif")), QStringLiteral("DejaVu Sans"));
  const QString serif = ResolveFontFamily(QStringLiteral("NoSuchFamily, serif"));
  EXPECT_FALSE(serif.isEmpty());
  EXPECT_NE(serif, QStringLiteral("NoSuchFamily"));
  EXPECT_NE(serif, QStringLiteral("serif"));
  EXPECT_EQ(ResolveFontFamily(QStringLiteral("\"NoSuchFamily\"")), QStringLiteral("NoSuchFamily"));
  auto doc = LoadSVGText(
      Svg(10, 10, QStringLiteral(R"svg(<text id="t" font-family="NoSuchFamily, 'DejaVu Sans'">x</text>)svg")));
  EXPECT_EQ(Find<TSVGText>(*doc, "t")->Font().Name(), QStringLiteral("DejaVu Sans"));
}

// Each name costs a look-up of the system's fonts: a list is read up to its
// first few dozen names, so a family (or generic family) named after them
// is not reached.
TEST(FontFamilies, OnlyTheFirstNamesAreLookedAt) {
  QString list;
  for (int i = 0; i < 100; ++i) list += QStringLiteral("NoSuchFamily%1, ").arg(i);
  EXPECT_EQ(ResolveFontFamily(list + QStringLiteral("'DejaVu Sans'")), QStringLiteral("NoSuchFamily0"));
  EXPECT_EQ(ResolveFontFamily(list + QStringLiteral("serif")), QStringLiteral("NoSuchFamily0"));
}

}  // namespace
}  // namespace mevane
