/*
 * Implements an array-based binary heap of small wrapper elements ordered by integer priority, and
 * on top of it a list that groups objects by priority. Adding appends an element and sifts it up;
 * deleting swaps the last element into the gap and sifts that one to its place. Both move elements
 * through Swap, which keeps each stored index equal to the array position, so an element pointer
 * leads to its slot without a search. In TPriorityList the heap elements point to ordered lists
 * owned by the list object, and the heap changes only when a priority gains its first item or
 * loses its last.
 */
#include "svg/values/structures.h"

#include <algorithm>
#include <utility>

namespace mevane {

// --- THeapElement ---------------------------------------------------------

void THeapElement::Assign(const TPersistent* Source) {
  // Copies the payload pointer, not the object behind it, so source and copy share one payload.
  if (const auto* source = dynamic_cast<const THeapElement*>(Source)) {
    FItem = source->FItem;
    FIndex = source->FIndex;
    return;
  }
  TPersistent::Assign(Source);
}

std::unique_ptr<THeapElement> THeapElement::Create(TObject* Item) const { return std::make_unique<THeapElement>(Item); }

std::unique_ptr<THeapElement> THeapElement::Clone() const {
  // Create is virtual, so the copy has the class of this element; Assign then adds what Create
  // does not take, such as the index and the priority.
  auto copy = Create(FItem);
  copy->Assign(this);
  return copy;
}

// FIndex is left alone, because the element may still occupy its slot in a heap.
void THeapElement::Clear() { FItem = nullptr; }

void TIntHeapElement::Assign(const TPersistent* Source) {
  // A source without a priority leaves FPriority as it is; payload and index are still copied by
  // the base.
  if (const auto* source = dynamic_cast<const TIntHeapElement*>(Source)) FPriority = source->FPriority;
  THeapElement::Assign(Source);
}

std::unique_ptr<THeapElement> TIntHeapElement::Create(TObject* Item) const {
  return std::make_unique<TIntHeapElement>(Item);
}

void TIntHeapElement::Clear() {
  THeapElement::Clear();
  FPriority = DefaultPriority;
}

// --- TCustomHeap -----------------------------------------------------------

TCustomHeap::TCustomHeap() : TCustomHeap([](TObject* item) { return std::make_unique<THeapElement>(item); }) {}

TCustomHeap::TCustomHeap(THeapElementClass ElementClass) : FElementClass(std::move(ElementClass)) {}

void TCustomHeap::CheckIndex(int Index) const {
  // Checks against ElementCount, not Count: in TPriorityList Count gives the number of items,
  // which can exceed the number of heap slots.
  if (Index < 0 || Index >= ElementCount()) throw EListError::IndexOutOfBounds(Index);
}

THeapElement* TCustomHeap::GetElement(int Index) const {
  CheckIndex(Index);
  return FHeap[static_cast<std::size_t>(Index)].get();
}

TObject* TCustomHeap::GetItem(int Index) const { return GetElement(Index)->FItem; }

// Only stores the order. A descendant that sorts by it has to rebuild the heap, as TIntHeap does.
void TCustomHeap::SetOrder(THeapOrder Value) { FOrder = Value; }

// Exchanges the owning pointers, not the elements, so element pointers held by callers stay valid
// while the heap is rearranged. Both positions must exist; they are not checked here.
void TCustomHeap::Swap(int A, int B) {
  std::swap(FHeap[static_cast<std::size_t>(A)], FHeap[static_cast<std::size_t>(B)]);
  FHeap[static_cast<std::size_t>(A)]->FIndex = A;
  FHeap[static_cast<std::size_t>(B)]->FIndex = B;
}

void TCustomHeap::Append(std::unique_ptr<THeapElement> Element) {
  // Before the push the count equals the position the element is about to get. The heap order is
  // not restored here; the caller sifts up afterwards.
  Element->FIndex = ElementCount();
  FHeap.push_back(std::move(Element));
}

THeapElement* TCustomHeap::Add(TObject* Item) {
  Append(FElementClass(Item));
  // A single element has no parent and is already a heap. From two on, the new last element climbs
  // from position count - 1.
  if (ElementCount() >= 2) return SiftUp(ElementCount() - 1);
  return FHeap.back().get();
}

// Reads the stored index without looking into the array. Null gives -1, which CheckIndex refuses.
int TCustomHeap::IndexOf(THeapElement* Element) const { return Element ? Element->FIndex : -1; }

void TCustomHeap::Clear() { FHeap.clear(); }

TObject* TCustomHeap::Delete(THeapElement* Element) { return Delete(IndexOf(Element)); }

void TCustomHeap::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TCustomHeap*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // Without this test Clear would destroy the elements that are about to be copied.
  if (source == this) return;
  Clear();
  FOrder = source->FOrder;
  // Clones go in at the same positions and carry their index along, so the heap order of the
  // source holds without any sifting.
  for (const auto& element : source->FHeap) FHeap.push_back(element->Clone());
}

