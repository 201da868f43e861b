#pragma once
// The root of the program's exceptions: an exception carries the message the
// user sees. Callers format the message; FormatMessage is the printf-style
// helper for that.

#include <cstdarg>
#include <stdexcept>
#include <string>

namespace mevane {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// Bad floating-point arithmetic: NaN, infinities or values out of range
// where an integer was asked for.
class EInvalidOp : public Exception {
 public:
  EInvalidOp() : Exception("Invalid floating point operation") {}
};

// The silent exception: it ends the work in hand without any message box.
class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
};

// A text that does not convert to the value asked for, or an object that
// cannot be assigned from another.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// An index outside a list or a read from an empty list.
class EListError : public Exception {
 public:
  using Exception::Exception;
  static EListError IndexOutOfBounds(long long index);
};

// An operation an object does not support ("Invalid canvas operation").
class EInvalidOperation : public Exception {
 public:
  using Exception::Exception;
};

// printf-style formatting into a std::string ("Failed to execute %s : %d").
std::string FormatMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatMessageV(const char* format, va_list args);

}  // namespace mevane

namespace mevane {

// An index or count outside the range a container or record allows.
class EArgumentOutOfRangeException : public Exception {
 public:
  EArgumentOutOfRangeException() : Exception("Argument out of range") {}
};

}  // namespace mevane
