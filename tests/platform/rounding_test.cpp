/*
 * Pins down Round and Trunc: halves go to the even neighbour, Trunc cuts toward zero, and input
 * without a result in the target type raises EInvalidOp.
 */
#include "platform/core/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using mevane::EInvalidOp;
using mevane::Round;
using mevane::Trunc;

TEST(Rounding, RoundHalvesToEven) {
  const struct {
    double in;
    long long out;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3}};
  for (const auto& c : cases) EXPECT_EQ(Round(c.in), c.out) << c.in;
}

TEST(Rounding, TruncDropsTheFraction) {
  EXPECT_EQ(Trunc(2.9), 2);
  EXPECT_EQ(Trunc(-2.9), -2);
  // The input is above the largest int, but the range applies to the result after the cut, which
  // fits.
  EXPECT_EQ(Trunc<int>(2147483647.9), 2147483647);
}

TEST(Rounding, RefusesNanInfinityAndOutOfRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_THROW(Round(nan), EInvalidOp);
  EXPECT_THROW(Trunc(nan), EInvalidOp);
  EXPECT_THROW(Round(inf), EInvalidOp);
  EXPECT_THROW(Round(-inf), EInvalidOp);
  EXPECT_THROW(Round<int>(2147483648.0), EInvalidOp);
  EXPECT_THROW(Round<int>(-2147483649.0), EInvalidOp);
  EXPECT_EQ(Round<int>(-2147483648.0), std::numeric_limits<int>::min());
  EXPECT_THROW(Round(9.3e18), EInvalidOp);
  // This is one past the largest long long, which itself becomes this same number when converted
  // to double.
  EXPECT_THROW(Round(std::ldexp(1.0, 63)), EInvalidOp);
}
