/*
 * Checks how a gradient turns a position into a colour, when it raises change events, and what
 * copying and comparing take into account. Expected colours mostly follow from the defaults:
 * opaque black running to opaque white along a line from (0, 0) to (0, 1). Stop lists and event
 * counts build up within a test, so its calls cannot be reordered freely.
 */
#include "graphics/gdiplus/gpgradient.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/graphics/gpfakeowner.h"

namespace mevane {
namespace {

TEST(GPGradient, InterpolateARGB) {
  // Channels are truncated, not rounded: halfway from 0 to 255 is 127.5, which gives 0x7F.
  EXPECT_EQ(InterpolateARGB(0xFF000000, 0xFFFFFFFF, 0.5f), 0xFF7F7F7Fu);
  EXPECT_EQ(InterpolateARGB(0x00000000, 0xFF102030, 1.0f), 0xFF102030u);
  EXPECT_EQ(InterpolateARGB(0xFF102030, 0x00000000, 0.0f), 0xFF102030u);
  EXPECT_EQ(InterpolateARGB(0xFF102030, 0x00000000, std::nanf("")), 0xFF102030u);
  EXPECT_NO_THROW(InterpolateARGB(0xFF102030, 0x00000000, INFINITY));
}

TEST(GPGradient, DefaultsAndInterpolation) {
  TAMGPGradient g;
  EXPECT_EQ(g.Points().Count(), 2);
  EXPECT_EQ(g.Color(), 0xFF000000u);
  EXPECT_EQ(g.Color1(), 0xFFFFFFFFu);
  EXPECT_EQ(g.StopPosition().Point(), (TPointF{0, 1}));
  EXPECT_EQ(g.RadialTransform().RotationCenter().Point(), (TPointF{0.5f, 0.5f}));
  EXPECT_EQ(g.RadialTransform().Position().Point(), (TPointF{0.5f, 0.5f}));
  EXPECT_EQ(g.InterpolateColor(0.25f), 0xFF3F3F3Fu);
  EXPECT_EQ(g.InterpolateColor(-3.0f), 0xFF000000u);
  EXPECT_EQ(g.InterpolateColor(7.0f), 0xFFFFFFFFu);
  EXPECT_EQ(g.InterpolateColor(0.0f, 0.5f), 0xFF7F7F7Fu);  // along the default line
  g.SetStyle(gsRadial);
  EXPECT_EQ(g.InterpolateColor(0.5f, 0.5f), 0xFFFFFFFFu);  // the centre
}

TEST(GPGradient, LastMatchingPairWinsAndShortLists) {
  TAMGPGradient g;
  g.Points().Clear();
  g.Points().Add(0xFFFF0000, 0);
  g.Points().Add(0xFF00FF00, 0.5f);
  g.Points().Add(0xFF0000FF, 0.5f);
  g.Points().Add(0xFFFFFFFF, 1);
  // Position 0.5 both ends the red-green pair and starts the blue-white one. The later pair
  // answers, so the result is blue.
  EXPECT_EQ(g.InterpolateColor(0.5f), 0xFF0000FFu);
  // Deleting from the highest index down keeps the remaining indexes valid. One stop is left, too
  // few for a pair, so the colour is 0.
  g.Points().Delete(3);
  g.Points().Delete(2);
  g.Points().Delete(1);
  EXPECT_EQ(g.InterpolateColor(0.5f), 0u);
  EXPECT_THROW(g.Color1(), EArgumentOutOfRangeException);
  EXPECT_THROW(g.SetColor1(0), EArgumentOutOfRangeException);
  TAMGPGradient still;  // a zero-length line answers its start colour
  still.StopPosition().SetPoint({0, 0});
  EXPECT_EQ(still.InterpolateColor(3.0f, 4.0f), 0xFF000000u);
}

TEST(GPGradient, EventsAndClampedShape) {
  TAMGPGradient g;
  int events = 0;
  g.OnChanged = [&](TAMGPGradient*) { ++events; };
  g.SetShapeFocus(1.5f);
  EXPECT_EQ(g.ShapeFocus(), 1.0f);
  // The first call already stored 1.5 as 1.0, so this one changes nothing and raises no event.
  g.SetShapeFocus(1.0f);
  g.SetShapeScale(-2);
  EXPECT_EQ(g.ShapeScale(), 0.0f);
  EXPECT_EQ(events, 2);
  g.SetColor(0xFF112233);  // the stop's event, then the gradient's
  EXPECT_EQ(events, 4);
  g.StartPosition().SetX(0.3f);
  g.Points().GetPoint(1).SetOffset(0.9f);
  EXPECT_EQ(events, 6);
  TAMGPGradient other;
  g.Assign(other);
  EXPECT_EQ(events, 7);  // one event for the whole copy
  EXPECT_TRUE(g.Equal(other));
}

TEST(GPGradient, AssignByStyleAndEquality) {
  TAMGPGradient linear, radial;
  linear.StopPosition().SetPoint({1, 0});
  radial.SetStyle(gsRadial);
  radial.StartPosition().SetPoint({0.7f, 0.7f});
  radial.RadialTransform().RotationCenter().SetPoint({0.2f, 0.3f});
  linear.Assign(radial);
  EXPECT_EQ(linear.Style(), gsRadial);
  EXPECT_EQ(linear.StopPosition().Point(), (TPointF{1, 0}));  // untouched
  EXPECT_EQ(linear.RadialTransform().RotationCenter().Point(), (TPointF{0.2f, 0.3f}));
  TAMGPGradient a, b;
  b.SetStyle(gsRadial);
  b.RadialTransform().RotationCenter().SetPoint({0.1f, 0.1f});
  // Style and rotation centre differ here, yet the gradients count as equal; a moved stop offset
  // is what makes them differ.
  EXPECT_TRUE(a.Equal(b));
  b.Points().GetPoint(0).SetOffset(0.1f);
  EXPECT_FALSE(a.Equal(b));
}

}  // namespace
}  // namespace mevane
