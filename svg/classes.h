#pragma once
// The few class-library base types that the SVG engine builds on: a root
// object with a run-time class name, a persistent object that copies itself
// through Assign/AssignTo, the notify event, and the class library's
// conversion and list errors.

#include <functional>
#include <string>

#include "graphics/numberformat.h"
#include "platform/exceptions.h"

namespace mevane {

class TObject {
 public:
  virtual ~TObject() = default;
  // The unqualified name of the object's actual class ("TObjectQueue").
  std::string ClassName() const;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// An index outside a list or a read from an empty list.
class EListError : public Exception {
 public:
  using Exception::Exception;
  static EListError IndexOutOfBounds(long long index);
};

// The class library's persistent object: Assign copies from a source that
// knows how (the destination's Assign or the source's AssignTo); anything
// else is the conversion error.
class TPersistent : public TObject {
 public:
  virtual void Assign(const TPersistent* Source);

 protected:
  virtual void AssignTo(TPersistent* Dest) const;
  [[noreturn]] static void AssignError(const TObject* Source, const TObject* Dest);
};

}  // namespace mevane
