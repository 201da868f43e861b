#pragma once
// The object registry an owner canvas keeps of the wrappers made with it.
// Registered objects are either only known (their creator frees them) or
// owned (given to the registry with Adopt). At the owner's end every entry is
// first detached, so no destructor reaches back into the list, and then the
// owned entries are freed, except those that interface references still
// hold: their last reference frees them.

#include <memory>
#include <vector>

#include "graphics/gdiplus/gpobject.h"

namespace mevane {

class TGPObjectRegistry {
 public:
  TGPObjectRegistry() = default;
  TGPObjectRegistry(const TGPObjectRegistry&) = delete;
  TGPObjectRegistry& operator=(const TGPObjectRegistry&) = delete;
  ~TGPObjectRegistry();

  void Add(TAMGPGraphicsObject* Obj);
  // Takes Obj out without freeing it (an owned entry is let go).
  void Remove(TAMGPGraphicsObject* Obj);
  // Hands a registered object (or one that will be registered) to the
  // registry to free at the end.
  void Adopt(std::unique_ptr<TAMGPGraphicsObject> Obj);
  bool Contains(const TAMGPGraphicsObject* Obj) const;
  std::size_t Count() const { return FEntries.size(); }
  // The owner's end: detach everything from Owner, free the owned objects.
  void FreeAll(IGPObjectOwner* Owner);

 private:
  struct Entry {
    TAMGPGraphicsObject* Object;
    bool Owned;
  };
  std::vector<Entry> FEntries;
};

}  // namespace mevane
