// The SVG image list: lookups without and with a store, sizes and DPI,
// enabled and disabled draws with their pixels, the Qt icons, the cache
// after the store changed, and a store deleted before its list.
#include <gtest/gtest.h>

#include <QIcon>
#include <QPixmap>

#include "controls/gdip/gpbutton.h"
#include "controls/svg/svgimagelist.h"
#include "svgtestutil.h"

namespace mevane {
namespace {

using test::Fill;

// What DoDraw leaves on a fresh surface of the list's size.
QImage Drawn(TSVGImageList2& List, int Index, bool Enabled) {
  // The surface is fresh for each call, so a pixel the list did not paint reads as 0. At the
  // default size of 16 by 16, the point (8, 8) lies well inside the square.
  TDeviceContext dc(List.Width(), List.Height());
  TCanvas canvas(&dc);
  List.DoDraw(Index, canvas, 0, 0, 0, Enabled);
  return dc.Snapshot();
}

// Compares channel by channel, so a failure names the one that is off. The tolerance covers
// rounding in premultiplied pixels: grey 76 at alpha 127 is stored as 38, which reads back as
// 76.3.
void ExpectColor(const QColor& Actual, int R, int G, int B, int A, int Tolerance = 3) {
  EXPECT_NEAR(Actual.red(), R, Tolerance);
  EXPECT_NEAR(Actual.green(), G, Tolerance);
  EXPECT_NEAR(Actual.blue(), B, Tolerance);
  EXPECT_NEAR(Actual.alpha(), A, Tolerance);
}

// Pins the screen to 120 DPI, so the scaled sizes are the same on any machine: 120 / 96 makes a
// factor of 1.25.
class ScreenAt120 : public TSVGImageList2 {
 protected:
  int ScreenPixelsPerInch() const override { return 120; }
};

TEST(SVGImageList, WithoutASourceItIsEmptyAndDrawsNothing) {
  TSVGImageList2 list;
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.IndexOf("add"), -1);
  EXPECT_EQ(list.GetImages(0), nullptr);
  EXPECT_EQ(list.GetNames(0), QString());
  EXPECT_EQ(Drawn(list, 0, true).pixel(8, 8), 0u);
  TIcon icon;
  try {
    list.GetIcon(0, icon);
    FAIL() << "no item 0 without a store";
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (0)");
  }
}

TEST(SVGImageList, LookupsFollowTheStoreAndNilKeepsIt) {
  TSVGImages store;
  Fill(store, {{"add", "#ff0000"}, {"stop", "#00ff00"}});
  TSVGImageList2 list;
  list.SetSource(&store);
  // Nil does not detach the list: it must go on answering from the store set one line earlier.
  list.SetSource(nullptr);
  EXPECT_EQ(list.Source(), &store);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.IndexOf("stop"), 1);
  EXPECT_EQ(list.IndexOf("Add"), -1);
  EXPECT_EQ(list.GetNames(1), "stop");
  EXPECT_EQ(list.GetImages(2), nullptr);
  EXPECT_EQ(list.GetImages(-1), nullptr);
}

TEST(SVGImageList, DPIAwareSizesScaleToTheScreen) {
  ScreenAt120 list;
  list.SetWidth(32);
  EXPECT_EQ(list.Width(), 32);
  list.SetDPIAware(true);
  // The size is set again now that the list is DPI aware, and this time it is scaled: 32 * 1.25 =
  // 40, and 16 * 1.25 = 20 for the height.
  list.SetWidth(32);
  list.SetHeight(16);
  EXPECT_EQ(list.Width(), 40);
  EXPECT_EQ(list.Height(), 20);
  list.SetSize(21, 21);
  EXPECT_EQ(list.Width(), 26);  // 26.25
}

TEST(SVGImageList, DisabledDrawIsGreyAtHalfOpacityAndOpacityIsRestored) {
  TSVGImages store;
  Fill(store, {{"red", "#ff0000"}});
  TSVGImageList2 list;
  list.SetSource(&store);

  ExpectColor(test::PixelAt(Drawn(list, 0, true), 8, 8), 255, 0, 0, 255);
  // Grey is 0.3 R + 0.6 G + 0.1 B; half of 255 is 127.
  ExpectColor(test::PixelAt(Drawn(list, 0, false), 8, 8), 76, 76, 76, 127);
  // The halving for the disabled draw must not stay in the list's own opacity, and the next
  // enabled draw must still find the picture in colour.
  EXPECT_EQ(list.Opacity(), 255);
  ExpectColor(test::PixelAt(Drawn(list, 0, true), 8, 8), 255, 0, 0, 255);

  // The Qt icon holds the two draws.
  const QIcon icon = list.Icon(0);
  ASSERT_FALSE(icon.isNull());
  ExpectColor(test::PixelAt(icon.pixmap(16, 16, QIcon::Normal).toImage(), 8, 8), 255, 0, 0, 255);
  ExpectColor(test::PixelAt(icon.pixmap(16, 16, QIcon::Disabled).toImage(), 8, 8), 76, 76, 76, 127);
  EXPECT_TRUE(list.Icon(1).isNull());
}

