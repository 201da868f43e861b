/*
 * Drives the containers through their public calls and compares the results with hand-worked
 * orders or a simpler model. Heap tests put items in with a priority, take them out by position,
 * and use one shared shape check to confirm that parents outrank children and that stored
 * positions are right. Priority list tests build on the same heap but hold a queue per priority,
 * so reading order and removal order are checked separately. Most items live on the stack or in a
 * local vector, so those containers must only reference them; one test hands ownership over and
 * counts destructor runs.
 */
#include "svg/values/structures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>

#include "svg/values/assignlist.h"

namespace mevane {
namespace {

struct Named : TObject {
  explicit Named(std::string n, int* destroyed = nullptr) : name(std::move(n)), destroyed(destroyed) {}
  ~Named() override {
    // With the default null counter nothing is counted. A counter that is passed in must outlive
    // the object, because the destructor writes to it.
    if (destroyed) ++*destroyed;
  }
  std::string name;
  int* destroyed;
};

int PriorityAt(const TIntHeap& heap, int i) { return heap.GetElement(i)->Priority(); }

// Heap property and index bookkeeping after every operation.
void ExpectHeapShape(const TIntHeap& heap) {
  // The ASSERT macros below leave only this function, not the calling test. A caller that must
  // stop at the first bad shape has to wrap the call in ASSERT_NO_FATAL_FAILURE.
  const int n = heap.Count();
  for (int i = 0; i < n; ++i) {
    ASSERT_EQ(heap.GetElement(i)->Index(), i) << "element index out of step at " << i;
    if (i > 0) {
      // Slots 1 and 2 hang under slot 0, slots 3 and 4 under slot 1. Equal priorities pass in both
      // orders, so ties may sit either way round.
      const int parent = (i - 1) / 2;
      if (heap.Order() == hpIncreasing)
        ASSERT_GE(PriorityAt(heap, i), PriorityAt(heap, parent)) << "at " << i;
      else
        ASSERT_LE(PriorityAt(heap, i), PriorityAt(heap, parent)) << "at " << i;
    }
  }
}

TEST(IntHeap, RootIsTheBestPriority) {
  TIntHeap heap;
  Named a("a"), b("b"), c("c");
  heap.Add(&a, 5);
  heap.Add(&b, 1);
  heap.Add(&c, 3);
  // A new heap puts the smallest priority first: after adding 5, 1 and 3, b is at position 0.
  // Deleting it must bring 3 to the root, not 5.
  EXPECT_EQ(heap.GetItem(0), &b);
  EXPECT_EQ(heap.Delete(0), &b);
  EXPECT_EQ(PriorityAt(heap, 0), 3);
  EXPECT_EQ(heap.Count(), 2);
  ExpectHeapShape(heap);
}

TEST(IntHeap, DeletingInsideKeepsIndexesAndOrder) {
  TIntHeap heap;
  std::vector<std::unique_ptr<Named>> items;
  // Rising priorities never outrank their parent, so slot i holds priority i + 1 and slot 3 holds
  // 4. The vector keeps ownership, which lets the test compare the pointer that Delete returns.
  for (int p = 1; p <= 7; ++p) {
    items.push_back(std::make_unique<Named>(std::to_string(p)));
    heap.Add(items.back().get(), p);
  }
  ASSERT_EQ(PriorityAt(heap, 3), 4);
  EXPECT_EQ(heap.Delete(3), items[3].get());
  ExpectHeapShape(heap);
  EXPECT_EQ(heap.Count(), 6);
}

TEST(IntHeap, IndexErrorsAndLookups) {
  TIntHeap heap;
  EXPECT_THROW(heap.Delete(0), EListError);
  Named a("a"), b("b");
  heap.Add(&a, 4);
  heap.Add(&b, 2);
  // Two elements occupy positions 0 and 1, so 2 is the first position out of range.
  EXPECT_THROW(heap.Delete(2), EListError);
  EXPECT_THROW(heap.GetItem(-1), EListError);
  EXPECT_EQ(heap.IndexOf(&a), heap.IndexOf(&a, 4));
  // Item and priority must match on the same element. Priority 2 is in the heap, but it belongs to
  // b, so the pair is not found.
  EXPECT_EQ(heap.IndexOf(&a, 2), -1);
  EXPECT_EQ(heap.IndexOf(2), 0);
  EXPECT_EQ(heap.IndexOf(3), -1);
  Named stranger("x");
  EXPECT_EQ(heap.IndexOf(&stranger), -1);
}

TEST(IntHeap, ChangingTheOrderRebuildsTheHeap) {
  TIntHeap heap;
  std::vector<std::unique_ptr<Named>> items;
  for (int p : {3, 9, 1, 7, 5, 8, 2}) {
    items.push_back(std::make_unique<Named>(""));
    heap.Add(items.back().get(), p);
  }
  // Under the default order 1 is at the root. Switching after the items are in must reorder them,
  // which brings 9 to the top.
  heap.SetOrder(hpDecreasing);
  ExpectHeapShape(heap);
  EXPECT_EQ(PriorityAt(heap, 0), 9);
}

TEST(IntHeap, AssignKeepsShapeAndItems) {
  TIntHeap heap, copy;
  Named a("a"), b("b"), c("c");
  heap.Add(&a, 2);
  heap.Add(&b, 1);
  heap.Add(&c, 3);
  copy.Assign(&heap);
  ASSERT_EQ(copy.Count(), 3);
  // The copy has to match slot by slot, not merely hold the same set, and the item pointers are
  // the very same objects.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(copy.GetItem(i), heap.GetItem(i));
    EXPECT_EQ(PriorityAt(copy, i), PriorityAt(heap, i));
  }
  EXPECT_THROW(copy.Assign(nullptr), EConvertError);
}

// Random adds, deletes and priority changes checked against a sorted model.
TEST(IntHeap, RandomOperationsMatchAModel) {
  // The fixed seed makes a failure repeatable with the same standard library. Another library may
  // turn the same generator output into different numbers.
  std::mt19937 random(20261226);
  for (const THeapOrder order : {hpIncreasing, hpDecreasing}) {
    TIntHeap heap;
    heap.SetOrder(order);
    std::vector<std::unique_ptr<Named>> pool;
    // Priorities come from only 101 values and repeat often, hence a multimap. Its first key is
    // the smallest priority and its last key the largest, which gives the expected root for either
    // order.
    std::multimap<int, TObject*> model;
    for (int step = 0; step < 3000; ++step) {
      const int op = std::uniform_int_distribution<int>(0, 9)(random);
      // Half of the steps add, three in ten delete and two in ten change a priority, so the heap
      // grows by about 600 items over 3000 steps. An empty heap forces an add, which keeps the
      // range 0 to Count() - 1 valid in the other branches.
      if (op < 5 || heap.Count() == 0) {
        pool.push_back(std::make_unique<Named>(""));
        const int priority = std::uniform_int_distribution<int>(-50, 50)(random);
        heap.Add(pool.back().get(), priority);
        model.emplace(priority, pool.back().get());
      } else if (op < 8) {
        const int index = std::uniform_int_distribution<int>(0, heap.Count() - 1)(random);
        // Read before Delete, since the model can only be searched by the priority the item had.
        const int priority = PriorityAt(heap, index);
        TObject* item = heap.Delete(index);
        auto [first, last] = model.equal_range(priority);
        auto found = std::find_if(first, last, [item](const auto& entry) { return entry.second == item; });
        ASSERT_NE(found, last) << "deleted item not in the model";
        model.erase(found);
      } else {
        const int index = std::uniform_int_distribution<int>(0, heap.Count() - 1)(random);
        auto* element = heap.GetElement(index);
        // The old priority must be saved before ModifyPriority overwrites it, or the model entry
        // could not be found.
        const int old = element->Priority();
        const int priority = std::uniform_int_distribution<int>(-50, 50)(random);
        auto [first, last] = model.equal_range(old);
        auto found = std::find_if(first, last, [&](const auto& entry) { return entry.second == element->Item(); });
        ASSERT_NE(found, last);
        model.erase(found);
        model.emplace(priority, element->Item());
        const int position = heap.ModifyPriority(element, priority);
        EXPECT_EQ(heap.GetElement(position), element);
      }
      ASSERT_EQ(heap.Count(), static_cast<int>(model.size()));
      ASSERT_NO_FATAL_FAILURE(ExpectHeapShape(heap));
      if (heap.Count() > 0) {
        const int best = order == hpIncreasing ? model.begin()->first : model.rbegin()->first;
        ASSERT_EQ(PriorityAt(heap, 0), best);
        const int probe = std::uniform_int_distribution<int>(-50, 50)(random);
        const int found = heap.IndexOf(probe);
        // Catches both errors: missing a priority that is present and reporting one that is
        // absent. With duplicates any matching position is accepted.
        ASSERT_EQ(found >= 0, model.count(probe) > 0) << "IndexOf(priority) missed " << probe;
        if (found >= 0) {
          ASSERT_EQ(PriorityAt(heap, found), probe);
        }
      }
    }
  }
}

TEST(ObjectQueue, FirstInFirstOut) {
  TObjectQueue queue;
  Named a("a"), b("b");
  EXPECT_TRUE(queue.Empty());
  EXPECT_EQ(queue.Push(&a), 0);
  EXPECT_EQ(queue.Push(&b), 1);
  EXPECT_EQ(queue.Top(), &a);
  EXPECT_EQ(queue.Pop(), &a);
  EXPECT_EQ(queue.Pop(), &b);
  try {
    queue.Pop();
    FAIL() << "Pop on an empty queue must raise";
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List is empty");
  }
  EXPECT_THROW(queue.Top(), EListError);
}

TEST(ObjectQueue, AssignAndClone) {
  TObjectQueue queue;
  Named a("a"), b("b");
  queue.Push(&a);
  queue.Push(&b);
  auto copy = queue.Clone();
  // The clone must be a real TObjectQueue at run time, not just a plain base list.
  EXPECT_NE(dynamic_cast<TObjectQueue*>(copy.get()), nullptr);
  ASSERT_EQ(copy->Count(), 2);
  EXPECT_EQ(copy->Items(1), &b);
  try {
    copy->Assign(nullptr);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a nil to a TObjectQueue");
  }
  EXPECT_THROW(copy->Assign(&a), EConvertError);
}

TEST(PriorityList, ReadsBestPriorityFirstAndNewestFirstWithinOne) {
  TPriorityList list([] { return std::make_unique<TObjectQueue>(); });
  Named a("A"), b("B"), c("C");
  list.Add(&a, 10);
  list.Add(&b, 999);
  list.Add(&c, 10);
  ASSERT_EQ(list.Count(), 3);
  // Within priority 10 the later C is read before A, and both come before B because 10 is better
  // than 999.
  EXPECT_EQ(list.GetItem(0), &c);
  EXPECT_EQ(list.GetItem(1), &a);
  EXPECT_EQ(list.GetItem(2), &b);
  try {
    list.GetItem(3);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (3)");
  }
}

TEST(PriorityList, ReadingOrderOverManyPriorities) {
  TPriorityList list([] { return std::make_unique<TObjectQueue>(); });
  std::vector<std::unique_ptr<Named>> items;
  std::mt19937 random(7);
  // Negating the sequence makes an ascending sort put newer items first: items 4 and 9 at priority
  // 3 become (3, -4) and (3, -9), and -9 sorts ahead.
  std::vector<std::pair<int, int>> expected;  // (priority, -sequence)
  for (int i = 0; i < 200; ++i) {
    const int priority = std::uniform_int_distribution<int>(0, 12)(random);
    items.push_back(std::make_unique<Named>(std::to_string(i)));
    list.Add(items.back().get(), priority);
    expected.emplace_back(priority, -i);
  }
  std::sort(expected.begin(), expected.end());
  for (int i = 0; i < list.Count(); ++i)
    ASSERT_EQ(list.GetItem(i), items[static_cast<std::size_t>(-expected[static_cast<std::size_t>(i)].second)].get())
        << "at " << i;
}

TEST(PriorityList, DeleteFromTheMiddleAndPop) {
  TPriorityList list([] { return std::make_unique<TObjectQueue>(); });
  Named a("A"), b("B"), c("C"), d("D");
  list.Add(&a, 1);
  list.Add(&b, 2);
  list.Add(&c, 1);
  list.Add(&d, 3);
  // Order: C, A, B, D. Removing B empties priority 2, whose element must go.
  EXPECT_EQ(list.Delete(2), &b);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.IndexOf(2), -1);
  EXPECT_EQ(list.GetItem(2), &d);
  // A pop takes the first-added item of the best priority.
  EXPECT_EQ(list.Delete(0), &a);
  // Position 0 reads as C both before and after A was popped, so GetItem(0) does not predict what
  // Delete(0) returns.
  EXPECT_EQ(list.GetItem(0), &c);
  EXPECT_EQ(list.Delete(0), &c);
  EXPECT_EQ(list.Delete(0), &d);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_THROW(list.Delete(0), EListError);
  EXPECT_EQ(list.Count(), 0);
  ExpectHeapShape(list);
}

