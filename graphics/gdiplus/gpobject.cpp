/*
 * Ties each wrapper to its owner canvas and counts the references that hold it. Construction
 * registers with the owner and destruction unregisters, unless DetachOwner or BecomeChild has
 * ended the registration before. Clone combines the derived class's NewInstance and Assign, since
 * the base Assign only raises an error.
 */
#include "graphics/gdiplus/gpobject.h"

namespace mevane {

TAMGPGraphicsObject::TAMGPGraphicsObject(IGPObjectOwner* AOwner) : FOwner(AOwner) {
  if (FOwner) {
    FOwner->NotifyGPObject(this, 0);
    FRegistered = true;
  }
}

TAMGPGraphicsObject::~TAMGPGraphicsObject() {
  // Derived destructors have deleted their native objects already.
  if (FOwner && FRegistered) FOwner->NotifyGPObject(this, 1);
}

void TAMGPGraphicsObject::DetachOwner(IGPObjectOwner* Canvas) {
  if (Canvas == FOwner) {
    FOwner = nullptr;
    FRegistered = false;
  }
}

void TAMGPGraphicsObject::BecomeChild() {
  if (!FOwner || !FRegistered) return;
  // Operation 1 ends in DetachOwner, which clears FOwner, so the local copy is what restores it.
  IGPObjectOwner* owner = FOwner;
  owner->NotifyGPObject(this, 1);  // detaches us
  FOwner = owner;
  FRegistered = false;
}

void TAMGPGraphicsObject::Assign(const TAMGPGraphicsObject& Source) { AssignError(Source); }

void TAMGPGraphicsObject::AssignError(const TAMGPGraphicsObject& Source) const {
  throw EConvertError(FormatMessage("Cannot assign a %s to a %s", Source.ClassName(), ClassName()));
}

std::unique_ptr<TAMGPGraphicsObject> TAMGPGraphicsObject::Clone() const {
  std::unique_ptr<TAMGPGraphicsObject> copy = NewInstance(FOwner);
  copy->Assign(*this);
  return copy;
}

IGPObjectOwner* TAMGPGraphicsObject::RequireOwner() const {
  if (!FOwner) throw EGDIPException(FormatMessage("%s has no owner", ClassName()));
  return FOwner;
}

TAMGPGraphicsObject* TAMGPGraphicsObject::Prepare(const TRectF&, float) { return this; }

void TAMGPGraphicsObject::DoChange() {
  if (OnChange) OnChange(this);
}

int TAMGPGraphicsObject::_AddRef() { return ++FRefCount; }

int TAMGPGraphicsObject::_Release() {
  // The count is kept in a local because the object may be gone by the return. With two
  // references, the releases answer 1 and then 0, and the second one frees.
  const int count = --FRefCount;
  if (count == 0) {
    // The owner registry only ever detaches objects that references hold,
    // so this is the one place that frees them.
    std::unique_ptr<TAMGPGraphicsObject> self(this);
  }
  return count;
}

HRESULT TAMGPGraphicsObject::QueryInterface(const TGUID&, void** Obj) {
  if (Obj) *Obj = nullptr;
  return E_NOINTERFACE;
}

}  // namespace mevane
