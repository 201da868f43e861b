/*
 * Checks the box blur and the drop shadow built on 32-bit ARGB bitmaps. NaiveBlur computes the
 * blur slowly from its definition and serves as the reference for random bitmaps; the other cases
 * use inputs whose results can be worked out by hand. Bitmaps are built from and read back into
 * plain pixel vectors, so comparisons are exact to the bit.
 */
#include "controls/gdip/gpblur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "tests/controls/gdip/gdiptestutil.h"

namespace mevane {
namespace {

using test::MakeBitmap;
using test::ReadBitmap;

// Channel 0 is the lowest byte, blue, and channel 3 is alpha.
std::uint32_t ChannelOf(std::uint32_t Pixel, int Channel) { return (Pixel >> (8 * Channel)) & 0xFF; }

// The blur straight from its definition: each value the truncated mean of
// the 2r + 1 values around it, indexes clamped to the line; all rows first.
std::vector<std::uint32_t> NaiveBlur(std::vector<std::uint32_t> Px, int W, int H, int R, int Iterations) {
  // Blurs one row or column in place. The accessor returns a reference, so the same code serves
  // both directions. All iterations run on a line before the next line starts; with truncated
  // means another order could give other values.
  auto line = [&](int Count, auto at) {
    std::vector<std::uint32_t> copy(static_cast<std::size_t>(Count));
    for (int it = 0; it < Iterations; ++it) {
      // The windows read from this copy because the line is overwritten from left to right;
      // reading the line itself would mix blurred values into later sums.
      for (int i = 0; i < Count; ++i) copy[static_cast<std::size_t>(i)] = at(i);
      for (int x = 0; x < Count; ++x) {
        std::uint32_t out = 0;
        for (int c = 0; c < 4; ++c) {
          long long sum = 0;
          for (int k = x - R; k <= x + R; ++k)
            sum += ChannelOf(copy[static_cast<std::size_t>(std::clamp(k, 0, Count - 1))], c);
          // The mean of values up to 255 is at most 255, so a channel cannot spill into the next.
          // Alpha is averaged like the colours, with no weighting of colour by alpha.
          out |= static_cast<std::uint32_t>(sum / (2 * R + 1)) << (8 * c);
        }
        at(x) = out;
      }
    }
  };
  for (int y = 0; y < H; ++y) line(W, [&](int x) -> std::uint32_t& { return Px[static_cast<std::size_t>(y) * W + x]; });
  for (int x = 0; x < W; ++x) line(H, [&](int y) -> std::uint32_t& { return Px[static_cast<std::size_t>(y) * W + x]; });
  return Px;
}

TEST(BoxBlur, MatchesTheDefinitionOnRandomBitmaps) {
  // A fixed seed gives the same bitmaps on every run, so a failing case can be repeated.
  std::mt19937 rng(20);
  struct Case {
    int W, H, Radius, Iterations;
  };
  // Several rows have a radius beyond the line's length, such as 40 on a 3 x 3 bitmap, where most
  // indexes of a window clamp to an end pixel.
  const Case cases[] = {{1, 1, 1, 1}, {5, 3, 1, 1},  {7, 9, 2, 1},  {8, 8, 3, 2}, {6, 4, 5, 1},
                        {4, 6, 9, 1}, {3, 3, 40, 3}, {16, 2, 7, 2}, {2, 13, 1, 4}};
  for (const Case& c : cases) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(c.W) * c.H);
    for (auto& p : px) p = rng();
    auto source = MakeBitmap(c.W, c.H, px);
    ASSERT_TRUE(source);
    auto blurred = BoxBlur(*source, c.Radius, c.Iterations);
    ASSERT_TRUE(blurred);
    EXPECT_EQ(ReadBitmap(*blurred), NaiveBlur(px, c.W, c.H, c.Radius, c.Iterations))
        << c.W << "x" << c.H << " radius " << c.Radius << " iterations " << c.Iterations;
    EXPECT_EQ(ReadBitmap(*source), px) << "the input must stay as it was";
  }
}

TEST(BoxBlur, RadiusZeroOrBelowGivesAnExactCopy) {
  // 0x01020304 has colour values above its alpha of 1. A detour through premultiplied pixels would
  // lose them, so the copy has to keep straight alpha.
  std::vector<std::uint32_t> px = {0x80FF0000, 0x00000000, 0xFF123456, 0x01020304};
  auto source = MakeBitmap(2, 2, px);
  for (int radius : {0, -3}) {
    auto copy = BoxBlur(*source, radius, 1);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->Native(), source->Native());
    EXPECT_EQ(ReadBitmap(*copy), px);
  }
}

