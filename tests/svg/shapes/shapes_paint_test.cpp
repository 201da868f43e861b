// Pixel probes of shape controls painted over their parent, and the image
// control with its picture stand-ins.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>

#include "platform/dc/vclimage.h"
#include "svg/shapes/gppathshape.h"
#include "svg/shapes/gptextshape.h"
#include "svg/shapes/svgcontrols.h"
#include "tests/svg/shapes/shapes_testenv.h"

namespace mevane {
namespace {

using testing::RenderWidget;

// A 64 x 64 parent with one generated-style path control spanning it.
struct TPathFixture {
  QWidget Parent;
  TCSVGPath* Path;
  TPathFixture() {
    Parent.resize(64, 64);
    Path = new TCSVGPath(&Parent);  // the parent owns it
    Path->setGeometry(0, 0, 64, 64);
  }
  void SetRect(const TRectF& R) {
    TAMPathData data;
    data.AddRectangle(R);
    Path->SetData(data);
  }
};

TEST(ShapePaintTest, FilledStrokedAndHalfOpaque) {
  {
    TPathFixture f;
    f.Path->Fill().SetColor(0xFFFF0000);
    f.Path->Stroke().SetKind(bkNone);
    f.SetRect({10, 10, 30, 30});
    // The control spans all 64 x 64 pixels but the path only 10 to 30, so the two transparent
    // probes show that a control leaves its parent's pixels alone outside its shape.
    const QImage image = RenderWidget(f.Parent);
    EXPECT_EQ(image.pixel(20, 20), 0xFFFF0000u);
    EXPECT_EQ(qAlpha(image.pixel(40, 40)), 0);
    EXPECT_EQ(qAlpha(image.pixel(5, 20)), 0);
  }
  {
    TPathFixture f;
    f.Path->Fill().SetKind(bkNone);
    f.Path->Stroke().SetColor(0xFF0000FF);
    // Half of the thickness lies on each side of the outline: the left edge at x = 10 covers 8 to
    // 12 and the bottom edge at y = 50 covers 48 to 52. Both probes below therefore sit well
    // inside the stroke, away from anti-aliased borders, and can be compared exactly.
    f.Path->Stroke().SetThickness(4);
    f.SetRect({10, 10, 50, 50});
    const QImage image = RenderWidget(f.Parent);
    // The stroke straddles the outline where the document draws it.
    EXPECT_EQ(image.pixel(10, 30), 0xFF0000FFu);
    EXPECT_EQ(image.pixel(30, 49), 0xFF0000FFu);
    EXPECT_EQ(qAlpha(image.pixel(30, 30)), 0);
  }
  {
    TPathFixture f;
    f.Path->Fill().SetColor(0xFF00FF00);
    f.Path->Stroke().SetKind(bkNone);
    f.Path->SetOpacity(0.5f);
    f.SetRect({10, 10, 30, 30});
    const QImage image = RenderWidget(f.Parent);
    // Half of 255 is 127.5, so the tolerance accepts rounding either way.
    EXPECT_NEAR(qAlpha(image.pixel(20, 20)), 128, 2);
  }
}

TEST(ShapePaintTest, OwnTransformActsOnce) {
  TPathFixture f;
  f.Path->Stroke().SetKind(bkNone);
  f.Path->Fill().SetColor(0xFFFF0000);
  f.SetRect({0, 0, 10, 10});
  // Moves the square from 0..10 to 20..30. If painting applied the transform again on top of the
  // displayed path, it would land on 40..50, which the probe at x = 45 would catch; the probe at x
  // = 5 checks the place it left.
  f.Path->Transform().Position().SetX(20);
  const QImage image = RenderWidget(f.Parent);
  EXPECT_EQ(qAlpha(image.pixel(25, 5)), 255);
  EXPECT_EQ(qAlpha(image.pixel(45, 5)), 0);  // not moved a second time
  EXPECT_EQ(qAlpha(image.pixel(5, 5)), 0);
}

TEST(ShapePaintTest, ParentShowsThrough) {
  struct TRedParent : QWidget {
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
  } parent;
  parent.resize(64, 64);
  // A child on the stack must be declared after its parent: it is then destroyed first and takes
  // itself off the parent's list of children. In the other order the parent would delete an object
  // it did not allocate.
  TCSVGPath path(&parent);
  path.setGeometry(0, 0, 64, 64);
  path.Stroke().SetKind(bkNone);
  path.Fill().SetColor(0xFF0000FF);
  TAMPathData data;
  data.AddRectangle({0, 0, 20, 20});
  path.SetData(data);
  const QImage image = RenderWidget(parent);
  EXPECT_EQ(image.pixel(10, 10), 0xFF0000FFu);
  EXPECT_EQ(image.pixel(40, 40), 0xFFFF0000u);
}

TEST(ShapePaintTest, TiledPathCoversTheControl) {
  QWidget parent;
  parent.resize(64, 64);
  TCGPPathShape shape(&parent);
  shape.setGeometry(0, 0, 64, 64);
  shape.Stroke().SetKind(bkNone);
  shape.Fill().SetColor(0xFFFF0000);
  shape.SetWrapMode(TAMPathWrapMode::pwTile);
  TAMPathData data;
  data.AddRectangle({100, 100, 110, 110});  // moved to the origin, 10 x 10 tiles every 10 pixels
  shape.SetData(data);
  const QImage image = RenderWidget(parent);
  EXPECT_EQ(qAlpha(image.pixel(5, 5)), 255);
  // This pixel lies in the sixth tile along both axes (50 to 60). A single copy would end at 10,
  // and the path left at 100 would fall outside the control altogether.
  EXPECT_EQ(qAlpha(image.pixel(55, 55)), 255);
}

// The lowest row with any ink.
int InkBottom(const QImage& Image) {
  // Scanning upwards lets the first inked pixel decide. A blank image gives -1, so callers must
  // rule that out before comparing rows.
  for (int y = Image.height() - 1; y >= 0; --y)
    for (int x = 0; x < Image.width(); ++x)
      if (qAlpha(Image.pixel(x, y)) > 0) return y;
  return -1;
}

TEST(ShapePaintTest, GeneratedTextWrapsInItsRectangle) {
  const QString words = QStringLiteral("wrap these words over lines");
  QWidget parent;
  parent.resize(64, 64);
  TCSVGText wrapping(&parent);
  wrapping.setGeometry(0, 0, 64, 64);
  wrapping.Stroke().SetKind(bkNone);
  wrapping.SetText(words);
  const int wrapped = InkBottom(RenderWidget(parent));
  // Both texts share one parent, so the first must be hidden before the second is rendered;
  // otherwise its lower lines would count as ink of the single line.
  wrapping.hide();
  TCGPText single(&parent);
  single.setGeometry(0, 0, 64, 64);
  single.Stroke().SetKind(bkNone);
  TAMGPStringFormat noWrap(nullptr);
  noWrap.SetFlags(TGPStringFormatFlags{sffNoWrap});
  single.SetFormat(noWrap);
  single.SetText(words);
  const int oneLine = InkBottom(RenderWidget(parent));
  ASSERT_GT(oneLine, 0);
  // The margin of 8 rows asks for a real further line, not just a small difference in where the
  // glyphs end.
  EXPECT_GT(wrapped, oneLine + 8);
}

QImage RedSquare(int Size) {
  QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::red);
  return image;
}

TEST(ImageControlTest, PaintsItsPictureAndTakesTheMouseByItsRectangle) {
  QWidget parent;
  parent.resize(64, 64);
  TCSVGImage image(&parent);
  image.setGeometry(10, 10, 40, 40);
  TPngImage png;
  png.SetImage(RedSquare(8));
  image.Picture().SetGraphic(&png);
  EXPECT_EQ(image.Picture().Width(), 8);

  QImage shot = RenderWidget(parent);
  // The control starts at 10, so the 8 pixel picture covers 10 to 18. The probe at 25 is inside
  // the control but beyond the picture; once stretched, the picture fills 10 to 50.
  EXPECT_EQ(shot.pixel(12, 12), 0xFFFF0000u);
  EXPECT_EQ(qAlpha(shot.pixel(25, 25)), 0);  // natural size, top-left
  image.SetStretch(true);
  shot = RenderWidget(parent);
  EXPECT_EQ(shot.pixel(45, 45), 0xFFFF0000u);
  EXPECT_EQ(qAlpha(shot.pixel(55, 55)), 0);

  // HitTest takes the control's own coordinates: with a size of 40, 39 is the last column inside
  // and 40 is already out.
  EXPECT_TRUE(image.HitTest(39, 39));
  EXPECT_FALSE(image.HitTest(40, 5));
}

TEST(ImageControlTest, DestRectModes) {
  QWidget parent;
  TImage image(&parent);
  image.resize(100, 50);
  TPngImage png;
  png.SetImage(RedSquare(20));
  image.Picture().SetGraphic(&png);
  struct TCase {
    bool Stretch, Proportional, Center;
    TRect Expected;
  };
  // The control is 100 x 50 and the picture 20 x 20. A proportional stretch takes the smaller of
  // the scales 5 and 2.5, giving 50 x 50, and centring then leaves (100 - 50) / 2 = 25 on the
  // left. Unstretched and centred, the offsets are (100 - 20) / 2 = 40 and (50 - 20) / 2 = 15.
  const TCase cases[] = {
      {false, false, false, {0, 0, 20, 20}}, {true, false, false, {0, 0, 100, 50}}, {true, true, false, {0, 0, 50, 50}},
      {true, true, true, {25, 0, 75, 50}},   {false, true, true, {40, 15, 60, 35}},  // small pictures are not enlarged
  };
  for (const TCase& c : cases) {
    image.SetStretch(c.Stretch);
    image.SetProportional(c.Proportional);
    image.SetCenter(c.Center);
    EXPECT_EQ(image.DestRect(), c.Expected);
  }
}

TEST(PictureTest, StoredDataRoundTripsAndRejectsUnknownFormats) {
  TPicture picture;
  TPngImage png;
  png.SetImage(RedSquare(3));
  picture.SetGraphic(&png);
  QBuffer stored;
  stored.open(QIODevice::ReadWrite);
  picture.WriteData(stored);
  // The stored form begins with a length byte and the class name of the graphic, which ReadData
  // needs to pick the class; 9 is the length of "TPngImage".
  EXPECT_EQ(stored.data().at(0), 9);
  EXPECT_EQ(stored.data().mid(1, 9), QByteArray("TPngImage"));

  // Writing left the position at the end, so it has to go back before the same buffer is read.
  stored.seek(0);
  TPicture copy;
  copy.ReadData(stored);
  ASSERT_NE(copy.Graphic(), nullptr);
  EXPECT_EQ(copy.Width(), 3);
  EXPECT_EQ(dynamic_cast<TPngImage*>(copy.Graphic())->Image().pixel(1, 1), 0xFFFF0000u);

  QBuffer unknown;
  // The explicit size counts the length byte and the four letters, leaving out the literal's
  // terminating null.
  unknown.setData(QByteArray("\x04TFoo", 5));
  unknown.open(QIODevice::ReadOnly);
  EXPECT_THROW(copy.ReadData(unknown), EInvalidGraphic);
  EXPECT_EQ(copy.Width(), 3);  // kept

  QBuffer garbage;
  garbage.setData(QByteArray("\x09TPngImagenot a png"));
  garbage.open(QIODevice::ReadOnly);
  // Here the class name is a known one, so it is the data behind it that fails; callers see the
  // same exception as for an unknown class.
  EXPECT_THROW(copy.ReadData(garbage), EInvalidGraphic);
  EXPECT_THROW(copy.LoadFromFile(QStringLiteral("/dev/null.png")), EInvalidGraphic);
  EXPECT_THROW(copy.LoadFromFile(QStringLiteral("picture.xyz")), EInvalidGraphic);
}

}  // namespace
}  // namespace mevane
