// Paint servers: gradient stop lists (spread methods, offsets out of order
// or range, equal offsets, opacity), geometry in both unit systems, the
// radial centre, patterns (checkerboard, box units, tile origin, viewBox,
// opacity), reference cycles, oversized tiles, and the tiles a render shares,
// keeps and may make.

#include <gtest/gtest.h>

#include <QHash>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "svg/elements/svgpaintservers.h"
#include "tests/svg/elements/document_testutil.h"

namespace mevane {
namespace {

using testing::LoadSVGText;
using testing::NearColor;
using testing::RenderSVG;

constexpr TAMGPColor kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

QString Svg(int Size, const QString& Body) {
  return QStringLiteral(R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )svg"
                        R"svg(width="%1" height="%1" viewBox="0 0 %1 %1">%2</svg>)svg")
      .arg(Size)
      .arg(Body);
}

template <typename T>
T* Find(TSVGDocument& D, const char* Id) {
  return dynamic_cast<T*>(D.AllItems().Find(QString::fromLatin1(Id)));
}

struct TPoint {
  float Offset;
  TAMGPColor Color;
};

std::vector<TPoint> PointsOf(const TAMGPGradient& G) {
  std::vector<TPoint> out;
  for (int i = 0; i < G.Points().Count(); ++i)
    out.push_back({G.Points().GetPoint(i).Offset(), G.Points().GetPoint(i).Color()});
  return out;
}

struct StopCase {
  const char* Name;
  const char* Gradient;
  std::vector<TPoint> Expected;
};

TEST(GradientStops, PointTable) {
  const StopCase cases[] = {
      {"pad",
       R"svg(<linearGradient id="g"><stop offset="0" stop-color="red"/><stop offset="1" stop-color="blue"/></linearGradient>)svg",
       {{0, kRed}, {1, kBlue}}},
      {"repeat",
       R"svg(<linearGradient id="g" spreadMethod="repeat"><stop offset="0" stop-color="red"/><stop offset="50%" stop-color="blue"/></linearGradient>)svg",
       {{0, kRed}, {0.5f, kBlue}, {0.5001f, kRed}, {1.0001f, kBlue}}},
      {"reflect",
       R"svg(<linearGradient id="g" spreadMethod="reflect"><stop offset="0" stop-color="red"/><stop offset="0.5" stop-color="blue"/></linearGradient>)svg",
       {{0, kRed}, {0.5f, kBlue}, {0.5001f, kBlue}, {1.0001f, kRed}}},
      // Offsets are limited to 0 .. 1 and never below the previous stop's.
      {"order",
       R"svg(<linearGradient id="g"><stop offset="0.8" stop-color="red"/><stop offset="0.2" stop-color="blue"/><stop offset="1.5" stop-color="red"/></linearGradient>)svg",
       {{0.8f, kRed}, {0.8f, kBlue}, {1, kRed}}},
      {"negative",
       R"svg(<linearGradient id="g"><stop offset="-1" stop-color="red"/><stop offset="1" stop-color="blue"/></linearGradient>)svg",
       {{0, kRed}, {1, kBlue}}},
      // The path gradient runs from the outer edge to the centre.
      {"radial",
       R"svg(<radialGradient id="g"><stop offset="0" stop-color="red"/><stop offset="1" stop-color="blue"/></radialGradient>)svg",
       {{0, kBlue}, {1, kRed}}},
      {"none", R"svg(<linearGradient id="g"/>)svg", {}},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = LoadSVGText(Svg(10, QStringLiteral("<defs>%1</defs>").arg(QString::fromLatin1(c.Gradient))));
    auto* g = Find<TSVGCustomGradient>(*doc, "g");
    ASSERT_NE(g, nullptr);
    const std::vector<TPoint> points = PointsOf(*g->GetGradient(IdentityMatrix, TRectF{0, 0, 10, 10}));
    ASSERT_EQ(points.size(), c.Expected.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      EXPECT_NEAR(points[i].Offset, c.Expected[i].Offset, 1e-5) << i;
      EXPECT_EQ(points[i].Color, c.Expected[i].Color) << i;
    }
  }
}

TEST(GradientStops, EqualOffsetsUnderRepeatStopAtTheCap) {
  auto doc = LoadSVGText(Svg(
      10,
      QStringLiteral(
          R"svg(<defs><linearGradient id="g" spreadMethod="reflect"><stop offset="0.3" stop-color="red"/>)svg"
          R"svg(<stop offset="0.3" stop-color="blue"/><stop offset="NaN" stop-color="red"/></linearGradient></defs>)svg")));
  auto* g = Find<TSVGCustomGradient>(*doc, "g");
  ASSERT_NE(g, nullptr);
  const auto start = std::chrono::steady_clock::now();
  const auto gradient = g->GetGradient(IdentityMatrix, TRectF{0, 0, 10, 10});
  EXPECT_EQ(gradient->Points().Count(), TSVGCustomGradient::MaxGradientPoints);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(GradientStops, OpacityFoldsIntoAlpha) {
  auto doc = LoadSVGText(Svg(
      10, QStringLiteral(R"svg(<defs><linearGradient id="g"><stop offset="0" stop-color="red" stop-opacity="0.5"/>)svg"
                         R"svg(<stop offset="1" style="stop-color: blue"/></linearGradient></defs>)svg")));
  const auto points = PointsOf(*Find<TSVGCustomGradient>(*doc, "g")->GetGradient(IdentityMatrix, {0, 0, 1, 1}));
  ASSERT_EQ(points.size(), 2u);
  EXPECT_NEAR(static_cast<int>(points[0].Color >> 24), 128, 1);
  EXPECT_EQ(points[0].Color & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(points[1].Color, kBlue);
}

TEST(GradientReferences, StopsComeFromTheReferenceAndCyclesEnd) {
  auto doc = LoadSVGText(Svg(
      10,
      QStringLiteral(
          R"svg(<defs><linearGradient id="base"><stop offset="0" stop-color="red"/><stop offset="1" stop-color="blue"/></linearGradient>)svg"
          R"svg(<linearGradient id="child" xlink:href="#base" x2="0" y2="1"/>)svg"
          R"svg(<linearGradient id="a" href="#b"/><linearGradient id="b" xlink:href="#a"/></defs>)svg")));
  const auto child = Find<TSVGCustomGradient>(*doc, "child")->GetGradient(IdentityMatrix, {0, 0, 1, 1});
  ASSERT_EQ(child->Points().Count(), 2);
  EXPECT_EQ(child->StopPosition().Point(), (TPointF{0, 1}));  // its own geometry
  EXPECT_EQ(Find<TSVGCustomGradient>(*doc, "a")->GetGradient(IdentityMatrix, {0, 0, 1, 1})->Points().Count(), 0);
}

TEST(GradientGeometry, UnitsAndTransform) {
  auto doc = LoadSVGText(Svg(
      10, QStringLiteral(
              R"svg(<defs><linearGradient id="user" gradientUnits="userSpaceOnUse" x1="0" x2="200"/>)svg"
              R"svg(<linearGradient id="turned" gradientTransform="rotate(90)"/>)svg"
              R"svg(<radialGradient id="box"/><radialGradient id="focus" fx="0.25" fy="75%"/>)svg"
              R"svg(<radialGradient id="userfocus" gradientUnits="userSpaceOnUse" cx="150" cy="120"/></defs>)svg")));
  const TRectF bounds{0, 0, 100, 50};
  const auto user = Find<TSVGCustomGradient>(*doc, "user")->GetGradient(IdentityMatrix, bounds);
  EXPECT_EQ(user->StartPosition().Point(), (TPointF{0, 0}));
  EXPECT_EQ(user->StopPosition().Point(), (TPointF{2, 0}));
  // In box units gradientTransform acts on the fractions.
  const auto turned = Find<TSVGCustomGradient>(*doc, "turned")->GetGradient(IdentityMatrix, bounds);
  EXPECT_NEAR(turned->StopPosition().X(), 0, 1e-5);
  EXPECT_NEAR(turned->StopPosition().Y(), 1, 1e-5);
  // The focus is a fraction of the painted box, also for a box away from
  // the origin.
  const TRectF away{100, 100, 140, 120};
  EXPECT_EQ(Find<TSVGCustomGradient>(*doc, "box")
                ->GetGradient(IdentityMatrix, away)
                ->RadialTransform()
                .RotationCenter()
                .Point(),
            (TPointF{0.5f, 0.5f}));
  EXPECT_EQ(Find<TSVGCustomGradient>(*doc, "focus")
                ->GetGradient(IdentityMatrix, away)
                ->RadialTransform()
                .RotationCenter()
                .Point(),
            (TPointF{0.25f, 0.75f}));
  const TPointF uf = Find<TSVGCustomGradient>(*doc, "userfocus")
                         ->GetGradient(IdentityMatrix, away)
                         ->RadialTransform()
                         .RotationCenter()
                         .Point();
  EXPECT_NEAR(uf.X, 1.25f, 1e-5);
  EXPECT_NEAR(uf.Y, 1.0f, 1e-5);
}

TEST(GradientPainting, LinearRadialEmptyAndSingleStop) {
  auto doc = LoadSVGText(Svg(
      64,
      QStringLiteral(
          R"svg(<defs><linearGradient id="lin"><stop offset="0" stop-color="red"/><stop offset="1" stop-color="blue"/></linearGradient>)svg"
          R"svg(<radialGradient id="rad"><stop offset="0" stop-color="red"/><stop offset="1" stop-color="blue"/></radialGradient>)svg"
          R"svg(<linearGradient id="empty"/><linearGradient id="one"><stop offset="0.4" stop-color="#00ff00"/></linearGradient></defs>)svg"
          R"svg(<rect x="0" y="0" width="64" height="16" fill="url(#lin)"/>)svg"
          R"svg(<circle cx="44" cy="40" r="16" fill="url(#rad)"/>)svg"
          R"svg(<rect x="0" y="20" width="20" height="20" fill="url(#empty)"/>)svg"
          R"svg(<rect x="0" y="44" width="20" height="20" fill="url(#one)"/>)svg")));
  const QImage image = RenderSVG(*doc, 64, 64);
  const QRgb left = image.pixel(2, 8), right = image.pixel(61, 8);
  EXPECT_GT(qRed(left), 200);
  EXPECT_LT(qBlue(left), 60);
  EXPECT_GT(qBlue(right), 200);
  EXPECT_LT(qRed(right), 60);
  // The radial centre is the middle of the circle, far from the origin.
  const QRgb centre = image.pixel(44, 40), edge = image.pixel(44, 26);
  EXPECT_GT(qRed(centre), 200);
  EXPECT_GT(qBlue(edge), qRed(edge));
  EXPECT_EQ(qAlpha(image.pixel(10, 30)), 0);  // no stop: nothing
  EXPECT_TRUE(NearColor(image.pixel(2, 54), qRgb(0, 255, 0)));
  EXPECT_TRUE(NearColor(image.pixel(18, 54), qRgb(0, 255, 0)));
}

// The brush layer replaces the orientation of a line brush by its own
// (identity) transform, so every linear gradient paints left to right; the
// gradient element hands over the right positions (GradientGeometry above).
TEST(GradientPainting, VerticalAndDiagonalDirections) {
  auto doc = LoadSVGText(Svg(
      40,
      QStringLiteral(
          R"svg(<defs><linearGradient id="v" x2="0" y2="1"><stop offset="0" stop-color="#00ff00"/><stop offset="1" stop-color="#000000"/></linearGradient>)svg"
          R"svg(<linearGradient id="d" x2="1" y2="1"><stop offset="0" stop-color="#00ff00"/><stop offset="1" stop-color="#000000"/></linearGradient></defs>)svg"
          R"svg(<rect width="18" height="40" fill="url(#v)"/><rect x="22" width="18" height="40" fill="url(#d)"/>)svg")));
  const QImage image = RenderSVG(*doc, 40, 40);
  EXPECT_GT(qGreen(image.pixel(16, 1)), 200);  // vertical: the top row is green
  EXPECT_LT(qGreen(image.pixel(1, 38)), 60);   // and the bottom row dark
  EXPECT_GT(qGreen(image.pixel(23, 1)), 200);  // diagonal: top-left green
  EXPECT_LT(qGreen(image.pixel(38, 38)), 60);  // bottom-right dark
  EXPECT_NEAR(qGreen(image.pixel(38, 1)), qGreen(image.pixel(23, 38)), 40);
}

TEST(GradientPainting, StrokesTakePaintServersToo) {
  auto doc = LoadSVGText(Svg(
      64,
      QStringLiteral(
          R"svg(<defs><linearGradient id="lin"><stop offset="0" stop-color="red"/><stop offset="1" stop-color="blue"/></linearGradient>)svg"
          R"svg(<linearGradient id="none"/></defs>)svg"
          R"svg(<rect x="4" y="4" width="56" height="20" fill="none" stroke="url(#lin)" stroke-width="6"/>)svg"
          R"svg(<rect x="4" y="36" width="56" height="20" fill="none" stroke="url(#none)" stroke-width="6"/>)svg")));
  const QImage image = RenderSVG(*doc, 64, 64);
  EXPECT_GT(qRed(image.pixel(5, 14)), 150);    // left edge of the stroke: red
  EXPECT_GT(qBlue(image.pixel(59, 14)), 150);  // right edge: blue
  EXPECT_EQ(qAlpha(image.pixel(32, 14)), 0);   // no fill
  EXPECT_EQ(qAlpha(image.pixel(5, 46)), 0);    // a stroke server without stops paints nothing
}

// Black where the 8 x 8 image has a black pixel.
QString Blacks(const QImage& Image, int Step) {
  QString out;
  for (int y = Step / 2; y < Image.height(); y += Step) {
    for (int x = Step / 2; x < Image.width(); x += Step) out += qAlpha(Image.pixel(x, y)) > 128 ? u'#' : u'.';
    out += u'/';
  }
  return out;
}

TEST(PatternPainting, TilesAsSVGPlacesThem) {
  struct Case {
    const char* Name;
    const char* Pattern;
    const char* Expected;  // 4 x 4 probes at the centres of 5 x 5 cells
  } cases[] = {
      {"checkerboard",
       R"svg(<pattern id="p" patternUnits="userSpaceOnUse" width="10" height="10"><rect width="5" height="5"/><rect x="5" y="5" width="5" height="5"/></pattern>)svg",
       "#.#./.#.#/#.#./.#.#/"},
      // Box units: a tile of a quarter of the 20 x 20 box is 5 x 5.
      {"box units", R"svg(<pattern id="p" width="0.5" height="0.5"><rect width="5" height="5"/></pattern>)svg",
       "#.#./..../#.#./..../"},
      // The tile starts at x, y.
      {"origin",
       R"svg(<pattern id="p" patternUnits="userSpaceOnUse" x="5" width="10" height="10"><rect width="5" height="5"/></pattern>)svg",
       ".#.#/..../.#.#/..../"},
      // The viewBox maps onto the tile.
      {"viewBox",
       R"svg(<pattern id="p" patternUnits="userSpaceOnUse" width="10" height="10" viewBox="0 0 20 20"><rect width="10" height="10"/></pattern>)svg",
       "#.#./..../#.#./..../"},
      // Box content units scale the content by the box.
      {"content units",
       R"svg(<pattern id="p" patternUnits="userSpaceOnUse" width="10" height="10" patternContentUnits="objectBoundingBox"><rect width="0.25" height="0.25"/></pattern>)svg",
       "#.#./..../#.#./..../"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc =
        LoadSVGText(Svg(20, QStringLiteral(R"svg(<defs>%1</defs><rect width="20" height="20" fill="url(#p)"/>)svg")
                                .arg(QString::fromLatin1(c.Pattern))));
    EXPECT_EQ(Blacks(RenderSVG(*doc, 20, 20), 5), QString::fromLatin1(c.Expected));
  }
}

// The tile is placed in user space; drawn at twice the size, it repeats
// every 20 pixels.
TEST(PatternPainting, FollowsTheDrawingScale) {
  auto doc = LoadSVGText(Svg(
      20,
      QStringLiteral(
          R"svg(<defs><pattern id="p" patternUnits="userSpaceOnUse" width="10" height="10"><rect width="5" height="5"/></pattern></defs>)svg"
          R"svg(<rect width="20" height="20" fill="url(#p)"/>)svg")));
  EXPECT_EQ(Blacks(RenderSVG(*doc, 40, 40), 10), QStringLiteral("#.#./..../#.#./..../"));
  // The tile is made at the drawing's resolution: under an eightfold view
  // the squares keep sharp edges (a tile made in user units and enlarged
  // would blur each edge over several pixels).
  const QImage big = RenderSVG(*doc, 160, 160);
  int blurred = 0;
  for (int x = 0; x < 160; ++x)
    if (const int alpha = qAlpha(big.pixel(x, 20)); alpha > 24 && alpha < 232) ++blurred;
  EXPECT_LE(blurred, 4) << "pixels between black and clear along a row";
}

TEST(PatternLimits, SelfReferenceAndOversizedTilesPaintNothing) {
  auto doc = LoadSVGText(Svg(
      20,
      QStringLiteral(
          R"svg(<defs><pattern id="self" patternUnits="userSpaceOnUse" width="10" height="10"><rect width="10" height="10" fill="url(#self)"/></pattern>)svg"
          R"svg(<pattern id="huge" patternUnits="userSpaceOnUse" width="1e6" height="1e6"><rect width="5" height="5"/></pattern>)svg"
          R"svg(<pattern id="zero" width="0" height="1"><rect width="5" height="5"/></pattern></defs>)svg"
          R"svg(<rect width="20" height="6" fill="url(#self)"/><rect y="7" width="20" height="6" fill="url(#huge)"/>)svg"
          R"svg(<rect y="14" width="20" height="6" fill="url(#zero)"/>)svg")));
  auto* huge = Find<TSVGPattern>(*doc, "huge");
  ASSERT_NE(huge, nullptr);
  EXPECT_EQ(huge->GetPattern(IdentityMatrix, TRectF{0, 0, 20, 20}), nullptr);
  const auto start = std::chrono::steady_clock::now();
  const QImage image = RenderSVG(*doc, 20, 20);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(qAlpha(image.pixel(2, 10)), 0);
  EXPECT_EQ(qAlpha(image.pixel(2, 17)), 0);
}

// Counts the tiles renders make: each draws its pattern content's element
// once (Tiles(id) of that element). Past Limit draws of anything, the render
// is stopped: a render that would not end fails the test instead of hanging.
class TTileCounter {
 public:
  explicit TTileCounter(TSVGDocument& Doc, int Limit = TSVGDocument::MaxReferencedElements + 2000) : FDoc(Doc) {
    Doc.OnDrawing = [this, Limit](TObject* Sender, const TMatrix&, TGPCanvas&, const TRectF&) {
      ++FDraws[Sender];
      if (++FDrawn > Limit) throw std::runtime_error("the render does not end");
    };
  }
  ~TTileCounter() { FDoc.OnDrawing = nullptr; }
  TTileCounter(const TTileCounter&) = delete;
  TTileCounter& operator=(const TTileCounter&) = delete;
  int Tiles(const char* Id) const { return FDraws.value(FDoc.AllItems().Find(QString::fromLatin1(Id))); }

 private:
  TSVGDocument& FDoc;
  QHash<TObject*, int> FDraws;
  int FDrawn = 0;
};

TEST(PatternLimits, ClientsShareTilesAndKeepNone) {
  // a, b and the stroke of s need one tile of p; c and d (boxes of one
  // size) one tile of q, e (another size) another.
  auto doc = LoadSVGText(Svg(
      40,
      QStringLiteral(
          R"svg(<defs><pattern id="p" patternUnits="userSpaceOnUse" width="10" height="10"><rect id="cp" width="5" height="5"/></pattern>)svg"
          R"svg(<pattern id="q" width="1" height="1"><rect id="cq" width="5" height="5"/></pattern></defs>)svg"
          R"svg(<rect id="a" width="20" height="9" fill="url(#p)"/><rect id="b" y="10" width="20" height="9" fill="url(#p)"/>)svg"
          R"svg(<rect id="s" x="22" width="10" height="10" fill="none" stroke="url(#p)" stroke-width="2"/>)svg"
          R"svg(<rect id="c" y="20" width="9" height="9" fill="url(#q)"/><rect id="d" x="10" y="20" width="9" height="9" fill="url(#q)"/>)svg"
          R"svg(<rect id="e" x="20" y="20" width="19" height="9" fill="url(#q)"/>)svg")));
  TTileCounter counter(*doc);
  const QImage image = RenderSVG(*doc, 40, 40);
  EXPECT_EQ(counter.Tiles("cp"), 1);
  EXPECT_EQ(counter.Tiles("cq"), 2);
  EXPECT_EQ(qAlpha(image.pixel(2, 12)), 255);   // b
  EXPECT_EQ(qAlpha(image.pixel(12, 22)), 255);  // d
  EXPECT_EQ(qAlpha(image.pixel(22, 22)), 255);  // e
  // The elements' resolved paint holds no tile between renders, and the
  // file keeps only the last few.
  for (const char* id : {"a", "b", "c", "d", "e"}) {
    auto* element = Find<TSVGGraphicElement>(*doc, id);
    EXPECT_EQ(element->Brush().Kind(), bkBitmap) << id;
    EXPECT_FALSE(element->Brush().Bitmap()) << id;
  }
  EXPECT_FALSE(Find<TSVGGraphicElement>(*doc, "s")->Pen().Brush().Bitmap());
  EXPECT_LE(doc->TileCache().Count(), TSVGTileCache::MaxKeptTiles);
}

// Many clients of different sizes: at most MaxTilesPerRender tiles per
// render, and every render has that budget anew.
TEST(PatternLimits, TilesPerRenderAreBudgeted) {
  QString body = QStringLiteral(
      R"svg(<defs><pattern id="q" width="1" height="1"><rect id="cq" width="1" height="1"/></pattern></defs>)svg");
  constexpr int Clients = TSVGTileCache::MaxTilesPerRender + 50;
  for (int i = 0; i < Clients; ++i)
    body += QStringLiteral(R"svg(<rect width="%1" height="2" fill="url(#q)"/>)svg").arg(2 + i * 0.01);
  auto doc = LoadSVGText(Svg(20, body));
  for (int render = 0; render < 2; ++render) {
    // Kept tiles do not count: they are not made again.
    TTileCounter counter(*doc);
    RenderSVG(*doc, 20, 20);
    EXPECT_GE(counter.Tiles("cq"), TSVGTileCache::MaxTilesPerRender - TSVGTileCache::MaxKeptTiles) << render;
    EXPECT_LE(counter.Tiles("cq"), TSVGTileCache::MaxTilesPerRender) << render;
  }
}

// A document redrawn again and again at other sizes (a resized window)
// keeps its pattern: the budget bounds one render.
TEST(PatternLimits, EveryRenderShowsThePattern) {
  auto doc = LoadSVGText(Svg(
      10,
      QStringLiteral(
          R"svg(<defs><pattern id="p" patternUnits="userSpaceOnUse" width="40" height="40"><rect width="5" height="5"/></pattern></defs>)svg"
          R"svg(<rect width="10" height="10" fill="url(#p)"/>)svg")));
  for (int i = 0; i < 100; ++i) {
    const int size = 200 + i;
    const QImage image = RenderSVG(*doc, size, size);
    ASSERT_EQ(qAlpha(image.pixel(size / 4, size / 4)), 255) << "render " << i;
    ASSERT_EQ(qAlpha(image.pixel(size * 3 / 4, size * 3 / 4)), 0) << "render " << i;
  }
}

// Ten levels of patterns whose content fills ten boxes of different sizes
// with the next level: ten billion fills. Each distinct tile is made once
// per render and the render's budgets (tiles, and elements drawn through
// references) bound what is made.
TEST(PatternLimits, NestedPatternsFanOutIsBounded) {
  QString body = QStringLiteral(
      R"svg(<defs><pattern id="p10" width="1" height="1"><rect id="leaf" width="1" height="1"/></pattern>)svg");
  for (int level = 9; level >= 0; --level) {
    body += QStringLiteral(R"svg(<pattern id="p%1" width="1" height="1">)svg").arg(level);
    for (int i = 0; i < 10; ++i)
      body += QStringLiteral(R"svg(<rect width="%1" height="%1" fill="url(#p%2)"/>)svg").arg(3 + i).arg(level + 1);
    body += QStringLiteral("</pattern>");
  }
  body += QStringLiteral(R"svg(</defs><rect width="20" height="20" fill="url(#p0)"/>)svg");
  auto doc = LoadSVGText(Svg(20, body));
  TTileCounter counter(*doc);
  EXPECT_NO_THROW(RenderSVG(*doc, 20, 20));
  EXPECT_GE(counter.Tiles("leaf"), 1);
  EXPECT_LE(counter.Tiles("leaf"), TSVGTileCache::MaxTilesPerRender);
}

// fill-opacity, stroke-opacity and opacity apply to a pattern once, as to
// a colour.
TEST(PatternPainting, OpacityAppliesOnce) {
  struct Case {
    const char* Element;
    int X, Y, Alpha;
  } cases[] = {
      {R"svg(<rect width="20" height="20" fill="url(#p)" fill-opacity="0.5"/>)svg", 10, 10, 128},
      {R"svg(<rect width="20" height="20" fill="url(#p)" opacity="0.5"/>)svg", 10, 10, 128},
      {R"svg(<g opacity="0.5"><rect width="20" height="20" fill="url(#p)" fill-opacity="0.5"/></g>)svg", 10, 10, 64},
      {R"svg(<rect x="4" y="4" width="12" height="12" fill="none" stroke="url(#p)" stroke-width="4" stroke-opacity="0.5"/>)svg",
       4, 10, 128},
      {R"svg(<rect width="20" height="20" fill="url(#p)"/>)svg", 10, 10, 255},
  };
  for (const Case& c : cases) {
    auto doc = LoadSVGText(Svg(
        20,
        QStringLiteral(
            R"svg(<defs><pattern id="p" patternUnits="userSpaceOnUse" width="20" height="20"><rect width="20" height="20" fill="blue"/></pattern></defs>)svg") +
            QString::fromUtf8(c.Element)));
    const QRgb pixel = RenderSVG(*doc, 20, 20).pixel(c.X, c.Y);
    EXPECT_NEAR(qAlpha(pixel), c.Alpha, 3) << c.Element;
    EXPECT_GT(qBlue(pixel), 200) << c.Element;
  }
}

}  // namespace
}  // namespace mevane
