// The SVG button: pixels of each look, when its pictures are rendered
// (late stores, resizes, indexes outside the store), and its clicks.
#include <gtest/gtest.h>

#include <QDialog>
#include <QEnterEvent>
#include <QTest>

#include "controls/svg/svgbutton.h"
#include "svgtestutil.h"

namespace mevane {
namespace {

// Checks the SVG button by painting it into an image and comparing pixels, mostly the one at the
// centre. The stores hold plain squares of one colour each, so the colour read back tells which
// index was drawn and how it was shaded. Hover and focus are set by events sent straight to the
// widget, while presses and keys go through QTest. Several tests change the store, an index or the
// size between two paints, because the button has to bring its pictures up to date by itself.
void Fill(TSVGImages& Store, const std::vector<const char*>& Colors) {
  TSVGDocument doc(nullptr);
  for (const char* color : Colors) {
    test::LoadText(doc, test::SquareSVG(color));
    Store.Add(doc, QString::fromLatin1(color));
  }
}

// The centre lies away from the dotted focus rectangle, so a button that gained the focus still
// reads the same.
QColor Centre(TSVGButton& Button) {
  const QImage pixels = Button.PaintToImage();
  return test::PixelAt(pixels, pixels.width() / 2, pixels.height() / 2);
}

// The tolerance covers rounding in shading and blending, where exact values are often fractions.
void ExpectColor(const QColor& Actual, int R, int G, int B, int A, int Tolerance = 3) {
  EXPECT_NEAR(Actual.red(), R, Tolerance);
  EXPECT_NEAR(Actual.green(), G, Tolerance);
  EXPECT_NEAR(Actual.blue(), B, Tolerance);
  EXPECT_NEAR(Actual.alpha(), A, Tolerance);
}

// sendEvent delivers at once, so the button is already hovered on return, wherever the real
// pointer is.
void Enter(QWidget& W) {
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(&W, &enter);
}

void Leave(QWidget& W) {
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&W, &leave);
}

class SVGButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Index 0 is red, 1 is green and 2 is blue.
    Fill(store, {"#ff0000", "#00ff00", "#0000ff"});
    button.SetBounds(0, 0, 28, 28);
    button.SetImages(&store);
  }
  // Declared before the button so that it is destroyed after it; the button refers to this store
  // for its whole life.
  TSVGImages store;
  TSVGButton button;
};

TEST_F(SVGButtonTest, EachLookHasItsPixels) {
  button.SetImageIndexNormal(0);
  button.SetImageIndexHover(1);
  button.SetImageIndexDown(2);
  button.show();
  ExpectColor(Centre(button), 255, 0, 0, 255);
  // Hovered: the hover picture darkened to 70 %, at opacity 0.99.
  Enter(button);
  // Green is 255 x 0.7 = 178.5 and alpha 255 x 0.99 = 252.45.
  ExpectColor(Centre(button), 0, 178, 0, 252);
  QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
  // The pointer is still over the button, so the pressed look takes precedence over hover, and it
  // is not darkened.
  ExpectColor(Centre(button), 0, 0, 255, 255);
  QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(10, 10));
  Leave(button);
  ExpectColor(Centre(button), 255, 0, 0, 255);
  // Disabled: the normal picture in grey (0.3 R + 0.6 G + 0.1 B).
  button.setEnabled(false);
  // Red turns into 0.3 x 255 = 76.5 in each channel, and the alpha shows the same 0.99 opacity as
  // hover.
  ExpectColor(Centre(button), 76, 76, 76, 252);
}

TEST_F(SVGButtonTest, OneIndexForAllLooksDiffersOnlyByShading) {
  button.SetImageIndexNormal(0);
  button.SetImageIndexHover(0);
  button.SetImageIndexDown(0);
  button.show();
  Enter(button);
  ExpectColor(Centre(button), 178, 0, 0, 252);
  QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
  ExpectColor(Centre(button), 255, 0, 0, 255);
}

TEST_F(SVGButtonTest, IndexesOutsideTheStoreRenderNothing) {
  EXPECT_EQ(button.Picture(TSVGButton::lkNormal), nullptr);
  EXPECT_EQ(Centre(button).alpha(), 0);
  // The store has three pictures, so 7 is past its end; before this call the index was the default
  // -1.
  button.SetImageIndexNormal(7);
  EXPECT_EQ(button.Picture(TSVGButton::lkNormal), nullptr);
  EXPECT_EQ(Centre(button).alpha(), 0);
  button.SetImageIndexNormal(0);
  ASSERT_NE(button.Picture(TSVGButton::lkNormal), nullptr);
  EXPECT_EQ(const_cast<TAMGPBitmap*>(button.Picture(TSVGButton::lkNormal))->Width(), 28u);
  // The hover index is still -1, and Picture does not hand out the normal picture in its place.
  EXPECT_EQ(button.Picture(TSVGButton::lkHover), nullptr);
}

