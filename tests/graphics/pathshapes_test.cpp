// Shape builders, flattening and SVG arcs.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/geometry/pathdata.h"

using namespace mevane;
using K = TAMPathPointKind;

namespace {

// Counts entries, not segments: one cubic adds three ppCurveTo entries, hence the factors of 3 in
// the callers.
int CountKind(const TAMPathData& p, K kind) {
  int n = 0;
  for (const TAMPathPoint& e : p.Points()) n += e.Kind == kind;
  return n;
}

void ExpectNear(const TPointF& a, const TPointF& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.X, b.X, tol);
  EXPECT_NEAR(a.Y, b.Y, tol);
}

}  // namespace

TEST(PathShapes, EllipseIsFourClosedQuarters) {
  TAMPathData p;
  p.AddEllipse({0, 0, 100, 50});
  ASSERT_EQ(p.Count(), 14);
  EXPECT_EQ(p.GetPoint(0).Point, (TPointF{0, 25}));
  // Controls sit 0.5522848 of the radius from each quarter's ends, the usual cubic fit to a
  // quarter circle: 25 - 25 * 0.5522848 = 11.19288 and 50 - 50 * 0.5522848 = 22.38576.
  ExpectNear(p.GetPoint(1).Point, {0, 11.19288f});
  ExpectNear(p.GetPoint(2).Point, {22.38576f, 0});
  EXPECT_EQ(p.GetPoint(3).Point, (TPointF{50, 0}));
  // Compared exactly: the last quarter has to end on the very start point, not a rounding step
  // beside it.
  EXPECT_EQ(p.GetPoint(12).Point, (TPointF{0, 25}));
  EXPECT_EQ(p.GetPoint(13).Kind, K::ppClose);
  EXPECT_EQ(p.GetPoint(13).Point, (TPointF{0, 25}));
}

TEST(PathShapes, Polygons) {
  TAMPathData f;
  // When the last point repeats the first, the float form stores a close entry in its place, so
  // four points give four entries.
  f.AddPolygon(TFPoints{{0, 0}, {10, 0}, {10, 10}, {0, 0}});
  EXPECT_EQ(f.Points(),
            (std::vector<TAMPathPoint>{
                {K::ppMoveTo, {0, 0}}, {K::ppLineTo, {10, 0}}, {K::ppLineTo, {10, 10}}, {K::ppClose, {0, 0}}}));
  TAMPathData i;
  i.AddPolygon(TCanvasPoints{{0, 0}, {10, 0}, {10, 10}, {0, 0}});  // the integer form keeps the line back
  EXPECT_EQ(i.Count(), 5);
  EXPECT_EQ(i.GetPoint(3).Point, (TPointF{0, 0}));
  TAMPathData open;
  open.AddPolygon(TFPoints{{0, 0}, {10, 0}, {10, 10}});
  EXPECT_EQ(open.GetPoint(2).Kind, K::ppLineTo);
  TAMPathData one;
  // A single point is both first and last, so it counts as closed: a move and a close.
  one.AddPolygon(TFPoints{{3, 3}});
  EXPECT_EQ(one.Count(), 2);
  EXPECT_EQ(one.GetPoint(1).Kind, K::ppClose);

  TAMPathData none;
  int changes = 0;
  none.OnChanged = [&](TAMPathData*) { ++changes; };
  none.AddPolygon(TFPoints{});
  EXPECT_EQ(changes, 0);
  // Both polygons go in under one notification. Neither repeats its first point, so each adds just
  // a move and a line.
  none.AddPolygons(TAMPolygons{{{0, 0}, {1, 1}}, {{2, 2}, {3, 3}}});
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(none.Count(), 4);
}

