#pragma once
// The class library's generic list with Assign. Items are values (pointers
// are not owned); Assign copies the same items, not copies of what they
// point to.

#include <algorithm>
#include <vector>

#include "platform/core/classes.h"

namespace mevane {

template <typename T>
class TAssignList {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  bool Empty() const { return FItems.empty(); }
  const T& Items(int Index) const { return FItems.at(CheckIndex(Index)); }
  void SetItems(int Index, const T& Value) { FItems.at(CheckIndex(Index)) = Value; }
  const T& operator[](int Index) const { return Items(Index); }

  int Add(const T& Item) {
    FItems.push_back(Item);
    return Count() - 1;
  }
  void Insert(int Index, const T& Item) {
    if (Index < 0 || Index > Count()) throw EListError::IndexOutOfBounds(Index);
    FItems.insert(FItems.begin() + Index, Item);
  }
  void Delete(int Index) { FItems.erase(FItems.begin() + CheckIndex(Index)); }
  int IndexOf(const T& Item) const {
    const auto found = std::find(FItems.begin(), FItems.end(), Item);
    return found == FItems.end() ? -1 : static_cast<int>(found - FItems.begin());
  }
  // Removes the first occurrence; its former index, or -1.
  int Remove(const T& Item) {
    const int index = IndexOf(Item);
    if (index >= 0) Delete(index);
    return index;
  }
  void Clear() { FItems.clear(); }

  // The list is cleared, then every item of Source is appended in order.
  void Assign(const TAssignList& Source) {
    if (&Source == this) return;
    FItems = Source.FItems;
  }

  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

 private:
  std::size_t CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count()) throw EListError::IndexOutOfBounds(Index);
    return static_cast<std::size_t>(Index);
  }

  std::vector<T> FItems;
};

}  // namespace mevane
