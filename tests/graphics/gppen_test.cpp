/*
 * Checks a pen wrapper from two sides: what its getters report, and what its native pen holds when
 * read back through the library or seen in drawn pixels. Most tests start from a pen without an
 * owner, ask NativePen() for the handle, change settings and look at the pen again. Later tests
 * cover Prepare, which applies an opacity and a target rectangle, then copies, and finally the end
 * of an owner whose registry holds one pen and merely knows another.
 */
#include "graphics/gdiplus/gppen.h"

#include <gtest/gtest.h>

#include "tests/graphics/gpfakeowner.h"

namespace mevane {
namespace {

using testing::ColorDistance;
using testing::TFakeOwner;
using testing::TSurface;

TEST(GPPen, DefaultsAndLimits) {
  TAMGPPen pen(nullptr);
  EXPECT_EQ(pen.Kind(), bkSolid);
  EXPECT_EQ(pen.Color(), 0xFF000000u);
  EXPECT_EQ(pen.Thickness(), 0);
  EXPECT_EQ(pen.MiterLimit(), 10);
  EXPECT_FALSE(pen.HasBrush());
  int events = 0;
  pen.OnChange = [&](TAMGPGraphicsObject*) { ++events; };
  pen.SetMiterLimit(0.5f);
  EXPECT_EQ(pen.MiterLimit(), 1.0f);
  // The 0.5 above was raised to 1, so this call changes nothing and the event count stays at one.
  pen.SetMiterLimit(1.0f);
  EXPECT_EQ(events, 1);
  TAMGPPen none(nullptr, bkNone, 0xFF000000);
  // A pen of kind bkNone has no native pen even though a colour was given, so code that draws must
  // expect a null handle.
  EXPECT_EQ(none.Handle(), nullptr);
}

TEST(GPPen, SettersPatchTheLivePen) {
  TAMGPPen pen(nullptr);
  // Fetched before the setters run, so that they have a live pen to patch. The reads below go
  // through this pointer and need it to be still the pen's handle.
  GpPen* native = pen.NativePen();
  pen.SetThickness(3);
  pen.SetJoin(sjRound);
  pen.SetDash(sdDot);
  pen.SetAlignment(paInset);
  pen.SetDashOffset(2);
  pen.SetStartCap(2);
  pen.SetEndCap(1);
  pen.SetDashCap(2);
  pen.SetColor(0xFF00FF00);
  EXPECT_EQ(pen.NativePen(), native);
  float f = 0;
  int v = -1;
  GdipGetPenWidth(native, &f);
  EXPECT_EQ(f, 3);
  GdipGetPenLineJoin(native, &v);
  EXPECT_EQ(v, sjRound);
  GdipGetPenDashStyle(native, &v);
  EXPECT_EQ(v, sdDot);
  GdipGetPenMode(native, &v);
  EXPECT_EQ(v, paInset);
  GdipGetPenDashOffset(native, &f);
  EXPECT_EQ(f, 2 * 3);  // pen widths: the library takes a distance
  GdipGetPenStartCap(native, &v);
  EXPECT_EQ(v, 2);
  GdipGetPenEndCap(native, &v);
  EXPECT_EQ(v, 1);
  GdipGetPenDashCap197819(native, &v);
  EXPECT_EQ(v, 2);
  GpARGB c = 0;
  GdipGetPenColor(native, &c);
  EXPECT_EQ(c, 0xFF00FF00u);
}

TEST(GPPen, WidthReachesALiveGradientPen) {
  TAMGPPen pen(nullptr);
  pen.SetKind(bkGradient);
  GpPen* native = pen.NativePen();
  // The handle is not fetched again after this call, so the width has to reach the pen that
  // already exists.
  pen.SetThickness(7);
  float width = 0;
  GdipGetPenWidth(native, &width);
  EXPECT_EQ(width, 7);
}

TEST(GPPen, CompoundAndDashArrays) {
  TAMGPPen pen(nullptr);
  pen.SetCompoundArray({0, 0.3f, 0.7f, 1});
  int count = 0;
  GdipGetPenCompoundCount(pen.NativePen(), &count);
  EXPECT_EQ(count, 4);
  // An odd count, falling positions and an empty array are refused with the same message, although
  // the second has an even count.
  for (const TGPDashArray& bad : {TGPDashArray{0, 0.3f, 0.7f}, TGPDashArray{0.5f, 0.2f}, TGPDashArray{}}) {
    try {
      pen.SetCompoundArray(bad);
      FAIL();
    } catch (const EGDIPException& e) {
      EXPECT_EQ(e.Message(), "Invalid number of elements for pen compound array.");
    }
  }
  // A refused array leaves the earlier one of four positions in place.
  EXPECT_EQ(pen.CompoundArray().size(), 4u);
  try {
    pen.SetCustomDash({2, 0, 1}, 0);
    FAIL();
  } catch (const EGDIPException& e) {
    EXPECT_EQ(e.Message(), "Invalid dash pattern");
  }
  // The zero length was refused before the dash style was touched; otherwise this would already
  // read sdCustom.
  EXPECT_EQ(pen.Dash(), sdSolid);
  TGPDashArray mine{3, 1};
  pen.SetCustomDash(mine, 1);
  mine[0] = 9;  // the pen keeps a copy of its own
  EXPECT_EQ(pen.Dash(), sdCustom);
  EXPECT_EQ(pen.DashArray(), (TGPDashArray{3, 1}));
  float dashes[2] = {};
  GdipGetPenDashArray(pen.NativePen(), dashes, 2);
  EXPECT_EQ(dashes[0], 3);
}

TEST(GPPen, PrepareScalesOnceAndRefitsTheStroke) {
  TAMGPPen solid(nullptr);
  solid.Prepare({0, 0, 1, 1}, 0.5f);
  // Half of the alpha 0xFF is 127.5, and the fraction is dropped: 0x7F.
  EXPECT_EQ(solid.Color(), 0x7F000000u);

  TAMGPPen gradient(nullptr);
  gradient.SetKind(bkGradient);
  gradient.Brush().Gradient().StopPosition().SetPoint({1, 0});
  gradient.Prepare({0, 0, 100, 10}, 0.5f);
  // Scaling once in the pen and again in its brush would take the alpha from 0xFF to 0x7F and then
  // to 0x3F.
  EXPECT_EQ(gradient.Brush().Gradient().Color(), 0x7F000000u);  // not 0x3F
  EXPECT_EQ(gradient.Brush().Gradient().Color1(), 0x7FFFFFFFu);

  // A live pen draws with the brush as Prepare fitted it.
  TSurface surface(100, 20);
  TAMGPPen stroke(nullptr);
  stroke.SetKind(bkGradient);
  stroke.SetThickness(6);
  stroke.Brush().Gradient().StopPosition().SetPoint({1, 0});
  // Makes the native pen before Prepare, so that the line below shows whether an existing pen
  // takes over the refitted brush.
  stroke.NativePen();
  stroke.Prepare({0, 0, 100, 20}, 1);
  GdipDrawLine(surface.Graphics(), stroke.NativePen(), 0, 10, 100, 10);
  // The gradient runs from black at x = 0 to white at x = 100, so pixel 3 is about 9 levels of 255
  // away from black and pixel 96 about as far from white. The tolerance of 16 covers that.
  EXPECT_LE(ColorDistance(surface.Pixel(3, 10), 0xFF000000), 16);
  EXPECT_LE(ColorDistance(surface.Pixel(96, 10), 0xFFFFFFFF), 16);
}

TEST(GPPen, ClassLibraryPensAndClones) {
  TAMGPPen pen(nullptr);
  pen.Assign(TPen{clBlack, psDash, 3});
  EXPECT_EQ(pen.Color(), 0xFF000000u);
  EXPECT_EQ(pen.Kind(), bkSolid);
  EXPECT_EQ(pen.Dash(), sdDash);
  EXPECT_EQ(pen.Thickness(), 3);
  pen.Assign(TPen{clWhite, psClear, 1});
  EXPECT_EQ(pen.Kind(), bkNone);
  // psClear changes the kind only; the dash keeps what the psDash pen before it had set.
  EXPECT_EQ(pen.Dash(), sdDash);

  TFakeOwner owner;
  TAMGPPen original(&owner);
  original.SetKind(bkGradient);
  original.SetDashArray({1, 2});
  original.Brush().Gradient().Points().Add(0xFF00FF00, 0.5f);
  EXPECT_EQ(owner.Registry.Count(), 1u);  // the brush is the pen's, not the owner's
  auto copy = original.CloneAs<TAMGPPen>();
  EXPECT_EQ(copy->DashArray(), (TGPDashArray{1, 2}));
  // Two end stops plus the one added in the middle, which has index 2.
  EXPECT_EQ(copy->Brush().Gradient().Points().Count(), 3);
  copy->Brush().Gradient().Points().GetPoint(2).SetColor(0xFF0000FF);
  EXPECT_EQ(original.Brush().Gradient().Points().GetPoint(2).Color(), 0xFF00FF00u);
}

TEST(GPPen, OwnerEndWithPensAndTheirBrushes) {
  // A registry that frees a pen and detaches the rest never frees the
  // pen's brush twice nor changes its list while it frees.
  auto owner = std::make_unique<TFakeOwner>();
  auto pen = std::make_unique<TAMGPPen>(owner.get());
  pen->SetKind(bkGradient);
  pen->NativePen();
  auto kept = std::make_unique<TAMGPPen>(owner.get());
  kept->Brush().SetColor(0xFF123456);
  // The registry now owns this pen and frees it with the owner, while the other pen is still held
  // here and must be detached instead.
  owner->Registry.Adopt(std::move(pen));
  owner.reset();
  EXPECT_EQ(kept->Owner(), nullptr);
  EXPECT_EQ(kept->Brush().Owner(), nullptr);
}

TEST(GPPenRender, DashedLine) {
  TSurface surface(120, 10);
  TAMGPPen pen(nullptr, bkSolid, 0xFF000000);
  pen.SetThickness(2);
  pen.SetDash(sdDash);
  GdipDrawLine(surface.Graphics(), pen.NativePen(), 0, 5, 120, 5);
  int ink = 0, gaps = 0;
  for (int x = 0; x < 120; ++x) {
    const std::uint32_t p = surface.Pixel(x, 5);
    // Blended pixels at the dash ends may count as neither. A solid line would give no gaps and an
    // undrawn one no ink, so both counts are needed.
    if (ColorDistance(p, 0xFF000000) < 64) ++ink;
    if (ColorDistance(p, 0xFFFFFFFF) < 64) ++gaps;
  }
  EXPECT_GT(ink, 40);
  EXPECT_GT(gaps, 15);
}

}  // namespace
}  // namespace mevane
