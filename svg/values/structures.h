#pragma once
// General containers of the SVG engine: a binary heap of wrapper elements
// ordered by an integer priority, an ordered object list with a FIFO queue,
// and a priority list that keeps one ordered list per priority and reads its
// items by a running index in priority order.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/classes.h"

namespace mevane {

enum THeapOrder : std::uint8_t { hpIncreasing, hpDecreasing };

// One heap slot: a payload (not owned) and its current position in the heap.
class THeapElement : public TPersistent {
 public:
  explicit THeapElement(TObject* Item = nullptr) : FItem(Item) {}

  TObject* Item() const { return FItem; }
  void SetItem(TObject* Value) { FItem = Value; }
  int Index() const { return FIndex; }

  void Assign(const TPersistent* Source) override;
  // A new element of the same class for Item (the virtual constructor).
  virtual std::unique_ptr<THeapElement> Create(TObject* Item) const;
  std::unique_ptr<THeapElement> Clone() const;
  virtual void Clear();

 protected:
  friend class TCustomHeap;
  friend class TIntHeap;
  TObject* FItem = nullptr;
  int FIndex = 0;
};

class TIntHeapElement : public THeapElement {
 public:
  static constexpr int DefaultPriority = -2147483647;

  explicit TIntHeapElement(TObject* Item = nullptr) : THeapElement(Item) {}
  TIntHeapElement(TObject* Item, int Priority) : THeapElement(Item), FPriority(Priority) {}

  int Priority() const { return FPriority; }
  void SetPriority(int Value) { FPriority = Value; }

  void Assign(const TPersistent* Source) override;
  std::unique_ptr<THeapElement> Create(TObject* Item) const override;
  void Clear() override;

 private:
  int FPriority = DefaultPriority;
};

// Creates the heap's elements (the class-reference type of the elements).
using THeapElementClass = std::function<std::unique_ptr<THeapElement>(TObject* Item)>;

// A heap in array form: the children of i are 2i + 1 and 2i + 2; no element
// is better than its parent; every element's Index is its position.
class TCustomHeap : public TPersistent {
 public:
  TCustomHeap();
  explicit TCustomHeap(THeapElementClass ElementClass);

  int Count() const { return GetCount(); }
  virtual int GetCount() const { return ElementCount(); }
  THeapElement* GetElement(int Index) const;
  virtual TObject* GetItem(int Index) const;

  THeapOrder Order() const { return FOrder; }
  virtual void SetOrder(THeapOrder Value);

  virtual THeapElement* SiftUp(int Index) = 0;
  virtual THeapElement* SiftDown(int Index) = 0;
  virtual THeapElement* Add(TObject* Item);
  virtual int IndexOf(TObject* Item) const = 0;
  int IndexOf(THeapElement* Element) const;
  virtual void Clear();
  virtual TObject* Delete(int Index) = 0;
  TObject* Delete(THeapElement* Element);
  virtual int ModifyPriority(THeapElement* Element) = 0;

  void Assign(const TPersistent* Source) override;

 protected:
  // The number of elements, whatever GetCount counts in a descendant.
  int ElementCount() const { return static_cast<int>(FHeap.size()); }
  void CheckIndex(int Index) const;
  void Swap(int A, int B);
  void Append(std::unique_ptr<THeapElement> Element);

  THeapOrder FOrder = hpIncreasing;
  std::vector<std::unique_ptr<THeapElement>> FHeap;
  THeapElementClass FElementClass;
};

class TIntHeap : public TCustomHeap {
 public:
  TIntHeap();

  using TCustomHeap::Add;
  using TCustomHeap::Delete;
  using TCustomHeap::IndexOf;
  using TCustomHeap::ModifyPriority;

  TIntHeapElement* GetElement(int Index) const;

  THeapElement* SiftUp(int Index) override;
  THeapElement* SiftDown(int Index) override;
  virtual TIntHeapElement* Add(TObject* Item, int Priority);
  int IndexOf(TObject* Item) const override;
  int IndexOf(TObject* Item, int Priority) const;
  int IndexOf(int Priority) const;
  TObject* Delete(int Index) override;
  int ModifyPriority(THeapElement* Element) override;
  virtual int ModifyPriority(THeapElement* Element, int NewPriority);
  void SetOrder(THeapOrder Value) override;

 protected:
  bool Better(int A, int B) const;
  int Resift(int Index);
  int Search(int Index, TObject* Item, bool MatchItem, int Priority) const;
};

// An ordered list of objects (not owned); descendants decide what Pop, Push
// and Top take.
class TObjectOrderedList : public TObject {
 public:
  TObjectOrderedList() = default;
  TObjectOrderedList(const TObjectOrderedList&) = delete;
  TObjectOrderedList& operator=(const TObjectOrderedList&) = delete;

  virtual void Assign(const TObject* Source);
  // A new empty list of the same class (the virtual constructor).
  virtual std::unique_ptr<TObjectOrderedList> Create() const = 0;
  std::unique_ptr<TObjectOrderedList> Clone() const;
  virtual TObject* Pop() = 0;
  virtual int Push(TObject* Value) = 0;
  virtual TObject* Top() const = 0;

  bool Empty() const { return FItems.empty(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  TObject* Items(int Index) const;
  void Delete(int Index);
  void Clear() { FItems.clear(); }

 protected:
  std::vector<TObject*> FItems;
};

using TObjectOrderedListClass = std::function<std::unique_ptr<TObjectOrderedList>()>;

class TObjectQueue : public TObjectOrderedList {
 public:
  std::unique_ptr<TObjectOrderedList> Create() const override;
  TObject* Pop() override;
  int Push(TObject* Value) override;
  TObject* Top() const override;
};

// Items grouped in one ordered list per priority; Items(0) .. Items(Count-1)
// run from the best priority to the worst and, within one priority, from the
// most recently added item to the first added.
class TPriorityList : public TIntHeap {
 public:
  explicit TPriorityList(TObjectOrderedListClass OrderedListClass);
  ~TPriorityList() override;
  TPriorityList(const TPriorityList&) = delete;
  TPriorityList& operator=(const TPriorityList&) = delete;

  bool FreeIfNoPop() const { return FFreeIfNoPop; }
  void SetFreeIfNoPop(bool Value) { FFreeIfNoPop = Value; }

  // An item added without a priority gets the lowest one.
  THeapElement* Add(TObject* Item) override { return Add(Item, TIntHeapElement::DefaultPriority); }
  TIntHeapElement* Add(TObject* Item, int Priority) override;
  int GetCount() const override { return FCount; }
  TObject* GetItem(int Index) const override;
  TObject* Delete(int Index) override;
  void Clear() override;
  void Assign(const TPersistent* Source) override;

 private:
  TObjectOrderedList* ListOf(int Position) const;
  // Finds item Index: sets the cached list and position in it.
  TObject* Locate(int Index) const;
  void FreeList(TObjectOrderedList* List);
  static void FreeItem(TObject* Item);

  TObjectOrderedListClass FOrderedListClass;
  int FCount = 0;
  mutable int FLastIndex = -1;
  mutable TObjectOrderedList* FLastList = nullptr;
  mutable int FLastListIndex = -1;
  bool FFreeIfNoPop = false;
  // The per-priority lists; each heap element's Item points to one of them.
  std::vector<std::unique_ptr<TObjectOrderedList>> FLists;
};

}  // namespace mevane
