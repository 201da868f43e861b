/*
 * Checks the path's pen commands, the shapes it adds, its change events and its exchange of points
 * with other path types. Drawing commands move a pen position that later relative and smooth
 * commands start from, so most expected points come from tracing the calls in order. Point indexes
 * matter too: a figure's first command contributes its start point, and a curve adds three points.
 * Operations that need an owner are tested with a fake one.
 */
#include "graphics/gdiplus/gppath.h"

#include <gtest/gtest.h>

#include "graphics/geometry/pathdata.h"
#include "tests/graphics/gpfakeowner.h"

namespace mevane {
namespace {

using testing::TFakeOwner;

// Compares with a small tolerance because coordinates are floats. Failures are reported at these
// lines, not at the caller's, so the labels tell which coordinate was wrong.
void ExpectPoint(const TPointF& p, float x, float y) {
  EXPECT_NEAR(p.X, x, 1e-4) << "x";
  EXPECT_NEAR(p.Y, y, 1e-4) << "y";
}

TEST(GPPath, PenPositionCommands) {
  TAMGPPath path(nullptr);
  path.MoveTo(10, 10);
  // A move only places the pen. The start point is stored once something is drawn, which is why
  // the next line brings the count to 2.
  EXPECT_EQ(path.Count(), 0);
  path.LineTo(20, 10);
  EXPECT_EQ(path.Count(), 2);
  path.MoveTo(10, 10).HLineToRel(5);
  ExpectPoint(path.LastPoint(), 15, 10);
  // From (15, 10) the pen goes to (15, 30), (0, 30), (0, 25), (1, 26) and finally (3, 28).
  path.VLineTo(30).HLineTo(0).VLineToRel(-5).LineToRel({1, 1}).MoveToRel({2, 2});
  ExpectPoint(path.LastPoint(), 3, 28);
  // The end point is an offset from the pen at the start of the curve: (3, 28) plus (3, 3) gives
  // (6, 31).
  path.CurveToRel({1, 0}, {2, 0}, {3, 3});
  ExpectPoint(path.LastPoint(), 6, 31);
}

TEST(GPPath, LastPointAfterCloseIsTheFigureStart) {
  TAMGPPath path(nullptr);
  path.MoveTo(5, 5).LineTo(50, 5).LineTo(50, 50).ClosePath();
  ExpectPoint(path.LastPoint(), 5, 5);
  path.LineToRel({1, 0});  // the next figure starts where the pen is
  const TAMGPPathData data = path.GetPathData();
  // The closed figure takes indexes 0 to 2, so 3 and 4 are the start and end of the new line.
  ExpectPoint(data.Points[3], 5, 5);
  ExpectPoint(data.Points[4], 6, 5);
  // A close right after a move leaves the pen at the move.
  path.MoveTo(70, 70).ClosePath();
  ExpectPoint(path.LastPoint(), 70, 70);
}

TEST(GPPath, SmoothCurveReflectsOnlyAPrecedingCurve) {
  TAMGPPath first(nullptr);
  first.MoveTo(0, 0).SmoothCurveTo({10, 10}, {20, 0});
  TAMGPPathData data = first.GetPathData();
  ExpectPoint(data.Points[1], 10, 10);  // both control points from ControlPoint2
  ExpectPoint(data.Points[2], 10, 10);

  TAMGPPath afterCurve(nullptr);
  afterCurve.MoveTo(0, 0).CurveTo({0, 10}, {10, 10}, {20, 0}).SmoothCurveTo({30, -10}, {40, 0});
  data = afterCurve.GetPathData();
  ExpectPoint(data.Points[4], 30, -10);  // 2 * (20, 0) - (10, 10)

  TAMGPPath afterLine(nullptr);
  // Reflecting the point before the end of the line, (10, 0), would put the first control point at
  // (30, 0) instead of (25, 5).
  afterLine.MoveTo(0, 0).LineTo(10, 0).LineTo(20, 0).SmoothCurveTo({25, 5}, {30, 0});
  data = afterLine.GetPathData();
  ExpectPoint(data.Points[3], 25, 5);  // no reflection of the line's start

  TAMGPPath newFigure(nullptr);
  // The move breaks the link to the earlier curve, so the first control point is the given offset
  // from (50, 50). Index 4 is the new figure's start and 5 that control point.
  newFigure.MoveTo(0, 0).CurveTo({0, 10}, {10, 10}, {20, 0}).MoveTo(50, 50).SmoothCurveToRel({5, 5}, {10, 0});
  data = newFigure.GetPathData();
  ExpectPoint(data.Points[5], 55, 55);
}

TEST(GPPath, UpdatesGiveOneEvent) {
  TAMGPPath path(nullptr);
  int events = 0;
  path.OnChange = [&](TAMGPGraphicsObject*) { ++events; };
  // Updates nest: the inner EndUpdate stays silent and the outer one sends a single event for the
  // three shapes.
  path.BeginUpdate();
  path.BeginUpdate();
  path.AddLine(0, 0, 1, 1).AddLine(1, 1, 2, 0).AddEllipse({0, 0, 4, 4});
  path.EndUpdate();
  EXPECT_EQ(events, 0);
  path.EndUpdate();
  EXPECT_EQ(events, 1);
  // An empty polygon adds nothing, so it raises no event either.
  path.AddPolygon({});
  EXPECT_EQ(events, 1);
  path.AddPolygon({{0, 0}, {5, 0}, {5, 5}});
  EXPECT_EQ(events, 2);
  // The pen stays at the polygon's last corner, not at its first as after ClosePath.
  ExpectPoint(path.LastPoint(), 5, 5);
}

// Figures run clockwise on the screen (towards +y first), so that dashes
// start where a stroke of the same figure starts.
TEST(GPPath, EllipsesAndFullTurnsRunClockwiseFromTheirStart) {
  TAMGPPath ellipse(nullptr);
  ellipse.AddLine(0, 0, 1, 1).AddEllipse({0, 0, 100, 50});
  TAMGPPathData data = ellipse.GetPathData();
  // The line gives 2 points and the ellipse 13: a start point and four curves of three points
  // each. The quarter ends are therefore at indexes 5, 8, 11 and 14.
  ASSERT_EQ(data.Points.size(), 2u + 13u);
  // The low three bits of a kind hold the point type, with 0 for the start of a figure; 0x80 marks
  // the point that closes one.
  EXPECT_EQ(data.Kinds[2].aKind & 0x07, 0);  // a figure of its own
  ExpectPoint(data.Points[2], 100, 25);
  ExpectPoint(data.Points[3], 100, 25 + 25 * 0.5522847498f);
  ExpectPoint(data.Points[5], 50, 50);  // the bottom first
  ExpectPoint(data.Points[8], 0, 25);
  ExpectPoint(data.Points[11], 50, 0);
  ExpectPoint(data.Points[14], 100, 25);
  EXPECT_EQ(data.Kinds[14].aKind & 0x80, 0x80);

  // A full turn starts at its start angle, runs the sweep's way and stays
  // open, as any other arc.
  struct Case {
    float Start, Sweep;
    TPointF First, Quarter;
  };
  // The first case runs backwards from 90 degrees, from the bottom to the right side. The second
  // shows that a sweep of 400 is limited to one full turn, since it still gives 13 points and ends
  // where it began.
  for (const Case& c : {Case{90, -360, {50, 100}, {100, 50}}, Case{0, 400, {100, 50}, {50, 100}}}) {
    TAMGPPath arc(nullptr);
    arc.AddArc(0, 0, 100, 100, c.Start, c.Sweep);
    data = arc.GetPathData();
    ASSERT_EQ(data.Points.size(), 13u) << c.Sweep;
    ExpectPoint(data.Points[0], c.First.X, c.First.Y);
    ExpectPoint(data.Points[3], c.Quarter.X, c.Quarter.Y);
    ExpectPoint(data.Points[12], c.First.X, c.First.Y);
    EXPECT_EQ(data.Kinds[12].aKind & 0x80, 0) << c.Sweep;
  }

  TAMGPPath pie(nullptr);
  pie.AddPie(0, 0, 100, 100, 0, 360);
  data = pie.GetPathData();
  // The centre comes first, followed by the 13 points of the full turn, so the first quarter ends
  // at index 4.
  ASSERT_EQ(data.Points.size(), 14u);
  ExpectPoint(data.Points[0], 50, 50);
  ExpectPoint(data.Points[1], 100, 50);
  ExpectPoint(data.Points[4], 50, 100);
  EXPECT_EQ(data.Kinds[13].aKind & 0x80, 0x80);
}

TEST(GPPath, RoundedRectangleRadiiAndCorners) {
  TAMGPPath path(nullptr);
  const TAMCorners all{TAMCorner::crTopLeft, TAMCorner::crTopRight, TAMCorner::crBottomLeft, TAMCorner::crBottomRight};
  // The horizontal radius of 60 is limited to half the width, 50, while the vertical radius of 5
  // fits and is kept. The factor 0.4477152502 is 1 - 0.5522847498, the distance of a control point
  // from the corner as a share of the radius.
  path.AddRectangle({0, 0, 100, 20}, 60, 5, all, TAMCornerType::ctRound);
  TAMGPPathData data = path.GetPathData();
  ExpectPoint(data.Points[0], 0, 5);
  ExpectPoint(data.Points[1], 0, 5 * 0.4477152502f);
  ExpectPoint(data.Points[2], 50 * 0.4477152502f, 0);  // XR clipped to 50: p = 22.3857625
  ExpectPoint(data.Points[3], 50, 0);
  EXPECT_EQ(data.Kinds.back().aKind & 0x80, 0x80);  // one closed figure
  ExpectPoint(path.LastPoint(), 0, 5);

  // An inner round corner curves in towards the corner point, its control
  // points the same inset in as a round corner's.
  TAMGPPath inner(nullptr);
  inner.AddRectangle({0, 0, 100, 100}, 20, 20, {TAMCorner::crTopLeft}, TAMCornerType::ctInnerRound);
  data = inner.GetPathData();
  ExpectPoint(data.Points[1], 20 * 0.4477152502f, 20);
  ExpectPoint(data.Points[2], 20, 20 * 0.4477152502f);
  ExpectPoint(data.Points[3], 20, 0);

  TAMGPPath square(nullptr);
  // With no corners selected, the radii of 2 have no effect and the true corner point is part of
  // the figure.
  square.AddRectangle({0, 0, 10, 10}, 2, 2, {}, TAMCornerType::ctRound);
  data = square.GetPathData();
  ExpectPoint(data.Points[1], 0, 0);  // square corner point
}

TEST(GPPath, FitToRectAndBounds) {
  TAMGPPath path(nullptr);
  path.FitToRect({0, 0, 10, 10});  // empty: nothing
  path.AddLine(0, 5, 10, 5);
  // The line has no height, so there is no vertical scale that could stretch it to 100.
  path.FitToRect({0, 0, 100, 100});  // a horizontal line: nothing
  ExpectPoint(path.GetPathData().Points[1], 10, 5);
  path.AddLine(10, 5, 10, 25);
  // The bounds are now 0 to 10 by 5 to 25, so x is scaled by 10 and y by 2.5: the corner (10, 25)
  // lands on (200, 150).
  path.FitToRect({100, 100, 200, 150});
  const TRectF b = path.GetBounds();
  EXPECT_NEAR(b.Left, 100, 1e-3);
  EXPECT_NEAR(b.Top, 100, 1e-3);
  EXPECT_NEAR(b.Right, 200, 1e-3);
  EXPECT_NEAR(b.Bottom, 150, 1e-3);
}

TEST(GPPath, AssignFromItselfKeepsTheFigures) {
  TAMGPPath path(nullptr);
  path.AddLine(0, 0, 3, 4);
  // The cast selects the general Assign overload. Emptying the target before reading the source
  // would lose the figure, as both are the same path.
  path.Assign(static_cast<const TAMGPGraphicsObject&>(path));
  EXPECT_EQ(path.Count(), 2);
  std::unique_ptr<TAMGPPath> copy = path.Clone();
  copy->AddLine(10, 10, 20, 20);
  EXPECT_EQ(path.Count(), 2);
  EXPECT_EQ(copy->Count(), 4);
}

TEST(GPPath, PathDataRoundTripAndMismatchedArrays) {
  TAMGPPath path(nullptr);
  path.MoveTo(1, 1).LineTo(2, 2).CurveTo({3, 3}, {4, 4}, {5, 5}).ClosePath();
  const TAMGPPathData data = path.GetPathData();
  TAMGPPath copy(nullptr);
  copy.SetPathData(data);
  EXPECT_EQ(copy.GetPathData().Points, data.Points);
  TAMGPPathData bad = data;
  // Five points now have two kinds. Only the complete pairs are used, which leaves the first line
  // ending at (2, 2).
  bad.Kinds.resize(2);
  copy.SetPathData(bad);
  EXPECT_EQ(copy.Count(), 2);
  ExpectPoint(copy.LastPoint(), 2, 2);
  // Empty data clears the path and also returns the pen to the origin.
  copy.SetPathData({});
  EXPECT_EQ(copy.Count(), 0);
  ExpectPoint(copy.LastPoint(), 0, 0);
}

TEST(GPPath, EnumeratorsAndIndexedPoints) {
  TAMGPPath path(nullptr);
  path.AddLine(0, 0, 1, 0);
  // This line starts where the previous one ended, so the shared point is stored once and the path
  // has 3 points, not 4.
  path.AddLine(1, 0, 1, 1);
  int n = 0;
  auto points = path.GetEnumerator();
  while (points.MoveNext()) ++n;
  EXPECT_EQ(n, 3);
  auto kinds = path.GetKinds();
  // An enumerator starts before the first point, so MoveNext has to be called before GetCurrent.
  ASSERT_TRUE(kinds.MoveNext());
  EXPECT_EQ(kinds.GetCurrent().aKind, 0);
  auto values = path.GetValues();
  values.MoveNext();
  values.MoveNext();
  ExpectPoint(values.GetCurrent(), 1, 0);
  // The points were already read above, so this detects stale cached ones. The line adds just (9,
  // 9), at index 3, because its start is already the last point.
  path.AddLine(1, 1, 9, 9);  // the cache follows changes
  ExpectPoint(path.GetPoints(3).Point, 9, 9);
}

TEST(GPPath, PathDataModelBothWays) {
  TAMPathData source;
  source.SetFillMode(TAMFillMode::fmNonZero);
  source.MoveTo({0, 0});
  source.LineTo({10, 0});
  source.CurveTo({10, 5}, {5, 10}, {0, 10});
  source.ClosePath();
  TAMGPPath path(nullptr);
  path.Assign(source);
  EXPECT_EQ(path.FillMode(), fmNonZero);
  // The move and line give 2 points and the curve 3. Closing adds none here because it is a flag
  // on the last point, whereas TAMPathData stores it as an entry of its own.
  EXPECT_EQ(path.Count(), 5);
  TAMPathData back;
  path.AssignTo(back);
  EXPECT_EQ(back.FillMode(), TAMFillMode::fmNonZero);
  ASSERT_GT(back.Count(), 4);  // the curve flattened into lines
  EXPECT_EQ(back.GetPoint(0).Kind, TAMPathPointKind::ppMoveTo);
  EXPECT_EQ(back.GetPoint(back.Count() - 1).Kind, TAMPathPointKind::ppClose);
}

TEST(GPPath, PathDataFiguresAfterClosesStartWhereTheCommandsWould) {
  // Closed figures, a figure drawn on from a close without a move, an empty
  // move-and-close and a curve figure: path data gives what the same
  // commands give on the path itself.
  TAMPathData source;
  source.LineTo({8, 0});  // no move first: from the origin
  source.ClosePath();
  source.MoveTo({5, 5});
  source.LineTo({50, 5});
  source.LineTo({50, 50});
  source.ClosePath();
  source.LineTo({60, 60});  // on from (5, 5)
  source.ClosePath();
  source.MoveTo({70, 70});
  source.ClosePath();
  source.MoveTo({1, 2});
  source.CurveTo({3, 4}, {5, 6}, {7, 2});
  source.ClosePath();
  // Starts at (1, 2), where the curve figure just closed began, not at the curve's end (7, 2).
  source.LineTo({9, 9});
  TAMGPPath fromData(nullptr);
  fromData.Assign(source);

  TAMGPPath fromCommands(nullptr);
  fromCommands.LineTo(8, 0).ClosePath();
  fromCommands.MoveTo(5, 5).LineTo(50, 5).LineTo(50, 50).ClosePath();
  fromCommands.LineTo(60, 60).ClosePath();
  fromCommands.MoveTo(70, 70).ClosePath();
  fromCommands.MoveTo(1, 2).CurveTo({3, 4}, {5, 6}, {7, 2}).ClosePath();
  fromCommands.LineTo(9, 9);

  const TAMGPPathData a = fromData.GetPathData(), b = fromCommands.GetPathData();
  // The loop indexes both lists by the size of the first, so the test must stop here if the sizes
  // differ.
  ASSERT_EQ(a.Points.size(), b.Points.size());
  for (std::size_t i = 0; i < a.Points.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectPoint(a.Points[i], b.Points[i].X, b.Points[i].Y);
    EXPECT_EQ(a.Kinds[i].aKind, b.Kinds[i].aKind);
  }
  ExpectPoint(fromData.LastPoint(), 9, 9);
  ExpectPoint(a.Points[5], 5, 5);  // the line after the close starts at (5, 5)
}

TEST(GPPath, HitTestsAndOwnerRules) {
  TAMGPPath path(nullptr);
  path.AddRectangle({0, 0, 10, 10});
  // Passing nullptr for the last argument lets the hit test work without an owner; the form
  // without that argument needs one.
  EXPECT_TRUE(path.IsVisiblePathPoint(5, 5, nullptr));
  EXPECT_FALSE(path.IsVisiblePathPoint({15, 5}, nullptr));
  try {
    path.IsVisiblePathPoint(5, 5);
    FAIL();
  } catch (const EGDIPException& e) {
    EXPECT_EQ(e.Message(), "TAMGPPath has no owner");
  }
  EXPECT_THROW(path.Outline(0.25f), EGDIPException);
  TFakeOwner owner;
  TAMGPPath owned(&owner);
  owned.AddRectangle({0, 0, 10, 10});
  EXPECT_TRUE(owned.IsVisiblePathPoint(5, 5));
}

TEST(GPPath, OutlineMergesOverlappingFigures) {
  TFakeOwner owner;
  TAMGPPath path(&owner);
  // Set before outlining because the area from x = 5 to 10 is covered twice: non-zero filling
  // keeps it, while alternate filling would leave a hole at the point (7, 5) tested below.
  path.SetFillMode(fmNonZero);
  path.AddRectangle({0, 0, 10, 10});
  path.AddRectangle({5, 0, 15, 10});
  path.Outline(0.25f);
  const TRectF b = path.GetBounds();
  EXPECT_NEAR(b.Left, 0, 1e-3);
  EXPECT_NEAR(b.Right, 15, 1e-3);
  EXPECT_TRUE(path.IsVisiblePathPoint(7, 5, nullptr));
  // One figure of four corners remains.
  const TAMGPPathData data = path.GetPathData();
  int starts = 0;
  // Type 0 begins a figure, so counting those kinds counts the figures.
  for (const auto& k : data.Kinds) starts += (k.aKind & 7) == 0;
  EXPECT_EQ(starts, 1);
}

TEST(GPPath, ClearKeepsTheFillMode) {
  TAMGPPath path(nullptr);
  path.SetFillMode(fmNonZero);
  // Resetting a native GDI+ path also returns it to alternate filling, so Clear has to preserve
  // the mode across the emptying.
  path.AddLine(0, 0, 1, 1).Clear();
  EXPECT_EQ(path.Count(), 0);
  // The mode is read from the native path, as the object's own value could hide a loss there.
  // Starting at -1 makes a failed call visible, and 1 is the native value for non-zero filling.
  int mode = -1;
  GdipGetPathFillMode(path.NativePath(), &mode);
  EXPECT_EQ(mode, 1);
  ExpectPoint(path.LastPoint(), 0, 0);
}

}  // namespace
}  // namespace mevane
