/*
 * Pins down what TAMPathData stores for each drawing command and how that list survives bounds
 * queries, transforms, copying and the binary stream. Much of it turns on the start of the current
 * figure: it is not visible among the results, so tests call ClosePath after a transform, copy,
 * clear or read and check where the close entry lands. Counter watches OnChanged to show when
 * updates are merged, and Blob builds streams by hand so that the count and the entries can
 * disagree.
 */
#include "graphics/geometry/pathdata.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace mevane;
using K = TAMPathPointKind;

namespace {

std::vector<TAMPathPoint> Entries(std::initializer_list<TAMPathPoint> list) { return list; }

// Counts change notifications.
struct Counter {
  // Attach stores this in the callback, so a Counter must stay in place and stay alive while the
  // path can still change.
  int count = 0;
  void Attach(TAMPathData& p) {
    p.OnChanged = [this](TAMPathData*) { ++count; };
  }
};

QByteArray Blob(std::int32_t count, const std::vector<std::pair<std::uint8_t, TPointF>>& entries) {
  QByteArray b;
  // The count goes out low byte first. The cast to unsigned keeps the shift well defined for
  // negative counts: -1 becomes four 0xFF bytes.
  for (int i = 0; i < 4; ++i) b.append(static_cast<char>((static_cast<std::uint32_t>(count) >> (8 * i)) & 0xFF));
  for (const auto& [kind, p] : entries) {
    b.append(static_cast<char>(kind));
    // Raw float bytes, so an entry takes 1 + 4 + 4 = 9 bytes in the byte order of the host.
    b.append(reinterpret_cast<const char*>(&p.X), 4);
    b.append(reinterpret_cast<const char*>(&p.Y), 4);
  }
  return b;
}

}  // namespace

TEST(PathData, PrimitiveCommands) {
  TAMPathData p;
  p.MoveTo({0, 0});
  // A quadratic is stored as a cubic whose controls lie two thirds of the way from each end to the
  // given control: 0 + (3 - 0) * 2/3 = 2 and 6 + (3 - 6) * 2/3 = 4, both at height 2.
  p.QuadCurveTo({3, 3}, {6, 0});
  p.HLineToRel(4);
  p.VLineTo(5);
  p.LineToRel({1, 1});
  p.ClosePath();
  EXPECT_EQ(p.Points(), Entries({{K::ppMoveTo, {0, 0}},
                                 {K::ppCurveTo, {2, 2}},
                                 {K::ppCurveTo, {4, 2}},
                                 {K::ppCurveTo, {6, 0}},
                                 {K::ppLineTo, {10, 0}},
                                 {K::ppLineTo, {10, 5}},
                                 {K::ppLineTo, {11, 6}},
                                 {K::ppClose, {0, 0}}}));
  EXPECT_EQ(p.LastPoint(), (TPointF{0, 0}));
}

TEST(PathData, HAndVOnAnEmptyPathStartAtTheOrigin) {
  TAMPathData p;
  p.HLineTo(5);
  TAMPathData q;
  q.VLineTo(5);
  EXPECT_EQ(p.GetPoint(0).Point, (TPointF{5, 0}));
  EXPECT_EQ(q.GetPoint(0).Point, (TPointF{0, 5}));
}

TEST(PathData, SmoothCurveReflectsOnlyAfterACurve) {
  TAMPathData p;
  p.MoveTo({0, 0});
  p.CurveTo({0, 10}, {10, 10}, {10, 0});
  // The first control mirrors the previous second control about the current point: 2 * (10, 0) -
  // (10, 10) = (10, -10).
  p.SmoothCurveTo({20, -10}, {20, 0});
  EXPECT_EQ(p.GetPoint(4).Point, (TPointF{10, -10}));
  TAMPathData q;
  q.MoveTo({0, 0});
  q.LineTo({5, 5});
  // With no curve before it, the first control is the current point (5, 5). The relative pairs
  // both count from that point, giving (6, 6) and (7, 7).
  q.SmoothCurveToRel({1, 1}, {2, 2});
  EXPECT_EQ(q.GetPoint(2).Point, (TPointF{5, 5}));
  EXPECT_EQ(q.GetPoint(3).Point, (TPointF{6, 6}));
  EXPECT_EQ(q.LastPoint(), (TPointF{7, 7}));
}

TEST(PathData, GetPointChecksItsIndex) {
  TAMPathData p;
  p.MoveTo({1, 2});
  EXPECT_EQ(p.GetPoint(0).Point, (TPointF{1, 2}));
  EXPECT_THROW(p.GetPoint(1), EListError);
  EXPECT_THROW(p.GetPoint(-1), EListError);
}

