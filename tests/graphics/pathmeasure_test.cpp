/*
 * Checks the questions a path can answer about its geometry: length, running distances, inside
 * tests, hits on a stroked outline, and the spline helpers beneath the curve shapes. Most cases
 * load a path from text and query it figure by figure, since a jump between figures must add
 * neither length nor area. Degenerate input gets its own cases, because these queries walk entries
 * by index and sample by distance.
 */
#include <gtest/gtest.h>

#include "graphics/geometry/pathdata.h"

using namespace mevane;

TEST(PathMeasure, SplineWeightsArePartitionsOfUnity) {
  for (double t : {0.0, 0.25, 0.5, 1.0}) {
    // Indexes 0 to 3 and 10 to 13 are two separate sets of four weights. Each set must add up to
    // 1, or moving all control points would not move the curve by the same amount.
    EXPECT_NEAR(SplineWeight(0, t) + SplineWeight(1, t) + SplineWeight(2, t) + SplineWeight(3, t), 1, 1e-12) << t;
    EXPECT_NEAR(SplineWeight(10, t) + SplineWeight(11, t) + SplineWeight(12, t) + SplineWeight(13, t), 1, 1e-12) << t;
  }
  EXPECT_EQ(SplineWeight(11, 0), 1);  // Catmull-Rom passes through its points
  EXPECT_EQ(SplineWeight(12, 1), 1);
  // An index outside both sets weighs nothing.
  EXPECT_EQ(SplineWeight(7, 0.5), 0);
}

TEST(PathMeasure, SplinePointsAreBounded) {
  TFPoints out;
  SplinePoints({{0, 0}, {4, 0}}, false, 1, out);
  EXPECT_EQ(out.size(), 5u);  // one span of 4: T = 0 .. 1 by 1/4
  SplinePoints({{0, 0}}, false, 1, out);
  EXPECT_TRUE(out.empty());
  // A zero step, a vast span and a NaN each spoil a sample count taken as length over step, so the
  // count per span has to be capped.
  SplinePoints({{0, 0}, {1e30f, 0}, {NAN, 0}}, true, 0, out);
  EXPECT_LE(out.size(), 4u * 1025u);
}

TEST(PathMeasure, PointInPolygonHalfOpenEdges) {
  // Left and top edges count as inside, right and bottom ones as outside, so two squares sharing
  // an edge never both claim a point on it.
  const TFPoints square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const struct {
    float x, y;
    bool inside;
  } cases[] = {{0, 5, true}, {10, 5, false}, {5, 0, true}, {5, 10, false}, {5, 5, true}, {-1, 5, false}};
  for (const auto& c : cases) EXPECT_EQ(PointInPolygon(square, c.x, c.y), c.inside) << c.x << "," << c.y;
  EXPECT_FALSE(PointInPolygon({}, 0, 0));
}

TEST(PathMeasure, LengthAndDistances) {
  TAMPathData p;
  p.SetData("M0 0 L3 4 M10 10 L10 20");
  EXPECT_DOUBLE_EQ(p.GetLength(), 15);
  // The second figure starts at 5, where the first ended: the jump from (3, 4) to (10, 10) is not
  // counted.
  EXPECT_EQ(p.Distances(), (TAMPathData::TDistances{{0, 5}, {5, 15}}));
  ASSERT_EQ(p.Polygons().size(), 2u);

  TAMPathData one;
  one.MoveTo({1, 1});
  EXPECT_EQ(one.GetLength(), 0);
  EXPECT_EQ(one.Polygons(), (TAMPolygons{{{1, 1}}}));

  TAMPathData closed;
  closed.SetData("M0 0 L10 0 L10 10 Z");
  EXPECT_NEAR(closed.GetLength(), 20 + 14.142136, 1e-5);
  closed.Translate(1, 1);  // caches follow
  EXPECT_EQ(closed.Polygons()[0].front(), (TPointF{1, 1}));
}

