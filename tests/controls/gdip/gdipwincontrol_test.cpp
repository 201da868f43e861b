/*
 * Exercises the base control that paints through GDI+ into a buffer of its own: its size rule, the
 * life and pixel format of the buffer, and how the buffer is laid over the parent. PaintToBuffer
 * runs PaintGP and leaves the result in Buffer, where pixels can be read without a screen.
 * TClearControl replaces the base picture with a nearly empty one, so that transparency can be
 * seen and paints can be counted.
 */
#include "controls/gdip/gdipwincontrol.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPalette>
#include <QTest>
#include <set>

namespace mevane {
namespace {

// A control that leaves its buffer transparent except one red pixel row on top.
class TClearControl : public TGDIPWinControl {
 public:
  using TGDIPWinControl::TGDIPWinControl;
  // Counts the calls of PaintGP, which tells a paint that was skipped from one that drew nothing
  // visible.
  int Paints = 0;

 protected:
  void PaintGP(TGPGraphics& Graphics) override {
    ++Paints;
    // Clearing with ARGB 0 makes each pixel fully transparent; the red row drawn afterwards is the
    // sole opaque part.
    Graphics.Clear(0);
    const TGPSolidBrush red(0xFFFF0000);
    Graphics.FillRectangle(red, 0, 0, static_cast<float>(width()), 1);
  }
};

TEST(GDIPWinControl, EqualDimensionsMakesTheWidthFollowTheHeight) {
  TGDIPWinControl control;
  control.SetBounds(0, 0, 100, 40);
  EXPECT_EQ(control.width(), 100);
  control.SetEqualDimensions(true);
  EXPECT_EQ(control.size(), QSize(40, 40)) << "switching the rule on applies it at once";
  control.SetBounds(5, 6, 100, 30);
  EXPECT_EQ(control.geometry(), QRect(5, 6, 30, 30));
  // Qt sends a visible widget its resize event at once but holds it back for a hidden one, so the
  // control must be shown before the plain resize below.
  control.show();
  control.resize(80, 50);  // Qt's own resizing keeps the rule too
  EXPECT_EQ(control.size(), QSize(50, 50));
  control.SetEqualDimensions(false);
  control.SetBounds(0, 0, 70, 20);
  EXPECT_EQ(control.size(), QSize(70, 20));
}

TEST(GDIPWinControl, BasePaintsACheckerboard) {
  TGDIPWinControl control;
  control.SetBounds(0, 0, 40, 40);
  ASSERT_TRUE(control.PaintToBuffer());
  const TDeviceContext* buffer = control.Buffer();
  ASSERT_TRUE(buffer);
  std::set<std::uint32_t> colours;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) colours.insert(buffer->Pixel(x, y));
  // The set has to match exactly: a blended edge between two squares or a pixel left unpainted
  // would add a third value.
  EXPECT_EQ(colours, (std::set<std::uint32_t>{0xFFFFFFFF, 0xFFD4D4D4}));
}

TEST(GDIPWinControl, KeepsItsBufferUntilTheSizeChanges) {
  TClearControl control;
  control.SetBounds(0, 0, 30, 20);
  // Transparency is set before the first paint because the buffer's format is chosen when the
  // buffer is made.
  control.SetTransparent(true);
  control.show();
  ASSERT_TRUE(control.PaintToBuffer());
  const TDeviceContext* first = control.Buffer();
  EXPECT_TRUE(control.BufferHasAlpha());
  control.SetTransparent(false);
  control.PaintToBuffer();
  EXPECT_EQ(control.Buffer(), first);
  EXPECT_TRUE(control.BufferHasAlpha()) << "the format changes only with a new buffer";
  control.SetBounds(0, 0, 31, 20);
  control.PaintToBuffer();
  // The new width proves that a new buffer was made. Comparing pointers would not, since an
  // allocator may return the address just freed.
  EXPECT_EQ(control.Buffer()->Width(), 31);
  EXPECT_FALSE(control.BufferHasAlpha());
}

TEST(GDIPWinControl, ZeroSizePaintsNothing) {
  for (const QSize size : {QSize(0, 10), QSize(10, 0), QSize(0, 0)}) {
    TClearControl control;
    control.SetBounds(0, 0, size.width(), size.height());
    EXPECT_FALSE(control.PaintToBuffer());
    EXPECT_EQ(control.Buffer(), nullptr);
    EXPECT_EQ(control.Paints, 0);
    control.show();
    control.grab();  // a paint event on an empty control must not fail
  }
}

TEST(GDIPWinControl, ParentShowsBeneathWhatThePaintLeavesTransparent) {
  QWidget parent;
  parent.resize(60, 60);
  QPalette palette = parent.palette();
  palette.setColor(QPalette::Window, QColor(0, 128, 0));
  parent.setPalette(palette);
  parent.setAutoFillBackground(true);
  auto* control = new TClearControl(&parent);  // owned by parent
  control->SetTransparent(true);
  control->SetBounds(10, 10, 30, 30);
  parent.show();
  const QImage shot = parent.grab().toImage();
  // The control lies at (10, 10), so (20, 25) in the shot is its pixel (10, 15), below the red
  // row, and (20, 10) is its pixel (10, 0), on that row.
  EXPECT_EQ(shot.pixelColor(20, 25), QColor(0, 128, 0)) << "parent beneath the control";
  EXPECT_EQ(shot.pixelColor(20, 10), QColor(255, 0, 0)) << "the control's own pixels";
  EXPECT_GT(control->Paints, 0);
}

TEST(GDIPWinControl, StartsWithTheClassLibraryDefaults) {
  TGDIPWinControl control;
  EXPECT_FALSE(control.EqualDimensions());
  EXPECT_FALSE(control.Transparent());
  // TColor keeps blue in the highest of its three bytes, so this default is a dark blue, not a
  // dark red.
  EXPECT_EQ(control.Color(), 0x800000);
}

TEST(GDIPWinControl, MouseEventsReachTheHandlers) {
  TGDIPWinControl control;
  control.SetBounds(0, 0, 50, 50);
  control.show();
  std::vector<std::string> log;
  control.OnMouseDown = [&](TObject* Sender, TMouseButton Button, TShiftState, int X, int Y) {
    EXPECT_EQ(Sender, &control);
    log.push_back("down " + std::to_string(Button) + " " + std::to_string(X) + "," + std::to_string(Y));
  };
  control.OnMouseUp = [&](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
    log.push_back("up " + std::to_string(Button) + " " + std::to_string(X) + "," + std::to_string(Y));
  };
  QTest::mouseClick(&control, Qt::RightButton, {}, QPoint(7, 9));
  // The right button is logged as 1, its value in TMouseButton, and the position is relative to
  // the control.
  EXPECT_EQ(log, (std::vector<std::string>{"down 1 7,9", "up 1 7,9"}));
}

}  // namespace
}  // namespace mevane