TEST_F(SVGButtonTest, PaintRendersALookThatIsMissingOrOfAnotherSize) {
  button.SetImageIndexNormal(0);
  // The button was 28 x 28 until now, so an unscaled picture from then could neither reach pixel
  // (30, 35) nor be 60 wide.
  button.SetBounds(0, 0, 60, 40);
  const QImage pixels = button.PaintToImage();
  // The whole face, not a corner of the old picture.
  ExpectColor(test::PixelAt(pixels, 30, 35), 255, 0, 0, 255);
  EXPECT_EQ(const_cast<TAMGPBitmap*>(button.Picture(TSVGButton::lkNormal))->Width(), 60u);

  // A store filled after the index was set.
  TSVGImages late;
  TSVGButton other;
  other.SetImages(&late);
  other.SetImageIndexNormal(0);
  // This paint finds the store empty. The miss must not be remembered, since the next paint has to
  // find the new picture without any call on the button.
  EXPECT_EQ(Centre(other).alpha(), 0);
  Fill(late, {"#0000ff"});
  ExpectColor(Centre(other), 0, 0, 255, 255);
}

TEST_F(SVGButtonTest, ADeletedStoreCountsAsNone) {
  button.SetImageIndexNormal(0);
  auto gone = std::make_unique<TSVGImages>();
  Fill(*gone, {"#00ff00"});
  button.SetImages(gone.get());
  // The button still refers to the store at this point and has to notice its deletion; it does not
  // go back to the fixture's store either.
  gone.reset();
  EXPECT_EQ(button.Images(), nullptr);
  EXPECT_EQ(Centre(button).alpha(), 0);
}

TEST_F(SVGButtonTest, TheFocusShowsAsADottedRectangleAlongTheEdge) {
  button.SetImageIndexNormal(0);
  button.show();
  // Copies: the painted picture is the button's own surface.
  const QImage unfocused = button.PaintToImage().copy();
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
  QCoreApplication::sendEvent(&button, &in);
  const QImage focused = button.PaintToImage().copy();
  int marked = 0;
  // Counts the pixels of the top row that the focus changed.
  for (int x = 0; x < 28; ++x) marked += focused.pixel(x, 0) != unfocused.pixel(x, 0);
  EXPECT_GT(marked, 5);
  EXPECT_LT(marked, 28) << "dotted, not solid";
  EXPECT_EQ(focused.pixel(14, 14), unfocused.pixel(14, 14)) << "the picture stays";
  button.SetShowFocus(false);
  // No focus-out event was sent, so the whole image can match only because ShowFocus hides the
  // rectangle.
  EXPECT_EQ(button.PaintToImage(), unfocused) << "ShowFocus off";
}

TEST_F(SVGButtonTest, ClicksOnReleaseOnTheButtonAndByKey) {
  button.SetImageIndexNormal(0);
  button.show();
  int clicks = 0;
  button.OnClick = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &button);
    ++clicks;
  };
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(clicks, 1);
  QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
  // The release at y 300 is far below the 28-pixel button: it must not click, but it still has to
  // end the pressed state.
  QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(10, 300));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button.Down());
  QTest::keyClick(&button, Qt::Key_Space);
  QTest::keyClick(&button, Qt::Key_Return);
  // One mouse click plus one for each of the two keys.
  EXPECT_EQ(clicks, 3);

  QDialog dialog;
  // The dialog is the parent and deletes the button.
  auto* inDialog = new TSVGButton(&dialog);
  inDialog->SetModalResult(QDialog::Accepted);
  dialog.show();
  // A click with a modal result closes the dialog and passes the result on. The dialog was opened
  // with show(), as exec() would block the test.
  inDialog->Click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(SVGButton, DefaultsOfANewButton) {
  TSVGButton button;
  EXPECT_EQ(button.width(), 120);
  EXPECT_EQ(button.height(), 35);
  EXPECT_EQ(button.ImageIndexNormal(), -1);
  EXPECT_EQ(button.ImageIndexHover(), -1);
  EXPECT_EQ(button.ImageIndexDown(), -1);
  EXPECT_TRUE(button.TabStop());
  EXPECT_TRUE(button.ShowFocus());
  EXPECT_TRUE(button.Transparent());
  EXPECT_EQ(button.ModalResult(), mrNone);
  EXPECT_EQ(button.Layout(), blGlyphLeft);
}

}  // namespace
}  // namespace mevane