TEST(PathData, Bounds) {
  TAMPathData p;
  EXPECT_EQ(p.GetBounds(), (TRectF{}));
  EXPECT_TRUE(p.IsEmpty());
  p.MoveTo({5, 5});
  // A lone point has no size, so the bounds are widened by 0.001 each way; otherwise IsEmpty could
  // not tell it from an empty path.
  EXPECT_EQ(p.GetBounds(), (TRectF{5, 5, 5.001f, 5.001f}));
  EXPECT_FALSE(p.IsEmpty());

  // Beyond +-65535 and above 32768 the bounds still hold the points and a size.
  TAMPathData far;
  // Floats near 100000 are 1/128 apart, so adding 0.001 there would round away. The vertical line
  // must still get a Right greater than its Left.
  far.MoveTo({100000, 200000});
  far.LineTo({100000, 300000});
  const TRectF b = far.GetBounds();
  EXPECT_EQ(b.Left, 100000);
  EXPECT_EQ(b.Top, 200000);
  EXPECT_EQ(b.Bottom, 300000);
  EXPECT_GT(b.Right, b.Left);
  EXPECT_FALSE(far.IsEmpty());

  TAMPathData negative;
  // With all coordinates below zero, a maximum that started from zero would give a wrong Right and
  // Bottom.
  negative.MoveTo({-70000, -80000});
  negative.LineTo({-90000, -70000});
  EXPECT_EQ(negative.GetBounds(), (TRectF{-90000, -80000, -70000, -70000}));

  // Close entries alone have no extent.
  TAMPathData closes;
  closes.ClosePath();
  EXPECT_EQ(closes.GetBounds(), (TRectF{}));
  EXPECT_TRUE(closes.IsEmpty());
}

TEST(PathData, CachesFollowChangesInsideAnUpdate) {
  TAMPathData p;
  p.MoveTo({0, 0});
  p.LineTo({10, 0});
  // This read fills the cache. The next LineTo has to drop it at once, although its notification
  // waits for EndUpdate.
  EXPECT_EQ(p.GetBounds().Right, 10);
  p.BeginUpdate();
  p.LineTo({20, 0});
  EXPECT_EQ(p.GetBounds().Right, 20);
  p.EndUpdate();
}

TEST(PathData, NotificationCounts) {
  TAMPathData p;
  Counter c;
  c.Attach(p);
  p.BeginUpdate();
  p.BeginUpdate();
  p.MoveTo({0, 0});
  p.LineTo({1, 1});
  // Only the outermost EndUpdate notifies, and the two changes made inside arrive as one.
  p.EndUpdate();
  EXPECT_EQ(c.count, 0);
  p.EndUpdate();
  EXPECT_EQ(c.count, 1);
  p.EndUpdate();  // unbalanced: ignored
  EXPECT_EQ(c.count, 1);
  // Even-odd is already the current mode, so nothing changes and nothing is reported. The format
  // string only affects written text, so setting it is silent as well.
  p.SetFillMode(TAMFillMode::fmEvenOdd);
  EXPECT_EQ(c.count, 1);
  p.SetFillMode(TAMFillMode::fmNonZero);
  EXPECT_EQ(c.count, 2);
  p.SetFormatStr("0.00");
  EXPECT_EQ(c.count, 2);
  p.Translate(1, 1);
  EXPECT_EQ(c.count, 3);
}

TEST(PathData, TransformsMoveCloseEntriesWithTheirFigure) {
  TAMPathData p;
  p.MoveTo({0, 0});
  p.LineTo({10, 0});
  p.ClosePath();
  p.Translate(10, 0);
  EXPECT_EQ(p.Points(), Entries({{K::ppMoveTo, {10, 0}}, {K::ppLineTo, {20, 0}}, {K::ppClose, {10, 0}}}));
  EXPECT_EQ(p.LastPoint(), (TPointF{10, 0}));
  // The open figure's start moves too: a later close lands on it.
  p.LineTo({30, 5});
  // The start (10, 0) is scaled to (20, 0) along with the entries, which is where the close below
  // must land.
  p.Scale(2, 1);
  p.ClosePath();
  EXPECT_EQ(p.LastPoint(), (TPointF{20, 0}));
  p.ApplyMatrix(TranslationMatrix(0, 5));
  EXPECT_EQ(p.LastPoint(), (TPointF{20, 5}));
}

