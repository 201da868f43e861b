/*
 * Exercises the GDI+ wrapper classes: how they answer when creation fails, where drawn pixels
 * land, who holds a handle after a move, and how a font collection reaches a button's caption. The
 * tests rely on the GDI+ session that main() keeps open around them.
 */
#include "platform/gdiplus/gdipclasses.h"

#include <gtest/gtest.h>

#include "controls/gdip/gpbutton.h"
#include "tests/controls/gdip/gdiptestutil.h"

namespace mevane {
namespace {

TEST(GDIPClasses, RefusedObjectsAnswerStatusesInsteadOfFailing) {
  // A width of 0 leaves the bitmap without a native object. The graphics made on it is empty as
  // well, and calls on either report InvalidParameter, 0 or null.
  TGPBitmap bitmap(0, 10);
  EXPECT_EQ(bitmap.Native(), nullptr);
  EXPECT_EQ(bitmap.GetLastStatus(), gdip::InvalidParameter);
  EXPECT_EQ(bitmap.GetWidth(), 0u);
  EXPECT_EQ(bitmap.Clone(), nullptr);
  GpBitmapData data{};
  EXPECT_EQ(bitmap.LockBits({0, 0, 1, 1}, gdip::ImageLockModeRead, gdip::PixelFormat32bppARGB, data),
            gdip::InvalidParameter);
  TGPGraphics graphics(bitmap);
  EXPECT_EQ(graphics.Native(), nullptr);
  EXPECT_EQ(graphics.Clear(0), gdip::InvalidParameter);
  EXPECT_EQ(graphics.DrawImage(bitmap, 0, 0), gdip::InvalidParameter);
  EXPECT_EQ(TGPBitmap::CopyOf(2, 2, 4, gdip::PixelFormat32bppARGB, nullptr), nullptr);
}

TEST(GDIPClasses, DrawImageUsesThePixelSizeWhateverTheResolution) {
  auto image = test::MakeBitmap(2, 2, {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000});
  GdipBitmapSetResolution(image->Native(), 300, 300);
  TGPBitmap target(6, 6);
  {
    TGPGraphics graphics(target);
    graphics.Clear(0);
    EXPECT_EQ(graphics.DrawImage(*image, 1, 1), gdip::Ok);
  }
  const auto out = test::ReadBitmap(target);
  // Pixels are indexed y * 6 + x. The 2x2 image drawn at (1, 1) covers 1 to 2 on both axes, so (3,
  // 3), index 21, stays clear although the image claims 300 dpi.
  EXPECT_EQ(out[1 * 6 + 1], 0xFFFF0000u);
  EXPECT_EQ(out[2 * 6 + 2], 0xFFFF0000u);
  EXPECT_EQ(out[3 * 6 + 3], 0u);
}

TEST(GDIPClasses, MovedObjectsKeepOneOwner) {
  TGPPen pen(0xFF00FF00, 3);
  GpPen* native = pen.Native();
  // The handle passes to the new pen and the source is nulled, so that just one destructor frees
  // it.
  TGPPen moved(std::move(pen));
  EXPECT_EQ(moved.Native(), native);
  EXPECT_EQ(pen.Native(), nullptr);  // NOLINT: the moved-from pen is empty
  EXPECT_EQ(moved.GetWidth(), 3);
  TGPGraphicsPath a;
  a.AddEllipse(0, 0, 10, 10);
  TGPGraphicsPath b;
  b = std::move(a);
  EXPECT_GT(b.GetPointCount(), 0);
}

TEST(GDIPClasses, PrivateFontCollectionNamesTheCaptionFont) {
  TGPPrivateFontCollection collection;
  ASSERT_NE(collection.Native(), nullptr);
  ASSERT_EQ(collection.AddFontFile(u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), gdip::Ok);
  ASSERT_EQ(collection.GetFamilyCount(), 1);
  const std::vector<TGPFontFamily> families = collection.GetFamilies();
  ASSERT_EQ(families.size(), 1u);
  EXPECT_EQ(families[0].GetFamilyName(), u"DejaVu Sans");

  // Declared after the collection it is given a pointer to, the button is destroyed before it.
  TGPButton button;
  button.SetCaption("Play");
  button.SetGDIFontCollection(&collection);
  ASSERT_TRUE(button.PaintToBuffer());
  EXPECT_EQ(button.CaptionFamily(), u"DejaVu Sans");
}

}  // namespace
}  // namespace mevane
