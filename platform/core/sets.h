#pragma once
// A set over an enumeration whose values are small non-negative integers,
// the counterpart of a "set of TEnum" type.

#include <bitset>
#include <cstddef>
#include <initializer_list>
#include <type_traits>

namespace mevane {

template <typename Enum, std::size_t MaxValue = 64>
class TSet {
  static_assert(std::is_enum_v<Enum>, "TSet needs an enumeration");

 public:
  constexpr TSet() = default;
  TSet(std::initializer_list<Enum> values) {
    for (Enum v : values) Include(v);
  }

  bool Contains(Enum v) const { return bits_.test(Index(v)); }
  TSet& Include(Enum v) {
    bits_.set(Index(v));
    return *this;
  }
  TSet& Exclude(Enum v) {
    bits_.reset(Index(v));
    return *this;
  }
  bool Empty() const { return bits_.none(); }
  std::size_t Count() const { return bits_.count(); }

  friend TSet operator+(TSet a, const TSet& b) {
    a.bits_ |= b.bits_;
    return a;
  }
  friend TSet operator-(TSet a, const TSet& b) {
    a.bits_ &= ~b.bits_;
    return a;
  }
  friend TSet operator*(TSet a, const TSet& b) {
    a.bits_ &= b.bits_;
    return a;
  }
  TSet& operator+=(const TSet& b) { return *this = *this + b; }
  TSet& operator-=(const TSet& b) { return *this = *this - b; }
  TSet& operator*=(const TSet& b) { return *this = *this * b; }
  friend bool operator==(const TSet& a, const TSet& b) { return a.bits_ == b.bits_; }
  // a <= b: every member of a is in b.
  friend bool operator<=(const TSet& a, const TSet& b) { return (a.bits_ & ~b.bits_).none(); }

 private:
  static std::size_t Index(Enum v) {
    // bitset::test/set throw std::out_of_range for a value past MaxValue.
    return static_cast<std::size_t>(static_cast<std::underlying_type_t<Enum>>(v));
  }
  std::bitset<MaxValue> bits_;
};

}  // namespace mevane