TEST(PathShapes, Rectangles) {
  TAMPathData plain;
  plain.AddRectangle({0, 0, 10, 5});
  EXPECT_EQ(plain.Count(), 5);
  EXPECT_EQ(plain.GetPoint(2).Point, (TPointF{10, 5}));

  const TAMCorners all{TAMCorner::crTopLeft, TAMCorner::crTopRight, TAMCorner::crBottomLeft, TAMCorner::crBottomRight};
  TAMPathData round;
  // The vertical radius is cut to half the height, 20, while the horizontal 30 fits. The controls
  // (0, 10) and (15, 0) lie halfway between the radius points and the corner.
  round.AddRectangle({0, 0, 100, 40}, 30, 30, all, TAMCornerType::ctRound);
  EXPECT_EQ(round.GetPoint(0).Point, (TPointF{0, 20}));
  EXPECT_EQ(round.GetPoint(1).Point, (TPointF{0, 10}));
  EXPECT_EQ(round.GetPoint(2).Point, (TPointF{15, 0}));
  EXPECT_EQ(round.GetPoint(3).Point, (TPointF{30, 0}));
  EXPECT_EQ(round.Points().back().Kind, K::ppClose);
  EXPECT_EQ(CountKind(round, K::ppCurveTo), 12);

  // Square corners still split each edge at the radius points.
  TAMPathData square;
  square.AddRectangle({0, 0, 100, 40}, 10, 10, {}, TAMCornerType::ctRound);
  EXPECT_EQ(square.GetPoint(1).Point, (TPointF{0, 0}));
  EXPECT_EQ(square.GetPoint(2).Point, (TPointF{10, 0}));
  EXPECT_EQ(square.GetPoint(3).Point, (TPointF{90, 0}));
  // A move, two lines for each corner, three edges between corners and the close; the fourth edge
  // is left to the close.
  EXPECT_EQ(square.Count(), 1 + 4 * 2 + 3 + 1);

  // A bevel costs one entry per corner, while both inner types cost three, as a curve does.
  const struct {
    TAMCornerType type;
    int entries;
  } types[] = {{TAMCornerType::ctBevel, 1 + 4 + 3 + 1},
               {TAMCornerType::ctInnerRound, 1 + 12 + 3 + 1},
               {TAMCornerType::ctInnerLine, 1 + 12 + 3 + 1}};
  for (const auto& t : types) {
    TAMPathData p;
    p.AddRectangle({0, 0, 100, 40}, 10, 10, all, t.type);
    EXPECT_EQ(p.Count(), t.entries) << static_cast<int>(t.type);
  }
  TAMPathData inner;
  inner.AddRectangle({0, 0, 100, 40}, 10, 10, {TAMCorner::crTopLeft}, TAMCornerType::ctInnerLine);
  // The inner corner turns about (10, 10). The two middle entries lie halfway to it from the
  // radius points (0, 10) and (10, 0).
  EXPECT_EQ(inner.GetPoint(1).Point, (TPointF{5, 10}));
  EXPECT_EQ(inner.GetPoint(2).Point, (TPointF{10, 5}));
  EXPECT_EQ(inner.GetPoint(3).Point, (TPointF{10, 0}));
}