TEST(PriorityList, OwnsItsItemsWhenFreeIfNoPop) {
  int destroyed = 0;
  {
    TPriorityList list([] { return std::make_unique<TObjectQueue>(); });
    list.SetFreeIfNoPop(true);
    // Priorities run 0, 1, 0, 1, 0. Delete(0) pops the first item; the four left read as 4, 2, 3,
    // 1, so Delete(1) frees item 2. Clear then frees the remaining three.
    for (int i = 0; i < 5; ++i) list.Add(std::make_unique<Named>("n", &destroyed).release(), i % 2);
    TObject* popped = list.Delete(0);
    EXPECT_EQ(destroyed, 0) << "a popped item is returned, not freed";
    EXPECT_EQ(list.Delete(1), nullptr) << "a non-pop delete frees the item";
    EXPECT_EQ(destroyed, 1);
    std::unique_ptr<TObject> take(popped);
    take.reset();
    EXPECT_EQ(destroyed, 2);
    list.Clear();
    EXPECT_EQ(destroyed, 5);
    EXPECT_EQ(list.Count(), 0);
    list.Add(std::make_unique<Named>("n", &destroyed).release(), 4);
  }
  EXPECT_EQ(destroyed, 6) << "destruction frees what is left";
}

TEST(PriorityList, AssignCopiesTheListsNotTheItems) {
  TPriorityList list([] { return std::make_unique<TObjectQueue>(); });
  TPriorityList copy([] { return std::make_unique<TObjectQueue>(); });
  Named a("A"), b("B"), c("C");
  list.Add(&a, 5);
  list.Add(&b, 5);
  list.Add(&c, 1);
  copy.Assign(&list);
  ASSERT_EQ(copy.Count(), 3);
  // Popping from the copy must not shorten the source's queue for priority 5, so each side needs
  // its own inner lists.
  copy.Delete(0);
  EXPECT_EQ(list.Count(), 3) << "the source's lists stay untouched";
  for (int i = 0; i < 3; ++i) EXPECT_NE(list.GetItem(i), nullptr);
  TIntHeap plain;
  EXPECT_THROW(copy.Assign(&plain), EConvertError);
}

TEST(AssignList, AssignCopiesTheSameReferences) {
  Named a("a"), b("b");
  TAssignList<Named*> list, copy;
  list.Add(&a);
  list.Add(&b);
  copy.Add(&b);
  // Assign replaces the b already there: the count is 2, not 3.
  copy.Assign(list);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy[0], &a);
  EXPECT_EQ(copy[1], &b);
  EXPECT_EQ(copy.Remove(&a), 0);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_THROW(copy.Items(1), EListError);
}

}  // namespace
}  // namespace mevane
