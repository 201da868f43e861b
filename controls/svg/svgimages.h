#pragma once
// TSVGImages: the program's icon store, a list of named SVG documents that
// it owns. Its stored form ("Images", see svgimagesstream.h) is written by
// ImagesData and read by ReadImages, which appends. The image lists named in
// Lists are told to rebuild when the items change, through the small
// interface ISVGImagesClient that they implement; the store neither owns
// them nor keeps them alive (an entry whose list was deleted holds nil).
//
// Busy is set while Add, Clear, Assign and ReadImages run: the lists do not
// rebuild then, and none is told to rebuild by them, so a list shows the
// items as of its last rebuild.
//
// Main thread only.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/classes.h"
#include "svg/elements/svgdocument.h"

namespace mevane {

class TSVGCollectionItems2;

// What the store needs of an image list named in its Lists.
class ISVGImagesClient {
 public:
  // The store's items have changed: render them anew (a list does nothing
  // while the store is Busy).
  virtual void Rebuild() = 0;
  // The object whose deletion takes the list out of the store's Lists.
  virtual QObject* ImageListObject() = 0;

 protected:
  ~ISVGImagesClient() = default;
};

// Index: the changed item's position, or -1 for the whole collection.
using TSVGImageListEvent = std::function<void(TObject* Sender, int Index)>;

class TSVGCollectionItem2 : public TPersistent {
 public:
  // A new item with an empty document, appended to Collection.
  explicit TSVGCollectionItem2(TSVGCollectionItems2* Collection);
  ~TSVGCollectionItem2() override;

  // The item's position in its collection, kept as items come and go.
  int Index() const { return FCollection ? FIndex : -1; }
  QString Name() const { return FName; }
  // Stores the name and tells the collection, also when it is unchanged.
  void SetName(const QString& Value);
  TSVGDocument& SVG() const { return *FSVG; }
  // Loads the item's own document from Value's source text (Value is not
  // kept), then tells the collection.
  void SetSVG(const TSVGDocument& Value);

 protected:
  // Into another item: the name (without notice) and the document's text.
  void AssignTo(TPersistent* Dest) const override;

 private:
  friend class TSVGCollectionItems2;
  TSVGCollectionItems2* FCollection;
  int FIndex = -1;
  QString FName;
  std::unique_ptr<TSVGDocument> FSVG;
};

// Loads Doc from Text; an empty text leaves an empty document.
void LoadDocumentText(TSVGDocument& Doc, const QByteArray& Text);

class TSVGCollectionItems2 : public TPersistent {
 public:
  explicit TSVGCollectionItems2(TPersistent* AOwner);
  ~TSVGCollectionItems2() override;

  TSVGCollectionItem2* Add();
  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises EListError "List index out of bounds (%d)" outside 0..Count - 1.
  TSVGCollectionItem2* GetItem(int Index) const;
  void SetItem(int Index, const TSVGCollectionItem2* Value);
  void Delete(int Index);
  void Clear();
  // Changes between the two are announced once, as a change of the whole.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  // From another item collection: within one update, clear and copy every
  // item (name and document); anything else is the assignment error.
  void Assign(const TPersistent* Source) override;
  TPersistent* GetOwner() const { return FOwner; }

  TSVGImageListEvent OnListChange;

 protected:
  // Fires OnListChange with Item's index, or -1 without an item.
  virtual void Update(TSVGCollectionItem2* Item);

 private:
  friend class TSVGCollectionItem2;
  void Changed(TSVGCollectionItem2* Item);

  TPersistent* FOwner;
  std::vector<std::unique_ptr<TSVGCollectionItem2>> FItems;
  int FUpdateCount = 0;
};

class TSVGImageLists;

class TSVGImageListItem : public TPersistent {
 public:
  explicit TSVGImageListItem(TSVGImageLists* Collection) : FCollection(Collection) {}
  // The list; nil when none is set or it has been deleted.
  ISVGImagesClient* ImageList() const;
  void SetImageList(ISVGImagesClient* Value);
  void Assign(const TPersistent* Source) override;

 private:
  friend class TSVGImageLists;
  TSVGImageLists* FCollection;
  QPointer<QObject> FList;
  ISVGImagesClient* FListPtr = nullptr;
};

class TSVGImageLists : public TPersistent {
 public:
  explicit TSVGImageLists(TPersistent* AOwner) : FOwner(AOwner) {}

  TSVGImageListItem* Add();
  int Count() const { return static_cast<int>(FItems.size()); }
  // Raise EListError outside 0..Count - 1.
  TSVGImageListItem* GetItem(int Index) const;
  ISVGImagesClient* GetList(int Index) const { return GetItem(Index)->ImageList(); }
  void SetList(int Index, ISVGImagesClient* Value) { GetItem(Index)->SetImageList(Value); }
  void Delete(int Index);
  void Clear();
  // Copies the entries of another list collection.
  void Assign(const TPersistent* Source) override;
  TPersistent* GetOwner() const { return FOwner; }

  TSVGImageListEvent OnListChange;

 protected:
  virtual void Update(TSVGImageListItem* Item);

 private:
  friend class TSVGImageListItem;
  TPersistent* FOwner;
  std::vector<std::unique_ptr<TSVGImageListItem>> FItems;
};

class TSVGImages : public QObject, public TPersistent {
  Q_OBJECT

 public:
  explicit TSVGImages(QObject* AOwner = nullptr);
  ~TSVGImages() override;

  bool Busy() const { return FUpdating; }
  TSVGCollectionItems2& Items() const { return *FImages; }
  TSVGImageLists& Lists() const { return *FLists; }
  void SetLists(const TSVGImageLists& Value) { FLists->Assign(&Value); }
  int Count() const { return FImages->Count(); }

  // Appends an item with SVG's text and Name; answers its index. No list is
  // told to rebuild.
  int Add(const TSVGDocument& SVG, const QString& Name);
  // Removes all items; no list is told to rebuild.
  void Clear();
  // From an item collection: its copy replaces the items. Anything else is
  // the assignment error "Cannot assign a %s to a %s".
  void Assign(const TPersistent* Source) override;

  // The stored form of the items.
  QByteArray ImagesData() const;
  // Appends the items of a stored form. Damaged data raises EReadError, a
  // damaged text the SVG engine's error; the items read before stay.
  void ReadImages(const QByteArray& Stored);

 private:
  class TBusy;
  void ItemsChanged(int Index);
  void ListsChanged(int Index);

  bool FUpdating = false;
  bool FDestroying = false;
  std::unique_ptr<TSVGCollectionItems2> FImages;
  std::unique_ptr<TSVGImageLists> FLists;
};

}  // namespace mevane