TEST(PathShapes, ArcPieces) {
  // One curve covers up to 90 degrees. A slight excess such as 90.3 is absorbed instead of adding
  // a sliver, 95 needs a second curve, and 720 is held to one full turn. A sweep of practically
  // zero adds nothing, not even a move.
  const struct {
    float sweep;
    int curves;
  } cases[] = {{360, 4}, {95, 2}, {90.3f, 1}, {-180, 2}, {720, 4}, {0, 0}, {1e-12f, 0}};
  for (const auto& c : cases) {
    TAMPathData p;
    p.AddArc({0, 0}, {10, 10}, 0, c.sweep);
    EXPECT_EQ(CountKind(p, K::ppCurveTo), 3 * c.curves) << c.sweep;
    EXPECT_EQ(p.Count(), c.curves ? 1 + 3 * c.curves : 0) << c.sweep;
  }
  // Every piece ends on the ellipse; the arc runs from +X toward +Y.
  TAMPathData p;
  p.AddArc({5, 5}, {20, 10}, 30, 250);
  // 0.5235988 is 30 degrees in radians; 4.886922 further down is the end angle, 30 + 250 = 280
  // degrees.
  ExpectNear(p.GetPoint(0).Point, {5 + 20 * std::cos(0.5235988f), 5 + 10 * std::sin(0.5235988f)});
  // Every third entry ends a piece. The entries between are controls, which lie off the ellipse.
  for (int i = 3; i < p.Count(); i += 3) {
    const TPointF q = p.GetPoint(i).Point;
    EXPECT_NEAR(std::pow((q.X - 5) / 20, 2) + std::pow((q.Y - 5) / 10, 2), 1, 1e-4) << i;
  }
  ExpectNear(p.LastPoint(), {5 + 20 * std::cos(4.886922f), 5 + 10 * std::sin(4.886922f)});
  ExpectNear(
      [] {
        TAMPathData q;
        q.AddArc({0, 0}, {10, 10}, 0, 90);
        return q.LastPoint();
      }(),
      {0, 10});

  TAMPathData lead;
  lead.MoveTo({-50, 0});
  lead.AddArc({0, 0}, {10, 10}, 0, 90);
  // On a path that already has entries the arc is joined by a line to its start, so the figure
  // goes on instead of a new one beginning.
  EXPECT_EQ(lead.GetPoint(1).Kind, K::ppLineTo);
  TAMPathData bad;
  // A start or sweep that is not finite must add nothing at all.
  bad.AddArc({0, 0}, {10, 10}, NAN, 90);
  bad.AddArc({0, 0}, {10, 10}, 1e30f, INFINITY);
  EXPECT_EQ(bad.Count(), 0);
}

TEST(PathShapes, SvgArcs) {
  // Radii too small grow: a half circle through (50, -50) when sweeping.
  TAMPathData cw;
  // The ends are 100 apart, so a radius of 10 cannot span them and grows to 50. The half circle
  // takes two curves, and entry 3 is the end of the first.
  cw.SetData("M0 0 A10 10 0 0 1 100 0");
  ASSERT_EQ(CountKind(cw, K::ppCurveTo), 6);
  ExpectNear(cw.GetPoint(3).Point, {50, -50}, 1e-3f);
  EXPECT_EQ(cw.LastPoint(), (TPointF{100, 0}));
  TAMPathData ccw;
  ccw.SetData("M0 0 A10 10 0 0 0 100 0");
  ExpectNear(ccw.GetPoint(3).Point, {50, 50}, 1e-3f);
  TAMPathData negative;
  // The sign of a radius is ignored, so the entries match those of the positive radii exactly.
  negative.SetData("M0 0 A-10 -10 0 0 1 100 0");
  EXPECT_EQ(negative.Points(), cw.Points());

  // Large-arc and sweep pick one of four arcs.
  const struct {
    const char* text;
    int curves;
  } arcs[] = {{"M0 0 A50 50 0 0 1 50 50", 1},
              {"M0 0 A50 50 0 1 1 50 50", 3},
              {"M0 0 A50 50 0 1 0 50 50", 3},
              {"M0 0 A50 50 0 0 0 50 50", 1}};
  for (const auto& a : arcs) {
    TAMPathData p;
    p.SetData(a.text);
    EXPECT_EQ(CountKind(p, K::ppCurveTo), 3 * a.curves) << a.text;
    EXPECT_EQ(p.LastPoint(), (TPointF{50, 50})) << a.text;
  }
  // A short arc far from the origin is kept (only an exactly equal end omits it).
  TAMPathData far;
  far.SetData("M100000 100000 A5 5 0 0 1 100010 100000");
  EXPECT_GE(CountKind(far, K::ppCurveTo), 3);
  EXPECT_EQ(far.LastPoint(), (TPointF{100010, 100000}));
  // Coordinates beyond a Single's squares still reach the end by a line.
  TAMPathData huge;
  huge.SetData("M-3e38 0 A1e38 1e38 0 0 1 3e38 0");
  EXPECT_EQ(huge.LastPoint(), (TPointF{3e38f, 0}));
}