TEST(PathMeasure, OddPathsDoNotReadOutsideTheEntries) {
  // A leading curve starts at the origin; empty figures add nothing.
  for (const char* text : {"C1 1 2 2 3 3", "Z", "ZZ", "M0 0 Z Z L1 1", "Z C1 1 2 2 3 3 Z", "M1 1 ZZZ"}) {
    TAMPathData p;
    p.SetData(text);
    ASSERT_GT(p.Count(), 0) << text;
    // The results are dropped on purpose; these calls only have to return without reading past the
    // entries.
    p.GetLength();
    p.Distances();
    p.PointInPath(1, 1);
    p.PointInPathOutline(1, 1, 2);
    TAMPathData outline;
    outline.AddPathOutline(p, 2);
  }
  TAMPathData curve;
  curve.SetData("C1 1 2 2 3 3");
  EXPECT_EQ(curve.Polygons()[0].front(), (TPointF{0, 0}));
}

TEST(PathMeasure, PointInPathTestsEachFigure) {
  TAMPathData nested;
  nested.SetData("M0 0 L10 0 L10 10 L0 10 Z M3 3 L6 3 L6 6 L3 6 Z");
  EXPECT_TRUE(nested.PointInPath(4, 4));  // a hole still counts as inside
  EXPECT_TRUE(nested.PointInPath({1, 1}));
  EXPECT_FALSE(nested.PointInPath(11, 1));
  TAMPathData open;
  open.SetData("M0 0 L10 0 L10 10 M20 20 L30 20 L30 30");  // unclosed figures close implicitly
  EXPECT_TRUE(open.PointInPath(9, 1));
  EXPECT_TRUE(open.PointInPath(29, 21));
  EXPECT_FALSE(open.PointInPath(1, 9));
  TAMPathData circle;
  circle.AddEllipse({0, 0, 100, 100});
  EXPECT_TRUE(circle.PointInPath(50, 50));
  EXPECT_TRUE(circle.PointInPath(50, 5));
  // Within the bounding box but about 66 from the centre, beyond the radius of 50.
  EXPECT_FALSE(circle.PointInPath(3, 3));
}

TEST(PathMeasure, OutlineHitsHaveNoCaps) {
  TAMPathData line;
  line.MoveTo({0, 0});
  line.LineTo({10, 0});
  // A width of 4 reaches 2 to either side, so 1.9 hits and 3 misses. (11, 0) lies on the line's
  // extension, past its end.
  const struct {
    TPointF p;
    bool hit;
  } cases[] = {{{5, 1}, true}, {{5, -1.9f}, true}, {{5, 3}, false}, {{11, 0}, false}, {{0.5f, 0}, true}};
  for (const auto& c : cases) EXPECT_EQ(line.PointInPathOutline(c.p, 4), c.hit) << c.p.X << "," << c.p.Y;
  TAMPathData single;
  single.MoveTo({0, 0});
  EXPECT_FALSE(single.PointInPathOutline(0, 0, 10));

  TAMPathData curve;
  curve.SetData("M0 0 Q50 50 100 0");
  // At its middle the quadratic is at height 50 / 2 = 25, not at its control point's 50.
  EXPECT_TRUE(curve.PointInPathOutline(50, 25, 2));
  EXPECT_FALSE(curve.PointInPathOutline(50, 10, 2));
}

TEST(PathMeasure, OutlineIsOneRectanglePerSegment) {
  TAMPathData triangle;
  triangle.SetData("M0 0 L10 0 L10 10 Z");
  TAMPathData outline;
  int changes = 0;
  outline.OnChanged = [&](TAMPathData*) { ++changes; };
  outline.AddPathOutline(triangle, 2);
  EXPECT_EQ(outline.Count(), 3 * 5);  // the zero-length segment back to the start adds nothing
  EXPECT_EQ(changes, 1);
  // The first rectangle runs along (0, 0) to (10, 0), half the width (1) to each side; entries 0
  // and 2 are opposite corners.
  EXPECT_EQ(outline.GetPoint(0).Point, (TPointF{0, -1}));
  EXPECT_EQ(outline.GetPoint(2).Point, (TPointF{10, 1}));
}
