// The caption toolbar on its own (no skin): sizes, painting, the mouse, and
// how it follows and lets go of its actions.
#include "controls/skin/captiontoolbar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <memory>

#include "controls/skin/skindata.h"

namespace mevane {
namespace {

// Toolbar points: entries start at x 9 and are 20 wide.
constexpr TPoint kFirst{15, 10};
constexpr TPoint kSecond{35, 10};

struct TTriggerCount {
  explicit TTriggerCount(QAction& action) {
    QObject::connect(&action, &QAction::triggered, &action, [this] { ++count; });
  }
  int count = 0;
};

QImage PaintToolbar(TcpToolbar& toolbar, QColor background = Qt::transparent) {
  const TRect& border = toolbar.Border();
  QImage image(border.Right, border.Bottom, QImage::Format_ARGB32_Premultiplied);
  image.fill(background);
  QPainter painter(&image);
  toolbar.Paint(painter);
  return image;
}

QIcon SolidIcon(QColor colour) {
  QPixmap pixmap(16, 16);
  pixmap.fill(colour);
  return QIcon(pixmap);
}

TEST(CaptionToolbar, SizeFollowsTheEntries) {
  TcpToolbar toolbar(nullptr);
  EXPECT_EQ(toolbar.Border(), (TRect{0, 0, 30, 20}));
  EXPECT_TRUE(toolbar.Visible());
  EXPECT_EQ(toolbar.Offset().X, -1);
  QAction a, b;
  toolbar.Add(&a, -1);
  toolbar.Add(&b, -1);
  EXPECT_EQ(toolbar.Border(), (TRect{0, 0, 70, 20}));
  EXPECT_EQ(toolbar.IndexOf(&b), 1);
  toolbar.Delete(0);
  EXPECT_EQ(toolbar.Border(), (TRect{0, 0, 50, 20}));
  EXPECT_EQ(toolbar.IndexOf(&a), -1);
}

TEST(CaptionToolbar, EmptyToolbarPaintsTwoSplittersAndTheArrow) {
  TcpToolbar toolbar(nullptr);
  const QImage image = PaintToolbar(toolbar);
  // Glyphs 9 x 16 centred in 9 x 20 cells: rows 2 to 17.
  const QColor white(255, 255, 255);
  EXPECT_EQ(image.pixelColor(4, 10), white);       // first splitter
  EXPECT_EQ(image.pixelColor(9 + 4, 10), white);   // second splitter
  EXPECT_EQ(image.pixelColor(18 + 4, 7), white);   // the arrow's bar
  EXPECT_EQ(image.pixelColor(18 + 4, 11), white);  // the arrow's triangle
  EXPECT_EQ(image.pixelColor(4, 1).alpha(), 0);
  EXPECT_EQ(image.pixelColor(27, 10).alpha(), 0);
}

TEST(CaptionToolbar, EntryStatesAndImages) {
  TcpToolbar toolbar(nullptr);
  QAction fromList, fromAction;
  fromAction.setIcon(SolidIcon(Qt::green));
  toolbar.SetImages([](int index) { return index == 3 ? SolidIcon(Qt::red) : QIcon(); });
  toolbar.Add(&fromList, 3);
  toolbar.Add(&fromAction, -1);

  toolbar.MouseMove(kFirst);
  EXPECT_EQ(toolbar.HotIndex(), 0);
  QImage image = PaintToolbar(toolbar, Qt::black);
  EXPECT_EQ(image.pixelColor(9 + 10, 10), QColor(Qt::red));     // the list's image
  EXPECT_EQ(image.pixelColor(9, 0), QColor(194, 213, 242));     // hover background
  EXPECT_EQ(image.pixelColor(29 + 10, 10), QColor(Qt::green));  // the action's own icon
  EXPECT_EQ(image.pixelColor(29, 0), QColor(Qt::black));

  toolbar.MouseDown(Qt::LeftButton, kFirst);
  image = PaintToolbar(toolbar, Qt::black);
  EXPECT_EQ(image.pixelColor(9, 0), QColor(163, 189, 227));  // pressed background

  // A disabled entry has no background and a faded image.
  fromAction.setEnabled(false);
  EXPECT_FALSE(toolbar.Items(1).Enabled);
  toolbar.MouseMove(kSecond);
  image = PaintToolbar(toolbar, Qt::black);
  EXPECT_EQ(image.pixelColor(29, 0), QColor(Qt::black));
  EXPECT_NEAR(image.pixelColor(29 + 10, 10).green(), 100, 2);
}

TEST(CaptionToolbar, ClickNeedsPressAndReleaseOnTheSameItem) {
  TcpToolbar toolbar(nullptr);
  QAction a, b;
  TTriggerCount ca(a), cb(b);
  toolbar.Add(&a, -1);
  toolbar.Add(&b, -1);

  toolbar.MouseMove(kFirst);
  toolbar.MouseDown(Qt::LeftButton, kFirst);
  toolbar.MouseUp(Qt::LeftButton, kFirst);
  EXPECT_EQ(ca.count, 1);

  // Released over another item: nothing, and the press is over.
  toolbar.MouseDown(Qt::LeftButton, kFirst);
  toolbar.MouseMove(kSecond);
  toolbar.MouseUp(Qt::LeftButton, kSecond);
  EXPECT_EQ(toolbar.PressedIndex(), -1);
  toolbar.MouseMove(kFirst);
  toolbar.MouseUp(Qt::LeftButton, kFirst);
  EXPECT_EQ(ca.count, 1);
  EXPECT_EQ(cb.count, 0);

  // Leaving the toolbar forgets the press too.
  toolbar.MouseDown(Qt::LeftButton, kFirst);
  toolbar.MouseLeave();
  EXPECT_EQ(toolbar.HotIndex(), -1);
  EXPECT_EQ(toolbar.PressedIndex(), -1);
  toolbar.MouseMove(kFirst);
  toolbar.MouseUp(Qt::LeftButton, kFirst);
  EXPECT_EQ(ca.count, 1);

  // The pop-down arrow and the splitters click nothing.
  for (const TPoint p : {TPoint{60, 10}, TPoint{5, 10}, TPoint{55, 10}}) {
    toolbar.MouseMove(p);
    toolbar.MouseDown(Qt::LeftButton, p);
    toolbar.MouseUp(Qt::LeftButton, p);
  }
  EXPECT_EQ(ca.count + cb.count, 1);
}

TEST(CaptionToolbar, OutOfRangeIndexesAreIgnored) {
  TcpToolbar toolbar(nullptr);
  QAction a, b;
  TTriggerCount ca(a), cb(b);
  toolbar.Add(&a, -1);
  toolbar.Add(&b, -1);
  for (const int index : {-1, 2, 3, 1000}) {
    toolbar.Click(index);
    toolbar.Delete(index);
  }
  EXPECT_EQ(toolbar.Count(), 2);
  EXPECT_EQ(ca.count + cb.count, 0);
  toolbar.Click(1);
  EXPECT_EQ(cb.count, 1);

  // A press on the second entry, then the first goes: the release must not
  // run the entry that moved into the pressed index.
  toolbar.MouseMove(kSecond);
  toolbar.MouseDown(Qt::LeftButton, kSecond);
  toolbar.Delete(0);
  EXPECT_EQ(toolbar.HotIndex(), -1);
  EXPECT_EQ(toolbar.PressedIndex(), -1);
  toolbar.MouseUp(Qt::LeftButton, kSecond);
  EXPECT_EQ(cb.count, 1);
}

TEST(CaptionToolbar, FollowsItsActionsChanges) {
  TcpToolbar toolbar(nullptr);
  QAction a;
  toolbar.Add(&a, -1);
  a.setEnabled(false);
  a.setVisible(false);
  EXPECT_FALSE(toolbar.Items(0).Enabled);
  EXPECT_FALSE(toolbar.Items(0).Visible);
  EXPECT_EQ(toolbar.Border(), (TRect{0, 0, 50, 20}));  // Visible does not change the size
  a.setVisible(true);                                  // hiding an action also disabled it
  a.setEnabled(true);
  EXPECT_TRUE(toolbar.Items(0).Enabled);
  EXPECT_TRUE(toolbar.Items(0).Visible);
}

TEST(CaptionToolbar, DeleteAndDestructionDropOnlyTheToolbarsConnections) {
  QAction a, b;
  int othersSeen = 0;
  QObject::connect(&a, &QAction::changed, &a, [&] { ++othersSeen; });
  {
    auto toolbar = std::make_unique<TcpToolbar>(nullptr);
    // Listed twice: each entry has its own connection, none calls another.
    toolbar->Add(&a, -1);
    toolbar->Add(&a, -1);
    toolbar->Add(&b, -1);
    a.setText("first");
    EXPECT_EQ(othersSeen, 1);
    toolbar->Delete(0);
    a.setEnabled(false);
    EXPECT_FALSE(toolbar->Items(0).Enabled);  // the second entry still follows
    toolbar->Delete(0);
    EXPECT_EQ(toolbar->IndexOf(&a), -1);
    // The toolbar goes; a connection left behind by Delete would now reach
    // freed memory (the sanitizer build stops here).
  }
  a.setText("second");
  b.setText("second");
  EXPECT_EQ(othersSeen, 3);
}

TEST(CaptionToolbar, DestroyedActionLeavesAnInertEntry) {
  TcpToolbar toolbar(nullptr);
  auto action = std::make_unique<QAction>();
  action->setIcon(SolidIcon(Qt::green));
  toolbar.Add(action.get(), -1);
  action.reset();
  EXPECT_EQ(toolbar.Items(0).Action, nullptr);
  toolbar.Click(0);
  toolbar.MouseMove(kFirst);
  toolbar.MouseDown(Qt::LeftButton, kFirst);
  toolbar.MouseUp(Qt::LeftButton, kFirst);
  const QImage image = PaintToolbar(toolbar, Qt::black);
  EXPECT_EQ(image.pixelColor(9 + 10, 10), QColor(194, 213, 242));  // background, no icon
  toolbar.Delete(0);
  EXPECT_EQ(toolbar.Count(), 0);
}

}  // namespace
}  // namespace mevane