TEST(SVGImageList, ALowerOpacityActsWhenRenderingAndWhenDrawing) {
  TSVGImages store;
  Fill(store, {{"red", "#ff0000"}});
  TSVGImageList2 list;
  list.SetSource(&store);
  // Set after the source, when the list has already built its picture at full opacity, so that
  // picture has to be rendered again. In numbers: 128 * 128 / 255 = 64.25.
  list.SetOpacity(128);
  // 128/255 twice: about a quarter.
  EXPECT_NEAR(test::PixelAt(Drawn(list, 0, true), 8, 8).alpha(), 64, 3);
  EXPECT_FLOAT_EQ(store.Items().GetItem(0)->SVG().Opacity(), 1.0f);
}

TEST(SVGImageList, DrawsOnlyWhatTheCacheHolds) {
  TSVGImages store;
  Fill(store, {{"red", "#ff0000"}});
  TSVGImageList2 list;
  list.SetSource(&store);
  Fill(store, {{"green", "#00ff00"}});  // no rebuild
  // Count asks the store and ImageCount the cache, so the two differ until the list is rebuilt.
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.ImageCount(), 1);
  EXPECT_EQ(Drawn(list, 1, true).pixel(8, 8), 0u);
  TDeviceContext dc(16, 16);
  list.PaintTo(&dc, QStringLiteral("green"), 0, 0, 16, 16);
  EXPECT_EQ(dc.Pixel(8, 8), 0u);
  list.PaintTo(&dc, QStringLiteral("red"), 0, 0, 16, 16);
  EXPECT_NE(dc.Pixel(8, 8), 0u);
}

TEST(SVGImageList, RemoveDropsPictureAndIconTogetherOrNothing) {
  TSVGImages store;
  Fill(store, {{"red", "#ff0000"}, {"green", "#00ff00"}});
  TSVGImageList2 list;
  list.SetSource(&store);
  list.Remove("blue");
  EXPECT_EQ(list.ImageCount(), 2);
  list.Remove("red");
  EXPECT_EQ(list.ImageCount(), 1);
  EXPECT_EQ(store.Count(), 2) << "the store keeps the item";
  // Once red is gone, green moves up to position 0 of the pictures and of the icons, although the
  // store still has red there.
  ExpectColor(test::PixelAt(Drawn(list, 0, true), 8, 8), 0, 255, 0, 255);
  ExpectColor(test::PixelAt(list.Icon(0).pixmap(16, 16).toImage(), 8, 8), 0, 255, 0, 255);
  // Clear does not leave the cache empty while there is a store: it fills it again, so the removed
  // picture is back.
  list.Clear();
  EXPECT_EQ(list.ImageCount(), 2);
}

TEST(SVGImageList, AStoreDeletedFirstLeavesTheListWithoutSource) {
  // Qt deletes children in the order they were made: the store goes first.
  auto owner = std::make_unique<QObject>();
  auto* store = new TSVGImages(owner.get());
  Fill(*store, {{"red", "#ff0000"}});
  auto* list = new TSVGImageList2(owner.get());
  list->SetSource(store);
  store->Lists().Add()->SetImageList(list);
  // Deleting a child takes it out of its parent, so the reset below destroys the list alone and
  // not the store a second time.
  delete store;
  EXPECT_EQ(list->Source(), nullptr);
  EXPECT_EQ(list->Count(), 0);
  // With the source gone, both calls have nothing to read and must not reach for the deleted
  // store.
  list->Rebuild();
  list->Clear();
  EXPECT_EQ(list->ImageCount(), 0);
  owner.reset();

  // And the other way round: the store's entry for the list goes nil.
  TSVGImages keeper;
  Fill(keeper, {{"red", "#ff0000"}});
  {
    TSVGImageList2 shortLived;
    shortLived.SetSource(&keeper);
    keeper.Lists().Add()->SetImageList(&shortLived);
  }
  // Renaming announces a change to the lists in the store's entries; a pointer left from
  // shortLived would be used after its end here.
  keeper.Items().GetItem(0)->SetName("renamed");
  EXPECT_EQ(keeper.Lists().GetList(0), nullptr);
}

TEST(SVGImageList, AssignCopiesSizeOpacityAndStore) {
  TSVGImages store;
  Fill(store, {{"red", "#ff0000"}});
  TSVGImageList2 source;
  source.SetSize(32, 24);
  source.SetOpacity(200);
  source.SetSource(&store);
  TSVGImageList2 copy;
  copy.Assign(&source);
  EXPECT_EQ(copy.Width(), 32);
  EXPECT_EQ(copy.Height(), 24);
  EXPECT_EQ(copy.Opacity(), 200);
  EXPECT_EQ(copy.Source(), &store);
  // One picture shows that the copy built its own cache and did not just take over the settings.
  EXPECT_EQ(copy.ImageCount(), 1);
  EXPECT_THROW(copy.Assign(&store), EConvertError);
}

TEST(SVGImageList, APushButtonDrawsItsItem) {
  TSVGImages store;
  Fill(store, {{"red", "#ff0000"}});
  TSVGImageList2 list;
  list.SetSource(&store);
  TGPButton button;
  button.SetImages(&list);
  button.SetImageIndex(0);
  ASSERT_NE(button.Image(), nullptr);
  EXPECT_EQ(button.Image()->GetWidth(), 16u);
  // Index 1 is past the only item; the button must drop the old image, not keep showing it.
  button.SetImageIndex(1);
  EXPECT_EQ(button.Image(), nullptr);
}

}  // namespace
}  // namespace mevane
