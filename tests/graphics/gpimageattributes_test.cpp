/*
 * Checks that image attributes keep separate settings for each colour adjust type, and that those
 * settings reach the native object used for drawing. Values are written for one type and read back
 * from others to show that they do not leak. The last test draws through a clone, so it covers
 * both copying and the native effect.
 */
#include "graphics/gdiplus/gpimageattributes.h"

#include <gtest/gtest.h>

#include "graphics/gdiplus/gpimage.h"
#include "tests/graphics/gpfakeowner.h"

namespace mevane {
namespace {

using testing::ColorDistance;
using testing::TSurface;

TEST(GPImageAttributes, DefaultsPerAdjustType) {
  TAMGPImageAttributes attributes;
  EXPECT_NE(attributes.NativeAttributes(), nullptr);  // made with the object
  EXPECT_EQ(attributes.WrapMode(), wmClamp);
  EXPECT_EQ(attributes.WrapModeColor(), 0xFF000000u);
  EXPECT_FALSE(attributes.WrapModeClamp());
  for (int i = 0; i < ColorAdjustTypeCount; ++i) {
    const auto type = static_cast<TGPColorAdjustType>(i);
    EXPECT_TRUE(attributes.ColorAdjustments(type) == IdentityColorMatrix());
    EXPECT_EQ(attributes.Thresholds(type), 1.0f);
    EXPECT_TRUE(attributes.Enabled(type));
    EXPECT_FALSE(attributes.GammasEnabled(type));
  }
}

TEST(GPImageAttributes, WritersKeepToTheirTypeAndResetRestoresOne) {
  TAMGPImageAttributes attributes;
  TAMGPColorMatrix half = IdentityColorMatrix();
  // Element [3][3] scales alpha, so 0.5 halves the opacity and leaves the colours alone.
  half.M[3][3] = 0.5f;
  attributes.SetColorAdjustments(catBitmap, half);
  attributes.SetThresholds(catPen, 0.3f);
  attributes.SetColorKeys(catPen, {0xFF000000, 0xFF101010});
  attributes.SetGammas(catPen, 2.2f);
  attributes.SetGammasEnabled(catPen, true);
  attributes.SetColorChannels(catPen, ccfK);
  attributes.SetColorProfiles(catPen, u"profile.icc");  // the library has none: kept only
  auto table = std::make_shared<const TAMGPColorMaps>(TAMGPColorMaps{{0xFFFF0000, 0xFF00FF00}});
  attributes.SetRemapTable(catPen, table);
  EXPECT_TRUE(attributes.ColorAdjustments(catDefault) == IdentityColorMatrix());
  EXPECT_TRUE(attributes.ColorAdjustments(catBitmap) == half);
  // Compares shared pointers, so the very same table must come back, not an equal copy.
  EXPECT_EQ(attributes.RemapTable(catPen), table);
  EXPECT_EQ(attributes.ColorProfiles(catPen), u"profile.icc");
  attributes.Reset(catPen);
  EXPECT_EQ(attributes.Thresholds(catPen), 1.0f);
  EXPECT_FALSE(attributes.GammasEnabled(catPen));
  EXPECT_EQ(attributes.RemapTable(catPen), nullptr);
  EXPECT_TRUE(attributes.ColorAdjustments(catBitmap) == half);  // untouched
  int events = 0;
  // Attached after the earlier writes, so the count starts clean: one event for the new wrap mode,
  // none for repeating it, one for the colour.
  attributes.OnChange = [&](TAMGPGraphicsObject*) { ++events; };
  attributes.SetWrapMode(wmTile);
  attributes.SetWrapMode(wmTile);
  attributes.SetWrapModeColor(0xFF00FF00);
  EXPECT_EQ(events, 2);
}

TEST(GPImageAttributes, OpacityMatrixAppliesWhenDrawing) {
  TAMGPBitmap picture(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) picture.SetPixels(x, y, 0xFF000000);
  TAMGPImageAttributes attributes;
  TAMGPColorMatrix m = IdentityColorMatrix();
  m.M[3][3] = 0.5f;
  attributes.SetColorAdjustments(catBitmap, m);
  // Drawing with the clone shows that the matrix was also applied to the clone's own native
  // attributes, not just to the value it reports.
  auto copy = attributes.CloneAs<TAMGPImageAttributes>();
  EXPECT_TRUE(copy->ColorAdjustments(catBitmap) == m);
  TSurface surface(4, 4);
  ASSERT_EQ(GdipDrawImageRectRect(surface.Graphics(), picture.NativeImage(), 0, 0, 4, 4, 0, 0, 4, 4, uPixel,
                                  copy->NativeAttributes(), nullptr, nullptr),
            Ok);
  // Black at half opacity over a white surface gives 255 * 0.5 = 127.5, about 0x80 in each
  // channel.
  EXPECT_LE(ColorDistance(surface.Pixel(2, 2), 0xFF808080), 3);
}

}  // namespace
}  // namespace mevane