// --- TIntHeap ----------------------------------------------------------------

TIntHeap::TIntHeap() : TCustomHeap([](TObject* item) { return std::make_unique<TIntHeapElement>(item); }) {}

TIntHeapElement* TIntHeap::GetElement(int Index) const {
  // The cast relies on the elements being TIntHeapElement, which is what the factory set in the
  // constructor creates.
  return static_cast<TIntHeapElement*>(TCustomHeap::GetElement(Index));
}

bool TIntHeap::Better(int A, int B) const {
  const int a = static_cast<const TIntHeapElement&>(*FHeap[static_cast<std::size_t>(A)]).Priority();
  const int b = static_cast<const TIntHeapElement&>(*FHeap[static_cast<std::size_t>(B)]).Priority();
  // The comparison is strict, so equal priorities are not swapped and sifting stops at a tie. With
  // hpIncreasing 3 is better than 5, otherwise 5 is better than 3.
  return FOrder == hpIncreasing ? a < b : a > b;
}

// Moves one element towards the root until its parent is at least as good. With increasing order
// and 2, 5, 4 in the array, a 1 appended at position 3 swaps with the 5 at (3 - 1) / 2 = 1, then
// with the 2 at 0, leaving 1, 2, 4, 5.
THeapElement* TIntHeap::SiftUp(int Index) {
  CheckIndex(Index);
  while (Index > 0) {
    const int parent = (Index - 1) / 2;
    if (!Better(Index, parent)) break;
    Swap(Index, parent);
    Index = parent;
  }
  FHeap[static_cast<std::size_t>(Index)]->FIndex = Index;
  return FHeap[static_cast<std::size_t>(Index)].get();
}

THeapElement* TIntHeap::SiftDown(int Index) {
  CheckIndex(Index);
  int child = 2 * Index + 1;
  while (child < ElementCount()) {
    // Takes the better child, so that after the swap it is no worse than its sibling. The bound
    // covers a parent with a left child only: with four elements position 1 has child 3 but no
    // child 4.
    if (child + 1 < ElementCount() && Better(child + 1, child)) ++child;
    if (!Better(child, Index)) break;
    Swap(child, Index);
    Index = child;
    child = 2 * Index + 1;
  }
  FHeap[static_cast<std::size_t>(Index)]->FIndex = Index;
  return FHeap[static_cast<std::size_t>(Index)].get();
}

// Repairs the heap around one element that may be out of place in either direction. Deletion needs
// the upward case too: in 1, 10, 2, 11, 12, 3 removing the 11 puts the 3 below the 10, so it must
// rise.
int TIntHeap::Resift(int Index) {
  if (Index > 0 && Better(Index, (Index - 1) / 2)) return SiftUp(Index)->FIndex;
  return SiftDown(Index)->FIndex;
}

TIntHeapElement* TIntHeap::Add(TObject* Item, int Priority) {
  auto element = FElementClass(Item);
  // The element class of an integer heap makes integer elements; a foreign
  // factory is refused rather than cast blindly.
  auto* typed = dynamic_cast<TIntHeapElement*>(element.get());
  if (!typed) throw EConvertError("The heap's element class has no priority");
  // The priority has to be set before the element is sifted, as SiftUp compares it. The typed
  // pointer stays usable after the move, which transfers ownership but not the object.
  typed->SetPriority(Priority);
  Append(std::move(element));
  if (ElementCount() >= 2) return static_cast<TIntHeapElement*>(SiftUp(ElementCount() - 1));
  return typed;
}

// Linear scan by payload pointer, returning the first match in array order. In TPriorityList the
// payloads are the lists, so this finds a list's element, not an item's.
int TIntHeap::IndexOf(TObject* Item) const {
  for (int i = 0; i < ElementCount(); ++i)
    if (FHeap[static_cast<std::size_t>(i)]->FItem == Item) return i;
  return -1;
}

// Pre-order search that prunes every subtree whose root already lies beyond
// Priority in the heap's order.
int TIntHeap::Search(int Index, TObject* Item, bool MatchItem, int Priority) const {
  // The depth is that of the heap (log2 of the count), so recursion is safe.
  if (Index >= ElementCount()) return -1;
  const auto& element = static_cast<const TIntHeapElement&>(*FHeap[static_cast<std::size_t>(Index)]);
  if (element.Priority() == Priority && (!MatchItem || element.Item() == Item)) return Index;
  // Only a strictly worse priority ends the branch, since duplicates can sit below an equal one.
  // Looking for 5 in increasing order, a 7 stops the descent and a 3 does not.
  if (FOrder == hpIncreasing ? element.Priority() > Priority : element.Priority() < Priority) return -1;
  const int left = Search(2 * Index + 1, Item, MatchItem, Priority);
  if (left != -1) return left;
  return Search(2 * Index + 2, Item, MatchItem, Priority);
}

