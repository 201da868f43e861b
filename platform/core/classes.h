#pragma once
// The class library's base types: a root object with a run-time class name,
// the notify event, and a persistent object that copies itself through
// Assign/AssignTo.

#include <functional>
#include <string>

#include "platform/core/exceptions.h"

namespace mevane {

class TObject {
 public:
  virtual ~TObject() = default;
  // The unqualified name of the object's actual class ("TObjectQueue").
  std::string ClassName() const;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// The class library's persistent object: Assign copies from a source that
// knows how (the destination's Assign or the source's AssignTo); anything
// else is the conversion error.
class TPersistent : public TObject {
 public:
  virtual void Assign(const TPersistent* Source);
  // The conversion error "Cannot assign a <Source> to a <Dest>" ("nil" for
  // a missing object), also for the lists that are not persistent.
  [[noreturn]] static void AssignError(const TObject* Source, const TObject* Dest);

 protected:
  virtual void AssignTo(TPersistent* Dest) const;
};

}  // namespace mevane