TEST(BoxBlur, SinglePixelSpreadsOverThreeByThree) {
  std::vector<std::uint32_t> px(25, 0);
  px[12] = 0xFF000000;  // opaque black in the middle
  auto blurred = BoxBlur(*MakeBitmap(5, 5, px), 1, 1);
  const auto out = ReadBitmap(*blurred);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) {
      const bool near = std::abs(x - 2) <= 1 && std::abs(y - 2) <= 1;
      // The row pass spreads 255 as 255 / 3 = 85 over three pixels, and the column pass turns that
      // into 85 / 3 = 28 after truncation. The nine pixels sum to 252, not 255.
      EXPECT_EQ(out[static_cast<std::size_t>(y) * 5 + x] >> 24, near ? 28u : 0u) << x << "," << y;
    }
}

TEST(BoxBlur, OpaqueImageStaysOpaqueAtItsEdges) {
  std::mt19937 rng(3);
  std::vector<std::uint32_t> px(6 * 4);
  for (auto& p : px) p = rng() | 0xFF000000;
  const auto out = ReadBitmap(*BoxBlur(*MakeBitmap(6, 4, px), 3, 2));
  // Clamped indexes repeat the edge pixel, so each window averages nothing but 255. Counting
  // pixels beyond the edge as 0 would fade the border.
  for (std::uint32_t p : out) EXPECT_EQ(p >> 24, 0xFFu);
}

TEST(DropShadow, GrowsByFourRadiiAndCentresTheBlur) {
  std::vector<std::uint32_t> px(20 * 10, 0xFF0000FF);
  auto image = MakeBitmap(20, 10, px);
  auto shadow = DropShadow(*image, 3, clNone, 1);
  ASSERT_TRUE(shadow);
  // Radius 3 adds 6 pixels on each side: 20 + 12 = 32 and 10 + 12 = 22.
  EXPECT_EQ(shadow->GetWidth(), 32u);
  EXPECT_EQ(shadow->GetHeight(), 22u);
  const auto out = ReadBitmap(*shadow);
  // In its own colours: the middle is the image's blue, fully opaque; the
  // corners stay transparent.
  EXPECT_EQ(out[11 * 32 + 16], 0xFF0000FFu);
  EXPECT_EQ(out[0], 0u);
  EXPECT_EQ(out[22 * 32 - 1], 0u);
}

TEST(DropShadow, RecoloursEveryPixelThatIsNotTransparent) {
  std::vector<std::uint32_t> px = {0xFF000000, 0x80000000, 0x00000000, 0x40000000};
  auto image = MakeBitmap(2, 2, px);
  struct Case {
    TColor Color;
    double Factor;
    std::uint32_t First, Second, Fourth;
  };
  // Alpha is multiplied by the factor, rounded and clamped: 0xFF * 0.25 = 63.75 gives 0x40, while
  // 0x40 * 3 = 192 gives 0xC0. Not-a-number ends as 0.
  const Case cases[] = {{clBlack, 0.25, 0x40000000, 0x20000000, 0x10000000},
                        // clNone with another factor: its bytes turn the pixels white.
                        {clNone, 0.5, 0x80FFFFFF, 0x40FFFFFF, 0x20FFFFFF},
                        // Red comes from the colour's lowest byte.
                        {0x0000FF, 0.25, 0x40FF0000, 0x20FF0000, 0x10FF0000},
                        {0x123456, 1.0, 0xFF563412, 0x80563412, 0x40563412},
                        // Factors outside 0..1 stay within the channel's range.
                        {clBlack, 3.0, 0xFF000000, 0xFF000000, 0xC0000000},
                        {clBlack, -1.0, 0x00000000, 0x00000000, 0x00000000},
                        {clBlack, std::nan(""), 0x00000000, 0x00000000, 0x00000000}};
  for (const Case& c : cases) {
    // Radius 0 neither blurs nor enlarges the bitmap, so output pixel i still belongs to input
    // pixel i.
    auto shadow = DropShadow(*image, 0, c.Color, c.Factor);
    ASSERT_TRUE(shadow);
    const auto out = ReadBitmap(*shadow);
    EXPECT_EQ(out[0], c.First) << std::hex << c.Color << " " << c.Factor;
    EXPECT_EQ(out[1], c.Second) << std::hex << c.Color << " " << c.Factor;
    EXPECT_EQ(out[2], 0u) << "a transparent pixel stays as it is";
    EXPECT_EQ(out[3], c.Fourth) << std::hex << c.Color << " " << c.Factor;
  }
}

TEST(DropShadow, RoundsAlphaHalfToEven) {
  // 0x05 * 0.5 = 2.5 -> 2; 0x07 * 0.5 = 3.5 -> 4.
  auto image = MakeBitmap(2, 1, {0x05000000, 0x07000000});
  const auto out = ReadBitmap(*DropShadow(*image, 0, clBlack, 0.5));
  EXPECT_EQ(out[0] >> 24, 2u);
  EXPECT_EQ(out[1] >> 24, 4u);
}

}  // namespace
}  // namespace mevane