TEST(PathShapes, FlattenReplacesCurvesByLines) {
  TAMPathData p;
  p.MoveTo({0, 0});
  p.CurveTo({0.01f, 0.01f}, {0.005f, 0}, {0.01f, 0});
  p.CurveTo({0.01f, 0.02f}, {0.02f, 0.02f}, {0.02f, 0});
  // Both curves are far shorter than the flatness, so each shrinks to a single line to its own end
  // point.
  p.Flatten(0.25f);
  EXPECT_EQ(p.Points(),
            (std::vector<TAMPathPoint>{{K::ppMoveTo, {0, 0}}, {K::ppLineTo, {0.01f, 0}}, {K::ppLineTo, {0.02f, 0}}}));

  // The number of lines is length over flatness: 20 / 0.5 = 40. Flatness has a floor of 0.05,
  // which also replaces zero and NaN: 20 / 0.05 = 400.
  const struct {
    float flatness;
    int lines;
  } cases[] = {{1, 20}, {0.5f, 40}, {0, 400}, {0.01f, 400}, {NAN, 400}};
  for (const auto& c : cases) {
    TAMPathData q;
    q.MoveTo({0, 0});
    q.CurveTo({0, 0}, {20, 0}, {20, 0});  // a straight cubic, 20 long
    q.Flatten(c.flatness);
    EXPECT_EQ(CountKind(q, K::ppLineTo), c.lines) << c.flatness;
    EXPECT_EQ(q.LastPoint(), (TPointF{20, 0})) << c.flatness;
    EXPECT_EQ(CountKind(q, K::ppCurveTo), 0);
  }
  // The sample count is bounded and the last sample is the end point.
  TAMPathData big;
  big.MoveTo({0, 0});
  big.CurveTo({1e6f, 3e5f}, {-4e5f, 7e5f}, {123456.7f, 0.1f});
  big.Flatten(0.05f);
  EXPECT_LE(big.Count(), 1 + 1024);
  EXPECT_EQ(big.LastPoint(), (TPointF{123456.7f, 0.1f}));
  TAMPathData inf;
  inf.MoveTo({0, 0});
  // No length can be measured with such controls, so the curve becomes one line to its finite end.
  inf.CurveTo({INFINITY, 0}, {0, NAN}, {5, 5});
  inf.Flatten(0.25f);
  EXPECT_EQ(inf.Count(), 2);
  EXPECT_EQ(inf.LastPoint(), (TPointF{5, 5}));

  // A figure without a move closes at the origin in the rebuild too.
  TAMPathData z;
  z.SetData("M5 5 L6 6");
  // The second text replaces the first, and with it the figure start: (5, 5) must not linger and
  // draw the close to itself.
  z.SetData("L5 5 Z");
  z.Flatten(1);
  EXPECT_EQ(z.LastPoint(), (TPointF{0, 0}));
}

TEST(PathShapes, FlattenToPolygonBreaksBetweenFigures) {
  TAMPathData p;
  p.AddRectangle({0, 0, 1, 1});
  p.AddRectangle({5, 5, 6, 6});
  TFPoints poly;
  const TPointF size = p.FlattenToPolygon(poly, 0.25f);
  // Each closed figure is followed by a break point, the last one included, so a reader can split
  // the flat list again. The returned size is not affected by these markers.
  const TFPoints expected{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, PolygonBreakPoint,
                          {5, 5}, {6, 5}, {6, 6}, {5, 6}, {5, 5}, PolygonBreakPoint};
  EXPECT_EQ(poly, expected);
  EXPECT_EQ(size, (TPointF{6, 6}));

  TAMPathData empty;
  // The old content shows that the output list is replaced, not extended, even when the path is
  // empty.
  poly = {{1, 1}};
  EXPECT_EQ(empty.FlattenToPolygon(poly, 1), (TPointF{0, 0}));
  EXPECT_TRUE(poly.empty());

  TAMPathData curve;
  curve.SetData("M0 0 C0 0 10 0 10 0 L10 10");
  curve.FlattenToPolygon(poly, 1);
  // Eleven points also means that an unclosed last figure gets no break point after it.
  ASSERT_EQ(poly.size(), 11u);  // ten samples (the first is the start, kept once) and the line end
  EXPECT_EQ(poly[9], (TPointF{10, 0}));
}
