#include "graphics/gdiplus/gpregistry.h"

#include <algorithm>

namespace mevane {

TGPObjectRegistry::~TGPObjectRegistry() {
  // An owner that forgot FreeAll: let the owned objects go without calling
  // back into an owner that is being destroyed.
  FreeAll(nullptr);
}

void TGPObjectRegistry::Add(TAMGPGraphicsObject* Obj) {
  if (Obj && !Contains(Obj)) FEntries.push_back({Obj, false});
}

void TGPObjectRegistry::Remove(TAMGPGraphicsObject* Obj) {
  std::erase_if(FEntries, [Obj](const Entry& e) { return e.Object == Obj; });
}

void TGPObjectRegistry::Adopt(std::unique_ptr<TAMGPGraphicsObject> Obj) {
  if (!Obj) return;
  TAMGPGraphicsObject* raw = Obj.release();
  auto it = std::find_if(FEntries.begin(), FEntries.end(), [raw](const Entry& e) { return e.Object == raw; });
  if (it != FEntries.end())
    it->Owned = true;
  else
    FEntries.push_back({raw, true});
}

bool TGPObjectRegistry::Contains(const TAMGPGraphicsObject* Obj) const {
  return std::any_of(FEntries.begin(), FEntries.end(), [Obj](const Entry& e) { return e.Object == Obj; });
}

void TGPObjectRegistry::FreeAll(IGPObjectOwner* Owner) {
  // The list is taken out first: destructors that unregister find nothing.
  std::vector<Entry> entries;
  entries.swap(FEntries);
  for (const Entry& e : entries) e.Object->DetachOwner(Owner ? Owner : e.Object->Owner());
  for (const Entry& e : entries)
    if (e.Owned && e.Object->RefCount() == 0) std::unique_ptr<TAMGPGraphicsObject> free(e.Object);
}

}  // namespace mevane
