/*
 * Checks the font wrapper against the native GDI+ objects it creates: default values, family
 * fallback, setters, conversion and copying. Fonts without an owner serve most cases; a fake owner
 * supplies a graphics object where metrics depend on one. A font makes its native object on demand
 * and drops it when a changed property calls for a new one, so the setter test asks for the handle
 * before it looks at that state. The last test draws real text and reads the pixels back.
 */
#include "graphics/gdiplus/gpfont.h"

#include <gtest/gtest.h>

#include "graphics/gdiplus/gpstringformat.h"
#include "tests/graphics/gpfakeowner.h"

namespace mevane {
namespace {

using testing::ColorDistance;
using testing::TFakeOwner;
using testing::TSurface;

QString FamilyName(GpFontFamily* family) {
  GpWCHAR name[32] = {};
  GdipGetFamilyName(family, name, 0);
  return QString::fromUtf16(name);
}

TEST(GPFont, Defaults) {
  TAMGPFont font(nullptr);
  EXPECT_EQ(font.Name(), "Tahoma");
  EXPECT_EQ(font.Size(), 11);
  EXPECT_EQ(font.FontUnit(), uWorld);
  EXPECT_TRUE(font.Style().Empty());
  EXPECT_EQ(font.Color(), 0xFF000000u);
  EXPECT_EQ(font.Quality(), fqDefault);
  EXPECT_EQ(font.Height(), 0);  // no owner
}

TEST(GPFont, MissingFamiliesFallBackToSansSerif) {
  GpFontFamily* generic = nullptr;
  ASSERT_EQ(GdipGetGenericFontFamilySansSerif(&generic), Ok);
  const QString genericName = FamilyName(generic);
  GdipDeleteFontFamily(generic);
  // Held by pointer so that it can be destroyed while other still uses the fallback family.
  auto unknown = std::make_unique<TAMGPFont>(nullptr);
  unknown->SetName("No Such Family Anywhere");
  ASSERT_NE(unknown->Handle(), nullptr);
  EXPECT_EQ(FamilyName(unknown->FontFamily()), genericName);
  EXPECT_GT(unknown->EmHeight(), 0);
  TAMGPFont other(nullptr);
  other.SetName("Another Missing One");
  other.Handle();
  unknown.reset();  // must not delete the shared family
  std::uint16_t ascent = 0;
  EXPECT_EQ(GdipGetCellAscent(other.FontFamily(), 0, &ascent), Ok);
  EXPECT_GT(ascent, 0);
  TAMGPFont known(nullptr);
  known.SetName("DejaVu Sans Mono");
  EXPECT_EQ(FamilyName(known.FontFamily()), "DejaVu Sans Mono");
}

TEST(GPFont, SettersDropTheNativeFont) {
  TAMGPFont font(nullptr);
  font.Handle();
  int events = 0;
  font.OnChange = [&](TAMGPGraphicsObject*) { ++events; };
  font.SetSize(11);
  EXPECT_EQ(events, 0);
  EXPECT_TRUE(font.HandleAllocated());
  font.SetSize(12);
  EXPECT_EQ(events, 1);
  EXPECT_FALSE(font.HandleAllocated());
  font.SetStyle({fsBold, fsItalic});
  int style = 0;
  GdipGetFontStyle(font.NativeFont(), &style);
  // Bold is 1 and italic 2, which add up to 3.
  EXPECT_EQ(style, 3);
  font.SetQuality(fqAntialiased);
  EXPECT_TRUE(font.HandleAllocated());  // quality keeps the font
  font.SetColor(0xFF00FF00);
  // Four setters took effect, yet five or more events are expected, so one event per setter is not
  // enough.
  EXPECT_GE(events, 5);
}

TEST(GPFont, StylesAndClassLibraryFonts) {
  // The native style is a bit set: bold 1 and strikeout 8 make 9, and 6 splits into italic 2 and
  // underline 4.
  EXPECT_EQ(TAMGPFont::GetFontStyle(TFontStyles{fsBold, fsStrikeOut}), 9);
  EXPECT_EQ(TAMGPFont::GetFontStyle(6), (TFontStyles{fsItalic, fsUnderline}));
  TAMGPFont font(nullptr);
  TFont source;
  source.Name = "DejaVu Sans";
  source.Size = 14;
  source.Style = {fsBold};
  font.Assign(source);
  EXPECT_EQ(font.Name(), "DejaVu Sans");
  EXPECT_EQ(font.Size(), 14);
  font.SetSize(12.5f);
  font.SetColor(0xFFFF0000);
  TFont back;
  font.AssignTo(back);
  EXPECT_EQ(back.Size, 12);         // halves to even
  EXPECT_EQ(back.Color, 0x0000FF);  // red in the class library's order
  EXPECT_EQ(back.Style, TFontStyles{fsBold});
  TAMGPFont fromNative(nullptr);
  fromNative.Assign(font.NativeFont());
  EXPECT_EQ(fromNative.Size(), 12.5f);
  EXPECT_EQ(fromNative.Style(), TFontStyles{fsBold});
}

TEST(GPFont, OwnerQueriesAndClones) {
  TAMGPFont orphan(nullptr);
  try {
    orphan.GetLogFontW();
    FAIL();
  } catch (const EGDIPException& e) {
    EXPECT_EQ(e.Message(), "TAMGPFont has no owner");
  }
  // Text height needs a graphics object, which this owner creates on first request.
  TFakeOwner owner;
  TAMGPFont font(&owner);
  font.SetName("DejaVu Sans");
  font.SetFontUnit(uPixel);
  font.SetSize(20);
  EXPECT_GT(font.Height(), 15);
  const GpLOGFONTW lf = font.GetLogFontW();
  EXPECT_EQ(QString::fromUtf16(lf.lfFaceName), "DejaVu Sans");
  EXPECT_EQ(owner.Registry.Count(), 1u);  // its brush is not registered
  auto copy = font.CloneAs<TAMGPFont>();
  // Changing the copy must leave the original black; a shared brush would show here.
  copy->SetColor(0xFF0000FF);
  EXPECT_EQ(font.Color(), 0xFF000000u);
  EXPECT_EQ(copy->Size(), 20);
  EXPECT_EQ(copy->CellAscent(), font.CellAscent());
}

TEST(GPFontRender, TextLandsInsideItsRectangle) {
  TSurface surface(200, 60);
  TAMGPFont font(nullptr);
  font.SetName("DejaVu Sans");
  font.SetFontUnit(uPixel);
  font.SetSize(20);
  TAMGPStringFormat format(nullptr);
  const GpRectF layout{50, 10, 120, 40};
  const std::u16string text = u"Lumo";
  ASSERT_EQ(GdipDrawString(surface.Graphics(), text.c_str(), static_cast<int>(text.size()), font.NativeFont(), &layout,
                           format.NativeFormat(), font.Brush().NativeBrush()),
            Ok);
  int inside = 0, outside = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) {
      // The distance is the largest channel difference, so faint edge pixels are ignored: grey 155
      // is 100 from white and does not count, grey 154 does.
      const bool dark = ColorDistance(surface.Pixel(x, y), 0xFFFFFFFF) > 100;
      // Half-open bounds taken from the layout: 50 + 120 gives 170 and 10 + 40 gives 50, neither
      // of them included.
      const bool in = x >= 50 && x < 170 && y >= 10 && y < 50;
      (in ? inside : outside) += dark;
    }
  // Without this an empty drawing would pass, as it also leaves nothing outside.
  EXPECT_GT(inside, 30);
  EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace mevane
