/*
 * Keeps a store's named SVG documents and passes their changes on to the image lists that draw
 * them. An item edit goes through the item collection's Changed, which is mute inside an update,
 * then through Update and OnListChange to ItemsChanged, which calls Rebuild on the listed clients.
 * Setting one entry of Lists takes a parallel path and rebuilds that client alone. The store's
 * bulk operations set Busy around these notices; the calls still arrive, and a client is expected
 * to ignore them while Busy is set.
 */
#include "controls/svg/svgimages.h"

#include <QBuffer>

#include "controls/svg/svgimagesstream.h"

namespace mevane {

void LoadDocumentText(TSVGDocument& Doc, const QByteArray& Text) {
  if (Text.isEmpty()) {
    Doc.Clear();
    // Item copies and ImagesData read Source, so it is emptied too; ReadImages reuses one
    // document, and an empty text must not pass on the text of the item before it.
    Doc.Source.setData(QByteArray());
    return;
  }
  QBuffer stream;
  stream.setData(Text);
  stream.open(QIODevice::ReadOnly);
  Doc.LoadFromStream(stream);
}

// ---- TSVGCollectionItem2 -----------------------------------------------------

TSVGCollectionItem2::TSVGCollectionItem2(TSVGCollectionItems2* Collection)
    : FCollection(Collection), FSVG(std::make_unique<TSVGDocument>(nullptr)) {}

TSVGCollectionItem2::~TSVGCollectionItem2() = default;

void TSVGCollectionItem2::SetName(const QString& Value) {
  FName = Value;
  if (FCollection) FCollection->Changed(this);
}

void TSVGCollectionItem2::SetSVG(const TSVGDocument& Value) {
  LoadDocumentText(*FSVG, Value.Source.data());
  if (FCollection) FCollection->Changed(this);
}

void TSVGCollectionItem2::AssignTo(TPersistent* Dest) const {
  // Writes the target's fields directly instead of calling its setters, so copying an item sends
  // no notice of its own; a collection-wide copy is announced by the EndUpdate that closes it.
  if (auto* item = dynamic_cast<TSVGCollectionItem2*>(Dest)) {
    item->FName = FName;
    LoadDocumentText(*item->FSVG, FSVG->Source.data());
    return;
  }
  TPersistent::AssignTo(Dest);
}

// ---- TSVGCollectionItems2 ----------------------------------------------------

TSVGCollectionItems2::TSVGCollectionItems2(TPersistent* AOwner) : FOwner(AOwner) {}

TSVGCollectionItems2::~TSVGCollectionItems2() {
  // Going away is no change anybody is told of.
  OnListChange = nullptr;
}

TSVGCollectionItem2* TSVGCollectionItems2::Add() {
  FItems.push_back(std::make_unique<TSVGCollectionItem2>(this));
  TSVGCollectionItem2* item = FItems.back().get();
  item->FIndex = Count() - 1;
  Changed(nullptr);
  return item;
}

TSVGCollectionItem2* TSVGCollectionItems2::GetItem(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError::IndexOutOfBounds(Index);
  return FItems[static_cast<std::size_t>(Index)].get();
}

void TSVGCollectionItems2::SetItem(int Index, const TSVGCollectionItem2* Value) { GetItem(Index)->Assign(Value); }

void TSVGCollectionItems2::Delete(int Index) {
  GetItem(Index);
  FItems.erase(FItems.begin() + Index);
  // Later items move down one place: after deleting index 1 of four, the old 2 and 3 become 1 and
  // 2.
  for (int i = Index; i < Count(); ++i) FItems[static_cast<std::size_t>(i)]->FIndex = i;
  Changed(nullptr);
}

void TSVGCollectionItems2::Clear() {
  if (FItems.empty()) return;
  FItems.clear();
  Changed(nullptr);
}

void TSVGCollectionItems2::EndUpdate() {
  // The call that brings the count to zero announces, even if nothing changed; an EndUpdate
  // without a matching BeginUpdate does nothing, so the count cannot go below zero.
  if (FUpdateCount > 0 && --FUpdateCount == 0) Changed(nullptr);
}

void TSVGCollectionItems2::Changed(TSVGCollectionItem2* Item) {
  if (FUpdateCount == 0) Update(Item);
}

void TSVGCollectionItems2::Update(TSVGCollectionItem2* Item) {
  if (OnListChange) OnListChange(this, Item ? Item->Index() : -1);
}

void TSVGCollectionItems2::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TSVGCollectionItems2*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  if (source == this) return;
  BeginUpdate();
  try {
    Clear();
    for (const std::unique_ptr<TSVGCollectionItem2>& item : source->FItems) Add()->Assign(item.get());
  } catch (...) {
    // Without this the count would stay raised and later changes would go unannounced; the items
    // copied before the failure stay.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// ---- TSVGImageListItem / TSVGImageLists --------------------------------------

ISVGImagesClient* TSVGImageListItem::ImageList() const { return FList ? FListPtr : nullptr; }

void TSVGImageListItem::SetImageList(ISVGImagesClient* Value) {
  // Compared through ImageList() and not FListPtr: once the old list is deleted that answers nil,
  // so a new list at the same address still counts as a change.
  if (Value == ImageList()) return;
  FListPtr = Value;
  // FListPtr is what gets called, while FList tells whether its object still lives; the two must
  // be set together.
  FList = Value ? Value->ImageListObject() : nullptr;
  if (FCollection) FCollection->Update(this);
}

void TSVGImageListItem::Assign(const TPersistent* Source) {
  if (const auto* item = dynamic_cast<const TSVGImageListItem*>(Source)) {
    SetImageList(item->ImageList());
    return;
  }
  TPersistent::Assign(Source);
}

TSVGImageListItem* TSVGImageLists::Add() {
  FItems.push_back(std::make_unique<TSVGImageListItem>(this));
  Update(nullptr);
  return FItems.back().get();
}

TSVGImageListItem* TSVGImageLists::GetItem(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError::IndexOutOfBounds(Index);
  return FItems[static_cast<std::size_t>(Index)].get();
}

void TSVGImageLists::Delete(int Index) {
  GetItem(Index);
  FItems.erase(FItems.begin() + Index);
  Update(nullptr);
}

void TSVGImageLists::Clear() {
  if (FItems.empty()) return;
  FItems.clear();
  Update(nullptr);
}

void TSVGImageLists::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TSVGImageLists*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  if (source == this) return;
  FItems.clear();
  for (const std::unique_ptr<TSVGImageListItem>& item : source->FItems) {
    // Filled in directly, because SetImageList would send a notice per entry; an entry whose list
    // is gone is copied as nil.
    FItems.push_back(std::make_unique<TSVGImageListItem>(this));
    FItems.back()->FListPtr = item->ImageList();
    FItems.back()->FList = item->FList;
  }
  Update(nullptr);
}

void TSVGImageLists::Update(TSVGImageListItem* Item) {
  if (!OnListChange) return;
  // Stays -1 for a nil Item, which ListsChanged passes over: adding or removing entries rebuilds
  // no list.
  int index = -1;
  for (int i = 0; Item && i < Count(); ++i)
    if (FItems[static_cast<std::size_t>(i)].get() == Item) index = i;
  OnListChange(this, index);
}

// ---- TSVGImages ----------------------------------------------------------------

// Sets Busy for its lifetime and restores the previous value, also when
// the work fails.
class TSVGImages::TBusy {
 public:
  explicit TBusy(TSVGImages& Store) : FStore(Store), FPrevious(Store.FUpdating) { Store.FUpdating = true; }
  ~TBusy() { FStore.FUpdating = FPrevious; }
  TBusy(const TBusy&) = delete;
  TBusy& operator=(const TBusy&) = delete;

