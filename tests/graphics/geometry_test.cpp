/*
 * Pins the numeric behaviour of the geometry helpers: fitting, rounding, tolerant comparison,
 * matrices, convexity and colour names. Each test is independent and compares results with values
 * worked out by hand. Exact comparison is used where the arithmetic allows it, and a tolerance
 * where trigonometry leaves rounding error.
 */
#include "graphics/geometry/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "platform/core/exceptions.h"

using namespace mevane;

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

void ExpectNear(const TPointF& a, const TPointF& b, float tol = 1e-5f) {
  EXPECT_NEAR(a.X, b.X, tol);
  EXPECT_NEAR(a.Y, b.Y, tol);
}
}  // namespace

TEST(Geometry, FitRectFScalesDownAndCentres) {
  // The ratio is the larger of width/width and height/height: 50/100 and 20/100 give 0.5. Dividing
  // the size by it fills the bounds, 100 by 40, but a ratio below 1 is applied only with enlarge
  // set; otherwise the rectangle is just centred.
  const struct {
    TRectF r;
    TRectF bounds;
    bool enlarge;
    float ratio;
    TRectF result;
  } cases[] = {
      {{0, 0, 50, 20}, {0, 0, 100, 100}, false, 0.5f, {25, 40, 75, 60}},
      {{0, 0, 50, 20}, {0, 0, 100, 100}, true, 0.5f, {0, 30, 100, 70}},
      {{0, 0, 200, 100}, {0, 0, 100, 100}, false, 2, {0, 25, 100, 75}},
      {{10, 10, 60, 30}, {0, 0, 0, 100}, true, 1, {10, 10, 60, 30}},  // zero-width bounds: untouched
      {{10, 10, 60, 30}, {0, 0, 100, 0}, false, 1, {10, 10, 60, 30}},
      {{5, 5, 5, 5}, {0, 0, 10, 10}, true, 0, {5, 5, 5, 5}},  // no size: nothing to divide
  };
  for (const auto& c : cases) {
    // FitRectF changes its argument in place and returns the ratio, so it works on a copy of the
    // case.
    TRectF r = c.r;
    EXPECT_FLOAT_EQ(FitRectF(r, c.bounds, c.enlarge), c.ratio);
    EXPECT_EQ(r, c.result) << r.Left << " " << r.Top << " " << r.Right << " " << r.Bottom;
  }
}

TEST(Geometry, CenterRectFUsesWholeUnitsHalvesToEven) {
  TRectF r{20, 20, 23, 23};
  // The free space is 10 - 3 = 7 and half of it is 3.5, which rounds to 4; the size of 3 is kept.
  const TRectF result = CenterRectF(r, {0, 0, 10, 10});
  EXPECT_EQ(r, (TRectF{4, 4, 7, 7}));
  EXPECT_EQ(result, r);
}

TEST(Geometry, IntegerConversionsRoundHalvesToEven) {
  EXPECT_EQ(RectFToRect({0.5f, 1.5f, 2.5f, 3.5f}), (TRect{0, 2, 2, 4}));
  EXPECT_EQ(PointFToPoint({-2.5f, 2.6f}), (TPoint{-2, 3}));
  EXPECT_EQ(RectToRectF({1, 2, 3, 4}), (TRectF{1, 2, 3, 4}));
  // A value outside the integer range, or NaN, must raise rather than convert to an arbitrary
  // number.
  EXPECT_THROW(PointFToPoint({1e20f, 0}), EInvalidOp);
  EXPECT_THROW(PointFToPoint({std::numeric_limits<float>::quiet_NaN(), 0}), EInvalidOp);
}

TEST(Geometry, SamePointFToleranceIsRelative) {
  // At 100000 the tolerance is about 10, so 9 apart is equal and 11 is not; near zero it stays at
  // about 0.0001.
  EXPECT_TRUE(SamePointF({100000, 0}, {100009, 0}));
  EXPECT_FALSE(SamePointF({100000, 0}, {100011, 0}));
  EXPECT_FALSE(SamePointF({0, 0}, {0.0002f, 0}));
  EXPECT_TRUE(SamePointF({0, 0}, {0.0001f, 0}));
  EXPECT_FALSE(SameValue(1, 1.0000001f, 1e-40f));
  EXPECT_TRUE(SameValue(1, 1, 1e-40f));
}

TEST(Geometry, MatrixProductAppliesLeftOperandFirst) {
  // Scale then translate: (1, 1) -> (2, 2) -> (12, 2).
  const TMatrix m = MatrixMultiply(ScalingMatrix(2, 2), TranslationMatrix(10, 0));
  const TVector v = TransformVector(m, {1, 1, 1});
  EXPECT_EQ(v, (TVector{12, 2, 1}));
  // Translate then scale: (1, 1) -> (11, 1) -> (22, 2).
  EXPECT_EQ(TransformVector(MatrixMultiply(TranslationMatrix(10, 0), ScalingMatrix(2, 2)), {1, 1, 1}),
            (TVector{22, 2, 1}));
}

