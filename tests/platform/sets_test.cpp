/*
 * Checks the set type over an enum: + joins, - removes, * intersects and <= tests for a subset.
 */
#include "platform/core/sets.h"

#include <gtest/gtest.h>

enum class Style { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using Styles = mevane::TSet<Style>;

TEST(Sets, UnionDifferenceIntersectionAndSubset) {
  const Styles a{Style::fsBold, Style::fsItalic};
  const Styles b{Style::fsItalic, Style::fsUnderline};
  EXPECT_EQ(a + b, (Styles{Style::fsBold, Style::fsItalic, Style::fsUnderline}));
  EXPECT_EQ(a - b, Styles{Style::fsBold});
  EXPECT_EQ(a * b, Styles{Style::fsItalic});
  EXPECT_TRUE(Styles{Style::fsBold} <= a);
  EXPECT_FALSE(b <= a);
  EXPECT_TRUE(Styles{}.Empty());
  Styles c = a;
  // From bold and italic, dropping bold and adding strike-out leaves 2 members, so both calls must
  // act on c itself.
  c.Exclude(Style::fsBold).Include(Style::fsStrikeOut);
  EXPECT_FALSE(c.Contains(Style::fsBold));
  EXPECT_TRUE(c.Contains(Style::fsStrikeOut));
  EXPECT_EQ(c.Count(), 2u);
}