int TIntHeap::IndexOf(TObject* Item, int Priority) const { return Search(0, Item, true, Priority); }

int TIntHeap::IndexOf(int Priority) const { return Search(0, nullptr, false, Priority); }

// Removes the element but returns its payload undeleted.
TObject* TIntHeap::Delete(int Index) {
  CheckIndex(Index);
  TObject* item = FHeap[static_cast<std::size_t>(Index)]->FItem;
  const int last = ElementCount() - 1;
  // The last element needs no replacement, and after the pop its position would no longer exist
  // for Resift.
  if (Index == last) {
    FHeap.pop_back();
    return item;
  }
  Swap(Index, last);
  FHeap.pop_back();
  Resift(Index);
  return item;
}

// Call after the priority has been changed; returns the element's new position.
int TIntHeap::ModifyPriority(THeapElement* Element) {
  const int index = IndexOf(Element);
  CheckIndex(index);
  // An element of another heap can carry an index that is valid here too, so the pointer itself is
  // compared.
  if (FHeap[static_cast<std::size_t>(index)].get() != Element)
    throw EListError("The element does not belong to this heap");
  return Resift(index);
}

int TIntHeap::ModifyPriority(THeapElement* Element, int NewPriority) {
  auto* typed = dynamic_cast<TIntHeapElement*>(Element);
  if (!typed) throw EConvertError("The element has no priority");
  typed->SetPriority(NewPriority);
  return ModifyPriority(Element);
}

// Changing the order rebuilds the whole heap, so the heap property holds for
// every element afterwards, not only along the last element's path.
void TIntHeap::SetOrder(THeapOrder Value) {
  if (Value == FOrder) return;
  FOrder = Value;
  // Starts at the last position that has a child and works back to the root, so both subtrees are
  // heaps when SiftDown reaches their parent. Five elements start at 5 / 2 - 1 = 1; none or one
  // gives -1 and no pass.
  for (int i = ElementCount() / 2 - 1; i >= 0; --i) SiftDown(i);
}

// --- TObjectOrderedList, TObjectQueue ----------------------------------------

void TObjectOrderedList::Assign(const TObject* Source) {
  const auto* source = dynamic_cast<const TObjectOrderedList*>(Source);
  if (!source) TPersistent::AssignError(Source, this);
  if (source == this) return;
  FItems = source->FItems;
}

std::unique_ptr<TObjectOrderedList> TObjectOrderedList::Clone() const {
  // Create is virtual, so a queue is cloned as a queue. The objects in it are shared, not copied.
  auto copy = Create();
  copy->Assign(this);
  return copy;
}

TObject* TObjectOrderedList::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError::IndexOutOfBounds(Index);
  return FItems[static_cast<std::size_t>(Index)];
}

void TObjectOrderedList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw EListError::IndexOutOfBounds(Index);
  // Later items move down by one, so positions remembered from before no longer hold.
  FItems.erase(FItems.begin() + Index);
}

std::unique_ptr<TObjectOrderedList> TObjectQueue::Create() const { return std::make_unique<TObjectQueue>(); }

TObject* TObjectQueue::Pop() {
  // Top throws on an empty queue, so the erase below always has an element. Removing the front
  // shifts all the others.
  TObject* item = Top();
  FItems.erase(FItems.begin());
  return item;
}

int TObjectQueue::Push(TObject* Value) {
  FItems.push_back(Value);
  return Count() - 1;
}

TObject* TObjectQueue::Top() const {
  if (FItems.empty()) throw EListError("List is empty");
  return FItems.front();
}

// --- TPriorityList -------------------------------------------------------------

TPriorityList::TPriorityList(TObjectOrderedListClass OrderedListClass)
    : FOrderedListClass(std::move(OrderedListClass)) {}

// Deletes the remaining items if FFreeIfNoPop is set, which the base destructors would not do.
TPriorityList::~TPriorityList() { Clear(); }

TObjectOrderedList* TPriorityList::ListOf(int Position) const {
  return static_cast<TObjectOrderedList*>(FHeap[static_cast<std::size_t>(Position)]->Item());
}

void TPriorityList::FreeItem(TObject* Item) { std::default_delete<TObject>()(Item); }

void TPriorityList::FreeList(TObjectOrderedList* List) {
  // The cached pointer must go before the erase destroys the list it points to. The heap element
  // that refers to the list has to be removed by the caller beforehand.
  if (FLastList == List) FLastList = nullptr;
  std::erase_if(FLists, [List](const auto& owned) { return owned.get() == List; });
}

