#pragma once
// How a view box is fitted into its viewport: the alignment, "defer" and
// "slice" (cover the viewport instead of fitting inside it).

#include "platform/core/classes.h"
#include "svg/values/svgtypes.h"

namespace mevane {

class TSVGPreserveAspectRatio : public TPersistent {
 public:
  TNotifyEvent OnChange;

  TSVGAlign Align() const { return FAlign; }
  void SetAlign(TSVGAlign Value);
  bool Defer() const { return FDefer; }
  void SetDefer(bool Value);
  bool Slice() const { return FSlice; }
  void SetSlice(bool Value);

  // Copies Align, Defer and Slice with one change notification.
  void Assign(const TPersistent* Source) override;
  // Back to saNone, no defer, no slice; notifies even when nothing changed.
  virtual void Clear();

 protected:
  virtual void DoChange();

 private:
  TSVGAlign FAlign = saNone;
  bool FDefer = false;
  bool FSlice = false;
};

}  // namespace mevane
