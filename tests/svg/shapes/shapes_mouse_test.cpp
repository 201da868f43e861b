// Mouse delivery among overlapping shape controls: the dispatcher on the
// windowed parent hits the topmost control whose shape holds the point.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QTest>
#include <QToolTip>

#include "svg/shapes/gppathshape.h"
#include "svg/shapes/svgcontrols.h"
#include "tests/svg/shapes/shapes_testenv.h"

namespace mevane {
namespace {

struct TCountingParent : QWidget {
  int Presses = 0;
  void mousePressEvent(QMouseEvent* Event) override {
    ++Presses;
    Event->accept();
  }
};

struct TCounts {
  int Clicks = 0, Downs = 0, Enters = 0, Leaves = 0;
};

TCSVGPath* AddPath(QWidget& Parent, const TRectF& R, TCounts& Counts, TCursor Cursor) {
  auto* path = new TCSVGPath(&Parent);  // the parent owns it
  path->setGeometry(0, 0, 100, 100);    // generated controls all span from the origin
  TAMPathData data;
  data.AddRectangle(R);
  path->SetData(data);
  path->SetCursor(Cursor);
  path->OnClick = [&Counts](TGraphicControl*) { ++Counts.Clicks; };
  path->OnMouseDown = [&Counts](TGraphicControl*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ++Counts.Downs; };
  path->OnMouseEnter = [&Counts](TGraphicControl*) { ++Counts.Enters; };
  path->OnMouseLeave = [&Counts](TGraphicControl*) { ++Counts.Leaves; };
  return path;
}

class MouseDispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Parent.resize(100, 100);
    auto* layout = new TCSVGLayout(&Parent);  // the parent owns it
    layout->setGeometry(0, 0, 100, 100);
    Lower = AddPath(Parent, {10, 10, 50, 50}, LowerCounts, crHandPoint);
    Upper = AddPath(Parent, {40, 40, 90, 90}, UpperCounts, crCross);
    Parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Parent));
  }

  TCountingParent Parent;
  TCSVGPath* Lower = nullptr;
  TCSVGPath* Upper = nullptr;
  TCounts LowerCounts, UpperCounts;
};

TEST_F(MouseDispatchTest, ClicksReachTheShapeUnderThePoint) {
  // Inside only the lower path (the upper control's rectangle covers it too).
  QTest::mouseClick(&Parent, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(LowerCounts.Clicks, 1);
  EXPECT_EQ(UpperCounts.Clicks, 0);
  EXPECT_EQ(Parent.Presses, 0);
  // Inside both: the upper one.
  QTest::mouseClick(&Parent, Qt::LeftButton, {}, QPoint(45, 45));
  EXPECT_EQ(LowerCounts.Clicks, 1);
  EXPECT_EQ(UpperCounts.Clicks, 1);
  // Outside both, over the layout only: the parent.
  QTest::mouseClick(&Parent, Qt::LeftButton, {}, QPoint(95, 5));
  EXPECT_EQ(Parent.Presses, 1);
  EXPECT_EQ(LowerCounts.Downs + UpperCounts.Downs, 2);
}

TEST_F(MouseDispatchTest, PressedControlKeepsTheMouseUntilRelease) {
  // Released over the upper shape: the release (and the click) is still
  // the lower control's.
  QTest::mousePress(&Parent, Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseRelease(&Parent, Qt::LeftButton, {}, QPoint(60, 60));
  EXPECT_EQ(LowerCounts.Downs, 1);
  EXPECT_EQ(LowerCounts.Clicks, 1);
  EXPECT_EQ(UpperCounts.Downs + UpperCounts.Clicks, 0);
  EXPECT_EQ(Parent.Presses, 0);
}

TEST_F(MouseDispatchTest, CursorAndHoverFollowTheShape) {
  QTest::mouseMove(&Parent, QPoint(20, 20));
  EXPECT_EQ(Parent.cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(LowerCounts.Enters, 1);
  QTest::mouseMove(&Parent, QPoint(60, 60));
  EXPECT_EQ(Parent.cursor().shape(), Qt::CrossCursor);
  EXPECT_EQ(LowerCounts.Leaves, 1);
  EXPECT_EQ(UpperCounts.Enters, 1);
  QTest::mouseMove(&Parent, QPoint(95, 5));
  EXPECT_EQ(Parent.cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(UpperCounts.Leaves, 1);
}

TEST_F(MouseDispatchTest, HintOfTheHitShape) {
  Lower->SetHint(QStringLiteral("lower"));
  QHelpEvent over(QEvent::ToolTip, QPoint(20, 20), Parent.mapToGlobal(QPoint(20, 20)));
  QCoreApplication::sendEvent(&Parent, &over);
  EXPECT_EQ(QToolTip::text(), QStringLiteral("lower"));
  // Over the upper shape its own hint, although the lower control's
  // rectangle holds the point too.
  Upper->SetHint(QStringLiteral("upper"));
  QHelpEvent overUpper(QEvent::ToolTip, QPoint(60, 60), Parent.mapToGlobal(QPoint(60, 60)));
  QCoreApplication::sendEvent(&Parent, &overUpper);
  EXPECT_EQ(QToolTip::text(), QStringLiteral("upper"));
}

TEST_F(MouseDispatchTest, HiddenControlsAndLayoutsNeverHit) {
  Upper->hide();
  QTest::mouseClick(&Parent, Qt::LeftButton, {}, QPoint(60, 60));
  EXPECT_EQ(UpperCounts.Downs, 0);
  EXPECT_EQ(Parent.Presses, 1);
}

}  // namespace
}  // namespace mevane
