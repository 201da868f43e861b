/*
 * Holds three settings and reports through OnChange: the setters stay silent when the value is
 * unchanged, while Assign and Clear write all fields first and then notify once.
 */
#include "svg/values/aspectratio.h"

namespace mevane {

void TSVGPreserveAspectRatio::SetAlign(TSVGAlign Value) {
  if (Value == FAlign) return;
  FAlign = Value;
  DoChange();
}

void TSVGPreserveAspectRatio::SetDefer(bool Value) {
  if (Value == FDefer) return;
  FDefer = Value;
  DoChange();
}

void TSVGPreserveAspectRatio::SetSlice(bool Value) {
  if (Value == FSlice) return;
  FSlice = Value;
  DoChange();
}

void TSVGPreserveAspectRatio::Assign(const TPersistent* Source) {
  if (const auto* source = dynamic_cast<const TSVGPreserveAspectRatio*>(Source)) {
    FAlign = source->FAlign;
    FDefer = source->FDefer;
    FSlice = source->FSlice;
    DoChange();
    return;
  }
  // Null and sources of another type both arrive here, because dynamic_cast gives null for either.
  TPersistent::Assign(Source);
}

void TSVGPreserveAspectRatio::Clear() {
  FAlign = saNone;
  FDefer = false;
  FSlice = false;
  DoChange();
}

void TSVGPreserveAspectRatio::DoChange() {
  if (OnChange) OnChange(this);
}

}  // namespace mevane
