// The icon store: adding, clearing and assigning items, reading and writing
// its stored form, and which changes make its image lists rebuild.
#include <gtest/gtest.h>

#include "controls/svg/svgimagelist.h"
#include "controls/svg/svgimages.h"
#include "controls/svg/svgimagesstream.h"
#include "svgtestutil.h"

namespace mevane {
namespace {

using test::Fill;

QStringList Names(const TSVGImages& Store) {
  QStringList names;
  for (int i = 0; i < Store.Count(); ++i) names << Store.Items().GetItem(i)->Name();
  return names;
}

TEST(SVGImages, AddKeepsTheTextAndAnswersTheIndex) {
  TSVGImages store;
  TSVGDocument doc(nullptr);
  test::LoadText(doc, test::SquareSVG("#ff0000"));
  EXPECT_EQ(store.Add(doc, "add"), 0);
  EXPECT_EQ(store.Add(doc, "remove"), 1);
  EXPECT_FALSE(store.Busy());
  EXPECT_EQ(Names(store), (QStringList{"add", "remove"}));
  EXPECT_EQ(store.Items().GetItem(1)->SVG().Source.data(), doc.Source.data());
  EXPECT_THROW(store.Items().GetItem(2), EListError);
}

// An item knows its position as items come and go, and its changes are
// announced with it.
TEST(SVGImages, ItemsKeepTheirIndexThroughDeletes) {
  TSVGImages store;
  Fill(store, {{"a", "#ff0000"}, {"b", "#00ff00"}, {"c", "#0000ff"}, {"d", "#000000"}});
  TSVGCollectionItem2* c = store.Items().GetItem(2);
  TSVGCollectionItem2* d = store.Items().GetItem(3);
  // Taking out b moves c from 2 to 1 and d from 3 to 2. The pointers fetched before stay good, as
  // the other items are not made anew.
  store.Items().Delete(1);
  EXPECT_EQ(store.Items().GetItem(0)->Index(), 0);
  EXPECT_EQ(c->Index(), 1);
  EXPECT_EQ(d->Index(), 2);
  std::vector<int> announced;
  // Set only after the fill and the delete, so their announcements are not recorded.
  store.Items().OnListChange = [&announced](TObject*, int Index) { announced.push_back(Index); };
  d->SetName("d2");
  // One statement, two announcements: the add as -1, and then the naming under the new item's
  // index, 3.
  store.Items().Add()->SetName("e");
  EXPECT_EQ(announced, (std::vector<int>{2, -1, 3}));
}

TEST(SVGImages, WriteReadWriteIsIdenticalAndReadingAppends) {
  TSVGImages store;
  Fill(store, {{"add", "#ff0000"}, {"stop", "#00ff00"}, {"tag", "#0000ff"}});
  const QByteArray stored = store.ImagesData();

  TSVGImages copy;
  copy.ReadImages(stored);
  EXPECT_FALSE(copy.Busy());
  EXPECT_EQ(Names(copy), Names(store));
  for (int i = 0; i < store.Count(); ++i)
    EXPECT_EQ(copy.Items().GetItem(i)->SVG().Source.data(), store.Items().GetItem(i)->SVG().Source.data());
  EXPECT_EQ(copy.ImagesData(), stored);

  // Reading does not replace: the three names come a second time, and equal names are allowed.
  copy.ReadImages(stored);
  EXPECT_EQ(Names(copy), (QStringList{"add", "stop", "tag", "add", "stop", "tag"}));

  TSVGImages empty;
  // An empty store still writes a value: a count of 0 in four bytes, compressed.
  EXPECT_EQ(InflateSVGImagesStream(empty.ImagesData()), QByteArray(4, '\0'));
}

TEST(SVGImages, ADamagedItemKeepsTheItemsBeforeIt) {
  const QByteArray stored =
      WriteSVGImagesStream({{"good", test::SquareSVG("#ff0000")}, {"bad", "<svg><unclosed"}, {"late", "<svg/>"}});
  TSVGImages store;
  // The stream itself is well formed, so the failure comes from the text of bad, after good was
  // added and before late is reached. The store must also leave its busy state on this way out.
  EXPECT_ANY_THROW(store.ReadImages(stored));
  EXPECT_FALSE(store.Busy());
  EXPECT_EQ(Names(store), QStringList{"good"});

  EXPECT_THROW(store.ReadImages(QByteArray("junk")), EReadError);
  EXPECT_FALSE(store.Busy());
  EXPECT_EQ(store.Count(), 1);
}

TEST(SVGImages, AssignCopiesAnItemCollectionAndRefusesOtherSources) {
  TSVGImages source;
  Fill(source, {{"a", "#ff0000"}, {"b", "#00ff00"}});
  TSVGImages store;
  Fill(store, {{"old", "#000000"}});
  // Assign replaces what was there, unlike ReadImages: old is gone afterwards.
  store.Assign(&source.Items());
  EXPECT_FALSE(store.Busy());
  EXPECT_EQ(Names(store), (QStringList{"a", "b"}));
  EXPECT_EQ(store.Items().GetItem(1)->SVG().Source.data(), source.Items().GetItem(1)->SVG().Source.data());
  try {
    // The collection inside the store is accepted above, the store itself is not.
    store.Assign(&source);
    FAIL() << "a store is no item collection";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a TSVGImages to a TSVGImages");
  }
}

TEST(SVGImages, ItemChangesRebuildTheListsButAddAndReadDoNot) {
  TSVGImages store;
  Fill(store, {{"a", "#ff0000"}});
  TSVGImageList2 list;
  list.SetSource(&store);
  ASSERT_EQ(list.ImageCount(), 1);

  store.Lists().Add()->SetImageList(&list);
  Fill(store, {{"b", "#00ff00"}});
  // The argument is built before the read starts, so two stored items are added to the same two:
  // four in all.
  store.ReadImages(store.ImagesData());
  EXPECT_EQ(store.Count(), 4);
  EXPECT_EQ(list.ImageCount(), 1) << "the list keeps its old images until it next rebuilds";

  // One rename renews the whole cache, not one picture: the count goes from 1 to 4.
  store.Items().GetItem(0)->SetName("renamed");
  EXPECT_EQ(list.ImageCount(), 4);

  // A list entry whose list was deleted holds nil and is skipped.
  {
    TSVGImageList2 gone;
    store.Lists().Add()->SetImageList(&gone);
  }
  EXPECT_EQ(store.Lists().GetList(1), nullptr);
  // The announcement of the delete has to get past the nil entry, and the live list goes from 4
  // pictures to 3.
  store.Items().Delete(0);
  EXPECT_EQ(list.ImageCount(), 3);
}

}  // namespace
}  // namespace mevane
