// The frame geometry as pure functions: caption hit codes, resize edges,
// window region, caption text and the toolbar's item positions.
#include "controls/skin/skingeometry.h"

#include <gtest/gtest.h>

#include "controls/skin/captiontoolbar.h"

namespace mevane {
namespace {

// Checks the frame geometry without opening a window: each function gets plain metrics, sizes or
// text and returns a value that is compared with a table or a worked rectangle. The builders take
// the metrics by value and hand back a changed copy, so they can be nested and a shared base such
// as the normal window stays as it was. Most tables hold neighbouring points on both sides of a
// border, so a limit that moves by one pixel fails a named row.
TCaptionMetrics Window400x300() {
  TCaptionMetrics m;
  m.Size = {400, 300};
  return m;
}

// The overhang moves the caption's left, top and right inwards: with 8 the caption runs from x 8
// to 391 and starts at y 8, while its bottom stays at 29.
TCaptionMetrics Maximized400x300(int overhang) {
  TCaptionMetrics m = Window400x300();
  m.Maximized = true;
  m.Overhang = overhang;
  return m;
}

// The first flag allows minimise and the second maximise. Close depends on neither, so {false,
// false} still leaves one button.
TCaptionMetrics WithIcons(TCaptionMetrics m, TBorderIcons icons) {
  m.BorderIcons = icons;
  return m;
}

// The toolbar is centred in the caption's height. In the normal window the caption spans y 3 to
// 29, so the top is 3 + (26 - 20) / 2 = 6.
TCaptionMetrics WithToolbar(TCaptionMetrics m) {
  m.ToolbarVisible = true;
  m.ToolbarSize = {70, 20};
  return m;
}

// One row of the hit table. A code of 0 means that the point hits neither a button nor the
// toolbar.
struct THitCase {
  const char* what;
  TCaptionMetrics metrics;
  TPoint point;
  int code;
};

TEST(SkinGeometry, HitTestTable) {
  const TCaptionMetrics normal = Window400x300();
  const TCaptionMetrics max8 = Maximized400x300(8);
  const TCaptionMetrics max0 = Maximized400x300(0);
  const TCaptionMetrics closeOnly = WithIcons(normal, {false, false});
  // Buttons are 29 wide and are laid out from the right: 394 - 29 = 365 for close, then 336 and
  // 307. Their hit areas include the right and bottom limits, so (394, 23) is still close, and a
  // column shared by two buttons goes to the right one: 365 is close, 364 maximise. The toolbar
  // leaves its right and bottom limits out: 94 hits, 95 does not.
  const THitCase cases[] = {
      // 400 x 300: r = 394, rows 5 to 23.
      {"close, left top", normal, {365, 5}, htClose},
      {"close, right bottom", normal, {394, 23}, htClose},
      {"right of close", normal, {395, 14}, 0},
      {"above the row", normal, {380, 4}, 0},
      {"below the row", normal, {380, 24}, 0},
      {"below the caption", normal, {380, 30}, 0},
      {"caption bottom row", normal, {380, 29}, 0},
      {"maximise, right", normal, {364, 14}, htMaxButton},
      {"maximise, left", normal, {336, 14}, htMaxButton},
      {"minimise, right", normal, {335, 14}, htMinButton},
      {"minimise, left", normal, {307, 14}, htMinButton},
      {"left of minimise", normal, {306, 14}, 0},
      {"left frame", normal, {3, 14}, 0},
      {"top frame", normal, {380, 2}, 0},
      // Maximised with overhang 8: caption (8, 8, 391, 29), r = 390, rows 9 to 27.
      {"max 8: close, right top", max8, {390, 9}, htClose},
      {"max 8: close, left bottom", max8, {361, 27}, htClose},
      {"max 8: right of close", max8, {391, 9}, 0},
      {"max 8: above the row", max8, {380, 8}, 0},
      {"max 8: below the row", max8, {380, 28}, 0},
      {"max 8: maximise", max8, {332, 20}, htMaxButton},
      {"max 8: minimise", max8, {303, 20}, htMinButton},
      {"max 8: left of minimise", max8, {302, 20}, 0},
      {"max 8: left of the caption", max8, {7, 14}, 0},
      // Maximised without overhang: caption (0, 0, 399, 29), r = 398, rows 5 to 23.
      {"max 0: close, right top", max0, {398, 5}, htClose},
      {"max 0: close, left bottom", max0, {369, 23}, htClose},
      {"max 0: maximise", max0, {368, 5}, htMaxButton},
      {"max 0: right of close", max0, {399, 10}, 0},
      {"max 0: above the row", max0, {380, 4}, 0},
      {"max 0: below the row", max0, {380, 24}, 0},
      // Toolbar 70 x 20 after a 16-pixel icon: (25, 6, 95, 26); maximised
      // with overhang 8: (29, 8, 99, 28).
      {"toolbar hidden", normal, {50, 10}, 0},
      {"toolbar, left top", WithToolbar(normal), {25, 6}, htCaptionToolbar},
      {"toolbar, right bottom", WithToolbar(normal), {94, 25}, htCaptionToolbar},
      {"right of the toolbar", WithToolbar(normal), {95, 10}, 0},
      {"left of the toolbar", WithToolbar(normal), {24, 10}, 0},
      {"above the toolbar", WithToolbar(normal), {50, 5}, 0},
      {"below the toolbar", WithToolbar(normal), {50, 26}, 0},
      {"buttons before the toolbar", WithToolbar(normal), {380, 14}, htClose},
      {"max 8: toolbar, left top", WithToolbar(max8), {29, 8}, htCaptionToolbar},
      {"max 8: left of the toolbar", WithToolbar(max8), {28, 10}, 0},
      // Border icons: a dialog has only close; a window that may only be
      // minimised has it where maximise would be.
      {"dialog: close", closeOnly, {365, 14}, htClose},
      {"dialog: no maximise", closeOnly, {350, 14}, 0},
      {"dialog: no minimise", closeOnly, {320, 14}, 0},
      {"minimise only", WithIcons(normal, {true, false}), {350, 14}, htMinButton},
      {"minimise only: nothing left of it", WithIcons(normal, {true, false}), {320, 14}, 0},
  };
  for (const THitCase& c : cases) {
    EXPECT_EQ(HitTestCaption(c.point, c.metrics), c.code) << c.what;
  }
}

TEST(SkinGeometry, ButtonsIconAndTextAreaFollowTheHitTest) {
  const TCaptionMetrics m = Window400x300();
  // Button indexes count from the right, starting with close at 0.
  EXPECT_EQ(ButtonRect(m, 0), (TRect{365, 5, 394, 23}));
  EXPECT_EQ(ButtonRect(m, 1), (TRect{336, 5, 365, 23}));
  EXPECT_EQ(ButtonRect(m, 2), (TRect{307, 5, 336, 23}));
  EXPECT_EQ(IconRect(m), (TRect{6, 8, 22, 24}));
  // The text keeps 3 pixels from its neighbours: it starts at 22 + 3 = 25 after the icon and ends
  // at 307 - 3 = 304 before the leftmost button.
  EXPECT_EQ(TextArea(m), (TRect{25, 3, 304, 29}));
  // The client area starts where the left resize edge ends, at x 4, and stops where the right and
  // bottom edges begin, at 395 and 295. The edge table below uses the same limits.
  EXPECT_EQ(ClientRect(m.Size), (TRect{4, 29, 395, 295}));
  EXPECT_EQ(ButtonRect(Maximized400x300(8), 0), (TRect{361, 9, 390, 27}));
  EXPECT_EQ(ButtonKind(Maximized400x300(8), 1), fbkRestore);
  // Fewer buttons leave the caption text more room.
  const TCaptionMetrics dialog = WithIcons(m, {false, false});
  EXPECT_EQ(ButtonCount(dialog), 1);
  // With close alone the leftmost button starts at 365, so the text may run to 365 - 3 = 362.
  EXPECT_EQ(TextArea(dialog), (TRect{25, 3, 362, 29}));
}

struct TEdgeCase {
  TPoint point;
  Qt::Edges edges;
};

TEST(SkinGeometry, EdgeTable) {
  const TSize size{400, 300};
  // The edges are 4 pixels wide on the left, 3 high at the top and 5 on the right and bottom. A
  // corner reports two edges at once, and points outside the window, such as x 400 or -1, report
  // none.
  const TEdgeCase sizeable[] = {
      {{0, 100}, Qt::LeftEdge},
      {{3, 100}, Qt::LeftEdge},
      {{4, 100}, {}},
      {{394, 100}, {}},
      {{395, 100}, Qt::RightEdge},
      {{399, 100}, Qt::RightEdge},
      {{100, 0}, Qt::TopEdge},
      {{100, 2}, Qt::TopEdge},
      {{100, 3}, {}},
      {{100, 294}, {}},
      {{100, 295}, Qt::BottomEdge},
      {{0, 0}, Qt::TopEdge | Qt::LeftEdge},
      {{399, 0}, Qt::TopEdge | Qt::RightEdge},
      {{0, 299}, Qt::BottomEdge | Qt::LeftEdge},
      {{399, 299}, Qt::BottomEdge | Qt::RightEdge},
      {{200, 150}, {}},
      {{400, 100}, {}},
      {{-1, 100}, {}},
  };
  for (const TEdgeCase& c : sizeable) {
    EXPECT_EQ(FrameEdgesAt(c.point, size, true), c.edges) << c.point.X << ", " << c.point.Y;
  }
  // A fixed (or maximised) window has no edges at all.
  for (const TEdgeCase& c : sizeable) {
    EXPECT_EQ(FrameEdgesAt(c.point, size, false), Qt::Edges()) << c.point.X << ", " << c.point.Y;
  }
}

TEST(SkinGeometry, WindowRegionTakesTheCornerPixels) {
  const QRegion region = WindowRegion({300, 200});
  // Only single corner pixels are missing, so the bounding box is still the full window.
  EXPECT_EQ(region.boundingRect(), QRect(0, 0, 300, 200));
  for (const QPoint corner : {QPoint(0, 0), QPoint(299, 0), QPoint(0, 199), QPoint(299, 199)}) {
    EXPECT_FALSE(region.contains(corner)) << corner.x() << ", " << corner.y();
  }
  // The direct neighbours of the corners must stay in, which rules out a larger cut.
  for (const QPoint inside : {QPoint(1, 0), QPoint(0, 1), QPoint(298, 0), QPoint(299, 198), QPoint(150, 100)}) {
    EXPECT_TRUE(region.contains(inside)) << inside.x() << ", " << inside.y();
  }
  EXPECT_TRUE(WindowRegion({0, 0}).isEmpty());
  // A 2 x 2 window consists of nothing but corners; taking them all out would leave an empty
  // region, yet the box must remain 2 x 2.
  EXPECT_EQ(WindowRegion({2, 2}).boundingRect(), QRect(0, 0, 2, 2));
}

TEST(SkinGeometry, CaptionTextIsCutAt255UnitsWithoutHalvingAPair) {
  const QString pair = QString::fromUtf8("\xF0\x9F\x8E\xB5");  // one character, two UTF-16 units
  ASSERT_EQ(pair.size(), 2);
  EXPECT_EQ(CaptionText("Lumaro"), "Lumaro");
  EXPECT_EQ(CaptionText(QString(300, 'a')), QString(255, 'a'));
  // 254 + 2 = 256 units, so the limit falls inside the pair. The whole pair goes and 254 units
  // remain.
  EXPECT_EQ(CaptionText(QString(254, 'a') + pair), QString(254, 'a'));
  // 253 + 2 = 255 units fit exactly, so the pair stays and only the last letter is cut.
  EXPECT_EQ(CaptionText(QString(253, 'a') + pair + "b"), QString(253, 'a') + pair);
  EXPECT_EQ(CaptionText(QString(255, 'a') + pair), QString(255, 'a'));
}

TEST(SkinGeometry, ToolbarItemAtTable) {
  const std::vector<int> two{20, 20};
  // Items start at x 10. With widths of 20 and 20, x 10 to 28 is item 0 and 29 to 49 is item 1.
  // The next 9 columns hit nothing, and from 10 + 40 + 9 = 59 on the result is 2, the number of
  // buttons.
  const std::pair<int, int> twoButtons[] = {
      {0, -1}, {9, -1}, {10, 0}, {28, 0}, {29, 1}, {49, 1}, {50, -1}, {55, -1}, {58, -1}, {59, 2}, {60, 2},
  };
  for (const auto& [x, item] : twoButtons) EXPECT_EQ(ToolbarItemAt(x, two), item) << "x " << x;
  // Without buttons the same sum gives 10 + 0 + 9 = 19 for item 0, and x 100 still hits it.
  const std::pair<int, int> empty[] = {{0, -1}, {9, -1}, {10, -1}, {18, -1}, {19, 0}, {100, 0}};
  for (const auto& [x, item] : empty) EXPECT_EQ(ToolbarItemAt(x, {}), item) << "empty, x " << x;
}

}  // namespace
}  // namespace mevane