TEST(PathData, FitToRectIgnoresTheAspectRatio) {
  TAMPathData p;
  p.MoveTo({10, 10});
  p.LineTo({20, 30});
  // Each axis has its own factor: the 10 by 20 extent is stretched by 100 / 10 = 10 across and 50
  // / 20 = 2.5 down.
  p.FitToRect({0, 0, 100, 50});
  EXPECT_EQ(p.GetPoint(0).Point, (TPointF{0, 0}));
  EXPECT_EQ(p.GetPoint(1).Point, (TPointF{100, 50}));
  TAMPathData closes;
  closes.ClosePath();
  closes.FitToRect({0, 0, 100, 50});  // no extent: nothing to divide by
  EXPECT_EQ(closes.GetPoint(0).Point, (TPointF{0, 0}));
}

TEST(PathData, AssignAppendAndClearCarryTheFigureStart) {
  TAMPathData a;
  a.SetFormatStr("0.0");
  a.SetFillMode(TAMFillMode::fmNonZero);
  a.MoveTo({5, 5});
  a.LineTo({6, 6});

  TAMPathData copy;
  copy.Assign(a);
  copy.ClosePath();
  EXPECT_EQ(copy.LastPoint(), (TPointF{5, 5}));
  EXPECT_EQ(copy.FormatStr(), "0.0");
  EXPECT_EQ(copy.FillMode(), TAMFillMode::fmNonZero);

  TAMPathData b;
  b.MoveTo({0, 0});
  b.Append(a);  // onto a non-empty path: entries only
  EXPECT_EQ(b.Count(), 3);
  EXPECT_EQ(b.FormatStr(), TAMPathData::DefaultFormatStr);
  // The appended move took over as figure start, so the close goes to (5, 5) and not to the (0, 0)
  // of b's own first move.
  b.ClosePath();
  EXPECT_EQ(b.LastPoint(), (TPointF{5, 5}));

  TAMPathData empty;
  empty.Append(a);  // onto an empty path: Assign
  EXPECT_EQ(empty.FormatStr(), "0.0");

  // After Clear a figure without a move closes at the origin.
  a.Clear();
  a.LineTo({5, 5});
  a.ClosePath();
  EXPECT_EQ(a.LastPoint(), (TPointF{0, 0}));

  const auto clone = b.Clone();
  EXPECT_EQ(clone->Points(), b.Points());
}

TEST(PathData, StreamRoundTrip) {
  TAMPathData p;
  p.MoveTo({1.5f, -2});
  p.CurveTo({1, 2}, {3, 4}, {5, 6});
  p.ClosePath();
  const QByteArray blob = p.WritePath();
  // Four count bytes, then nine for each of five entries: the move, three for the curve and the
  // close.
  ASSERT_EQ(blob.size(), 4 + 9 * 5);
  EXPECT_EQ(blob.left(4), QByteArray("\x05\x00\x00\x00", 4));
  EXPECT_EQ(static_cast<unsigned char>(blob[4]), 0);
  TAMPathData q;
  Counter c;
  c.Attach(q);
  q.ReadPath(blob);
  EXPECT_EQ(q.Points(), p.Points());
  EXPECT_EQ(c.count, 1);
  q.LineTo({0, 0});
  q.ClosePath();  // the start comes from the stored move
  EXPECT_EQ(q.LastPoint(), (TPointF{1.5f, -2}));

  // A count of zero is a valid stream. It empties the path, which then has nothing worth storing.
  q.ReadPath(Blob(0, {}));
  EXPECT_EQ(q.Count(), 0);
  EXPECT_FALSE(q.PathStored());
}

TEST(PathData, MalformedStreamsAreRefused) {
  const TPointF o{};
  // Kinds run from 0 to 3 and curve entries (2) must come in unbroken threes. The huge count times
  // nine bytes does not fit in 32 bits, so a size check done in that width would wrap.
  const struct {
    const char* what;
    QByteArray blob;
  } cases[] = {
      {"empty", QByteArray()},
      {"short count", QByteArray("\x01\x00", 2)},
      {"negative count", Blob(-1, {})},
      {"count beyond data", Blob(3, {{0, o}})},
      {"data beyond count", Blob(1, {{0, o}, {1, o}})},
      {"huge count", Blob(0x7FFFFFFF, {{0, o}})},
      {"unknown kind", Blob(2, {{0, o}, {4, o}})},
      {"lone curve point", Blob(3, {{0, o}, {2, o}, {2, o}})},
      {"curve cut by a line", Blob(4, {{0, o}, {2, o}, {1, o}, {2, o}})},
      {"truncated entry", Blob(1, {{0, o}}).left(12)},
  };
  for (const auto& c : cases) {
    TAMPathData p;
    // The existing entry shows that a refused stream leaves the path as it was, with no partly
    // read entries.
    p.MoveTo({7, 7});
    EXPECT_THROW(p.ReadPath(c.blob), EReadError) << c.what;
    EXPECT_EQ(p.Points(), Entries({{K::ppMoveTo, {7, 7}}})) << c.what;
  }
}