TEST(Geometry, RotationAndItsCentre) {
  const TVector v = TransformVector(RotationMatrix(kPi / 2), {1, 0, 1});
  EXPECT_NEAR(v.X, 0, 1e-6);
  EXPECT_NEAR(v.Y, 1, 1e-6);
  // Seen from the centre, (5, 0) is (0, -5); the quarter turn makes it (5, 0), which is (10, 5)
  // once moved back.
  ExpectNear(VectorToPointF(TransformVector(RotationMatrixAt({5, 5}, kPi / 2), {5, 0, 1})), {10, 5});
  // Not re-normalised: a quarter turn swaps the edges' order.
  const TRectF r = TransformRectF(RotationMatrix(kPi / 2), {0, 0, 10, 10});
  // Corner (10, 10) lands on (-10, 10), so Right is -10 while Left stays 0.
  EXPECT_GT(r.Left, r.Right);
}

TEST(Geometry, TransformIgnoresTheThirdColumn) {
  TMatrix m = IdentityMatrix;
  m.m13 = 5;
  m.m23 = 7;
  m.m33 = 3;
  EXPECT_FALSE(IsIdentityMatrix(m));
  EXPECT_TRUE(IsIdentityMatrix(IdentityMatrix));
  // A full product would give a third component of 2*5 + 3*7 + 3 = 34; it stays 1.
  EXPECT_EQ(TransformVector(m, {2, 3, 1}), (TVector{2, 3, 1}));
}

TEST(Geometry, Vectors) {
  // A zero-length vector comes back unchanged instead of being divided by zero.
  EXPECT_EQ(VectorNormalize({0, 0, 1}), (TVector{0, 0, 1}));
  EXPECT_EQ(VectorNormalize({3, 4, 2}), (TVector{0.6f, 0.8f, 2}));
  EXPECT_FLOAT_EQ(VectorSqrLength({3, 4, 9}), 25);
  EXPECT_EQ(PointFToVector({1, 2}, 1), (TVector{1, 2, 1}));
}

TEST(Geometry, MapRectToViewportScalesTheWholeRectangle) {
  // R's own offset is scaled along with its size.
  const TRectF r = MapRectToViewport(IdentityMatrix, {10, 10, 20, 30}, {100, 100, 200, 300});
  // Both scales are 10 (100/10 and 200/20), so Left is 10*10 + 100 = 200.
  EXPECT_EQ(r, (TRectF{200, 200, 300, 400}));
  // A rectangle without area is only moved.
  EXPECT_EQ(MapRectToViewport(IdentityMatrix, {1, 1, 1, 5}, {100, 100, 200, 300}), (TRectF{101, 101, 101, 105}));
  EXPECT_EQ(RectFCenter({0, 0, 10, 20}), (TPointF{5, 10}));
}

TEST(Geometry, ConvexTurnAcceptsOnlyConvexFiguresThatWindOnce) {
  struct Case {
    const char* Name;
    std::vector<TPointF> Points;
    int Turn;
  };
  // The result's sign gives the winding direction, and 0 means rejected. The star's corners all
  // turn the same way, so checking turn signs alone would accept it; its total turn of two circles
  // rules it out.
  const Case cases[] = {
      {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1},
      {"square the other way", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, -1},
      {"closing point repeated", {{0, 0}, {10, 0}, {5, 8}, {0, 0}}, 1},
      // A rounded corner's handles lie along the sides.
      {"handles along the sides", {{2, 0}, {8, 0}, {9, 0}, {10, 1}, {10, 2}, {10, 10}, {0, 10}, {0, 2}, {1, 0}}, 1},
      {"dent", {{0, 0}, {10, 0}, {5, 3}, {10, 10}, {0, 10}}, 0},
      {"star turning twice", {{5, 0}, {8, 10}, {0, 4}, {10, 4}, {2, 10}}, 0},
      {"spike back along a side", {{0, 0}, {10, 0}, {5, 0}, {5, 5}}, 0},
      {"no area", {{0, 0}, {5, 5}, {10, 10}}, 0},
      {"too few points", {{0, 0}, {10, 0}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ConvexTurn(c.Points), c.Turn);
  }
}

TEST(Geometry, ColorToTextNamesStandardColoursAndHexTheRest) {
  // Red is the low byte, so 0x0000FF is clRed. Values without a name become eight hex digits,
  // negative ones as their unsigned bits.
  const struct {
    std::int32_t color;
    const char* text;
  } cases[] = {
      {0x0000FF, "clRed"},       {0xFFFFFF, "clWhite"},
      {0x1FFFFFFF, "clNone"},    {static_cast<std::int32_t>(0xFF00000F), "clBtnFace"},
      {0x00123456, "$00123456"}, {0x00ABCDEF, "$00ABCDEF"},
      {-2, "$FFFFFFFE"},
  };
  for (const auto& c : cases) EXPECT_EQ(ColorToText(c.color), QString::fromLatin1(c.text));
}
