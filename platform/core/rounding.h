#pragma once
// Float-to-integer conversions with the class library's rules: Round halves
// to even, Trunc drops the fraction. Both refuse NaN, infinities and values
// the result type cannot hold (EInvalidOp) instead of undefined behaviour.

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/exceptions.h"

namespace mevane {

namespace detail {
template <typename Int>
Int CheckedToInt(double whole) {
  // hi + 1.0 is a power of two and exact in double, also for 64-bit types
  // whose maximum itself is not representable.
  constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
  constexpr double hi = static_cast<double>(std::numeric_limits<Int>::max());
  if (!std::isfinite(whole) || whole < lo || whole >= hi + 1.0) throw EInvalidOp();
  return static_cast<Int>(whole);
}
}  // namespace detail

// Round half to even: Round(2.5) == 2, Round(3.5) == 4, Round(-2.5) == -2.
template <typename Int = std::int64_t>
Int Round(double value) {
  return detail::CheckedToInt<Int>(std::nearbyint(value));
}

// Truncate towards zero.
template <typename Int = std::int64_t>
Int Trunc(double value) {
  return detail::CheckedToInt<Int>(std::trunc(value));
}

}  // namespace mevane