TIntHeapElement* TPriorityList::Add(TObject* Item, int Priority) {
  // A priority already present only gains an item in its list; the heap stays as it is.
  const int position = IndexOf(Priority);
  TObjectOrderedList* list = nullptr;
  TIntHeapElement* element = nullptr;
  if (position >= 0) {
    element = GetElement(position);
    list = ListOf(position);
  } else {
    auto owned = FOrderedListClass();
    list = owned.get();
    FLists.push_back(std::move(owned));
    // The qualified call stores the list as a heap payload. Unqualified, it would reach this
    // override again and treat the list as an item.
    element = TIntHeap::Add(list, Priority);
  }
  list->Push(Item);
  // A new item shifts the running indices, so the cached place is dropped.
  FLastList = nullptr;
  ++FCount;
  return element;
}

TObject* TPriorityList::Locate(int Index) const {
  if (Index < 0 || Index >= FCount) throw EListError::IndexOutOfBounds(Index);
  // Every priority has one element, so the elements sorted best first give
  // the order in which successive root deletions would deliver them.
  std::vector<const TIntHeapElement*> ranked;
  ranked.reserve(FHeap.size());
  for (const auto& element : FHeap) ranked.push_back(static_cast<const TIntHeapElement*>(element.get()));
  // Ties (only possible after ModifyPriority) keep the heap's array order,
  // so successive reads agree.
  std::sort(ranked.begin(), ranked.end(), [this](const auto* a, const auto* b) {
    if (a->Priority() != b->Priority())
      return FOrder == hpIncreasing ? a->Priority() < b->Priority() : a->Priority() > b->Priority();
    return a->Index() < b->Index();
  });
  // Walks the lists from best to worst, subtracting each size passed. With lists of 2 and 3 items,
  // Index 3 leaves 1 for the second list and reads its position 3 - 1 - 1 = 1.
  int remaining = Index;
  for (const auto* element : ranked) {
    auto* list = static_cast<TObjectOrderedList*>(element->Item());
    if (remaining < list->Count()) {
      FLastIndex = Index;
      FLastList = list;
      FLastListIndex = list->Count() - 1 - remaining;  // newest first
      return list->Items(FLastListIndex);
    }
    remaining -= list->Count();
  }
  throw EListError::IndexOutOfBounds(Index);  // unreachable while FCount is right
}

// Index counts items across all lists here, not heap slots as in the base class.
TObject* TPriorityList::GetItem(int Index) const { return Locate(Index); }

TObject* TPriorityList::Delete(int Index) {
  if (Index < 0 || Index >= FCount) throw EListError::IndexOutOfBounds(Index);
  // Index 0 is a pop: the root's list decides which item it hands out, and FFreeIfNoPop does not
  // apply.
  if (Index == 0) {
    TObjectOrderedList* list = ListOf(0);
    TObject* item = list->Pop();
    --FCount;
    if (list->Empty()) {
      // The element goes first, then the list it points to. The qualified call removes a heap slot
      // rather than another item.
      TIntHeap::Delete(0);
      FreeList(list);
    }
    FLastList = nullptr;
    return item;
  }
  TObject* item = Locate(Index);
  // Locate has just set the cached list and position; they are used before anything can change
  // them.
  TObjectOrderedList* list = FLastList;
  list->Delete(FLastListIndex);
  --FCount;
  // The caller gets null instead of a pointer to the deleted object.
  if (FFreeIfNoPop) {
    FreeItem(item);
    item = nullptr;
  }
  if (list->Empty()) {
    // The element holds the emptied list, not the removed item.
    TIntHeap::Delete(IndexOf(static_cast<TObject*>(list)));
    FreeList(list);
  }
  FLastList = nullptr;
  return item;
}

void TPriorityList::Clear() {
  if (FFreeIfNoPop)
    for (const auto& list : FLists)
      while (!list->Empty()) FreeItem(list->Pop());
  // The items are released above while their lists still exist; then the elements go, and last the
  // lists they point to.
  FLastList = nullptr;
  TIntHeap::Clear();
  FLists.clear();
  FCount = 0;
}

void TPriorityList::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TPriorityList*>(Source);
  if (!source) {
    // Elements of any other heap hold no ordered lists.
    TPersistent::AssignError(Source, this);
  }
  if (source == this) return;
  Clear();
  // Afterwards the cloned elements still point to the source's lists. The loop below gives each
  // one its own copy of the list, while the items remain shared by both objects.
  TIntHeap::Assign(Source);
  for (const auto& element : FHeap) {
    auto copy = static_cast<TObjectOrderedList*>(element->Item())->Clone();
    element->SetItem(copy.get());
    FLists.push_back(std::move(copy));
  }
  FCount = source->FCount;
}

}  // namespace mevane
