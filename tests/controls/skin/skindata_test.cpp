// The sprite resource, its loader and the skin's drawing routines.
#include "controls/skin/skindata.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>

namespace mevane {
namespace {

// Checks the skin's sprite and the painting done with it by reading single pixels back from small
// in-memory images. Each drawing test fills a canvas with a known colour, paints on it and ends
// the painter before reading, so a pixel still in the fill colour shows that nothing changed it.
// The sprite is shared by all tests in the process, so the test that loads a missing one has to
// load the default again before it returns.
QImage Canvas(int w, int h, QColor fill = Qt::transparent) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(fill);
  return image;
}

TEST(SkinData, SpriteHasItsCellsWhiteOnTransparent) {
  const QImage& sprite = SkinData::SkinBitmap();
  ASSERT_EQ(sprite.size(), QSize(80, 32));
  ASSERT_TRUE(sprite.hasAlphaChannel());
  // Centre of the close cross, of the splitter line and of the arrow's bar.
  for (const QPoint glyph : {QPoint(48 + 7, 7), QPoint(4, 16 + 8), QPoint(9 + 4, 16 + 5)}) {
    EXPECT_EQ(sprite.pixelColor(glyph), QColor(255, 255, 255)) << glyph.x() << ", " << glyph.y();
  }
  for (const QPoint empty : {QPoint(0, 0), QPoint(48, 0), QPoint(79, 31), QPoint(40, 24)}) {
    EXPECT_EQ(sprite.pixelColor(empty).alpha(), 0) << empty.x() << ", " << empty.y();
  }
  // Every button cell holds a glyph.
  for (int kind = fbkMin; kind <= fbkHelp; ++kind) {
    int opaque = 0;
    for (int y = 0; y < 16; ++y) {
      // Only pixels more than half opaque count, so a cell with nothing but faint traces fails.
      // The kind serves directly as the cell's column: kind 3 covers x 48 to 63.
      for (int x = 0; x < 16; ++x) opaque += sprite.pixelColor(kind * 16 + x, y).alpha() > 128;
    }
    EXPECT_GT(opaque, 5) << "cell " << kind;
  }
}

TEST(SkinData, MissingOrBrokenResourcesRaiseInLoadGraphicOnly) {
  QImage graphic;
  EXPECT_THROW(Res::LoadGraphic("NoSuchSprite", graphic), EResNotFound);
  try {
    // EXPECT_THROW drops the exception, so the load is repeated here to get at its message.
    Res::LoadGraphic("NoSuchSprite", graphic);
  } catch (const EResNotFound& e) {
    EXPECT_STREQ(e.what(), "Resource NoSuchSprite not found");
  }
  EXPECT_THROW(Res::LoadGraphic("BrokenSprite", graphic), EInvalidGraphic);

  // LoadBitmap swallows the failure and leaves the bitmap as it was.
  QImage bitmap = Canvas(3, 3, Qt::red);
  for (const char* name : {"NoSuchSprite", "BrokenSprite", ""}) {
    // The 3 x 3 red bitmap differs from the sprite in size and colour, so a cleared or replaced
    // bitmap would show.
    EXPECT_NO_THROW(Res::LoadBitmap(name, bitmap)) << name;
    EXPECT_EQ(bitmap.size(), QSize(3, 3)) << name;
    EXPECT_EQ(bitmap.pixelColor(1, 1), QColor(Qt::red)) << name;
  }
  Res::LoadBitmap("MySkin", bitmap);
  EXPECT_EQ(bitmap.size(), QSize(80, 32));
}

TEST(SkinData, ButtonBackgroundsByState) {
  EXPECT_EQ(ColorToQColor(skFrameColor), QColor(24, 123, 191));
  EXPECT_EQ(ColorToQColor(skPressedColor), QColor(163, 189, 227));
  EXPECT_EQ(ColorToQColor(skHoverColor), QColor(194, 213, 242));
  // Black is the canvas's own fill, so siInactive passes when nothing is painted. The value 7
  // matches none of the named states and must give the frame colour.
  const struct {
    TSkinIndicator state;
    QColor colour;
  } cases[] = {
      {siInactive, QColor(Qt::black)},          {siPressed, QColor(163, 189, 227)},
      {siSelected, QColor(163, 189, 227)},      {siHover, QColor(194, 213, 242)},
      {siHoverSelected, QColor(194, 213, 242)}, {static_cast<TSkinIndicator>(7), QColor(24, 123, 191)},
  };
  for (const auto& c : cases) {
    QImage image = Canvas(30, 20, Qt::black);
    QPainter painter(&image);
    // The rectangle covers pixels 2 to 11 each way, which makes (12, 12) the first one outside it.
    SkinData::DrawButtonBackground(painter, c.state, {2, 2, 12, 12}, 0);
    painter.end();
    EXPECT_EQ(image.pixelColor(5, 5), c.colour) << c.state;
    EXPECT_EQ(image.pixelColor(12, 12), QColor(Qt::black)) << c.state;  // Right and Bottom stay out
  }
}

TEST(SkinData, ButtonGlyphIsCentredOverItsBackground) {
  QImage image = Canvas(29, 18, ColorToQColor(skFrameColor));
  QPainter painter(&image);
  // The cell's offset is (29 - 16) / 2 = 6, rounded down, and (18 - 16) / 2 = 1.
  SkinData::DrawButton(painter, fbkClose, siHover, {0, 0, 29, 18});
  painter.end();
  // The 16 x 16 cell sits at (6, 1): the cross's centre is white, its corner
  // shows the hover background.
  EXPECT_EQ(image.pixelColor(6 + 7, 1 + 7), QColor(255, 255, 255));
  EXPECT_EQ(image.pixelColor(6, 1), QColor(194, 213, 242));
  EXPECT_EQ(image.pixelColor(0, 0), QColor(194, 213, 242));
}

TEST(SkinData, WithoutASpriteOnlyBackgroundsAreDrawn) {
  SkinData::LoadSkin("NoSuchSprite");
  EXPECT_TRUE(SkinData::SkinBitmap().isNull());
  QImage image = Canvas(29, 18, ColorToQColor(skFrameColor));
  QPainter painter(&image);
  EXPECT_NO_THROW(SkinData::DrawButton(painter, fbkClose, siPressed, {0, 0, 29, 18}));
  EXPECT_NO_THROW(SkinData::DrawElement(painter, stePopdown, {0, 0, 9, 18}));
  painter.end();
  // With a sprite loaded this pixel would be the white centre of the cross; the pressed colour
  // here shows that the glyph was skipped.
  EXPECT_EQ(image.pixelColor(6 + 7, 1 + 7), QColor(163, 189, 227));
  SkinData::LoadSkin();
  EXPECT_EQ(SkinData::SkinBitmap().size(), QSize(80, 32));
}

TEST(SkinData, DrawIconBlendsWithOpacity) {
  QImage icon = Canvas(4, 4, Qt::white);
  QImage image = Canvas(20, 20, Qt::black);
  QPainter painter(&image);
  // White at opacity 100 of 255 over black gives a level of about 100; the check below allows 2
  // for rounding.
  SkinData::DrawIcon(painter, {0, 0, 20, 20}, 100, icon);
  SkinData::DrawIcon(painter, {0, 0, 20, 20}, 255, QImage());  // nothing, no failure
  painter.end();
  EXPECT_NEAR(image.pixelColor(9, 9).red(), 100, 2);
  EXPECT_EQ(image.pixelColor(7, 7), QColor(Qt::black));  // centred: (8, 8) to (11, 11)
  EXPECT_EQ(image.pixelColor(12, 12), QColor(Qt::black));
}

}  // namespace
}  // namespace mevane