 private:
  TSVGImages& FStore;
  // Needed for nesting: ReadImages holds Busy while it calls Add, and Add's own TBusy must put
  // back true, not false.
  bool FPrevious;
};

TSVGImages::TSVGImages(QObject* AOwner)
    : QObject(AOwner),
      FImages(std::make_unique<TSVGCollectionItems2>(this)),
      FLists(std::make_unique<TSVGImageLists>(this)) {
  FImages->OnListChange = [this](TObject*, int Index) { ItemsChanged(Index); };
  FLists->OnListChange = [this](TObject*, int Index) { ListsChanged(Index); };
}

TSVGImages::~TSVGImages() {
  FDestroying = true;
  // The handlers capture this, and ItemsChanged walks FLists, so both are unhooked before either
  // collection is freed.
  FImages->OnListChange = nullptr;
  FLists->OnListChange = nullptr;
  FImages.reset();
  FLists.reset();
}

int TSVGImages::Add(const TSVGDocument& SVG, const QString& Name) {
  const TBusy busy(*this);
  TSVGCollectionItem2* item = FImages->Add();
  try {
    item->SetSVG(SVG);
  } catch (...) {
    // A text that does not load adds no item.
    FImages->Delete(FImages->Count() - 1);
    throw;
  }
  item->SetName(Name);
  return FImages->Count() - 1;
}

void TSVGImages::Clear() {
  const TBusy busy(*this);
  FImages->Clear();
}

void TSVGImages::Assign(const TPersistent* Source) {
  const auto* items = dynamic_cast<const TSVGCollectionItems2*>(Source);
  if (!items) {
    TPersistent::Assign(Source);
    return;
  }
  FUpdating = true;
  try {
    FImages->Assign(items);
  } catch (...) {
    FUpdating = false;
    throw;
  }
  FUpdating = false;
}

QByteArray TSVGImages::ImagesData() const {
  std::vector<TSVGImagesStreamItem> items;
  items.reserve(static_cast<std::size_t>(Count()));
  for (int i = 0; i < Count(); ++i) {
    const TSVGCollectionItem2* item = FImages->GetItem(i);
    items.push_back({item->Name(), item->SVG().Source.data()});
  }
  return WriteSVGImagesStream(items);
}

void TSVGImages::ReadImages(const QByteArray& Stored) {
  const TBusy busy(*this);
  // Inflated whole before the first Add, so a fault in the compression adds no items, while a
  // fault in the third item leaves the first two in place.
  const QByteArray payload = InflateSVGImagesStream(Stored);
  TSVGDocument scratch(nullptr);
  DecodeSVGImagesPayload(payload, [&](TSVGImagesStreamItem&& Item) {
    // A text that does not parse throws here, before Add; Add then loads the same text again into
    // the new item's own document.
    LoadDocumentText(scratch, Item.Source);
    Add(scratch, Item.Name);
  });
}

// The index is ignored, as a client has one Rebuild for its whole content; GetList answers nil for
// a deleted list.
void TSVGImages::ItemsChanged(int) {
  if (FDestroying) return;
  for (int i = 0; i < FLists->Count(); ++i)
    if (ISVGImagesClient* list = FLists->GetList(i)) list->Rebuild();
}

void TSVGImages::ListsChanged(int Index) {
  if (FDestroying || Index < 0 || Index >= FLists->Count()) return;
  if (ISVGImagesClient* list = FLists->GetList(Index)) list->Rebuild();
}

}  // namespace mevane
