#include "svg/elements/svgelementclasses.h"

namespace mevane {

void RegisterSVGElementClasses() {
  static const bool registered = [] {
    // Each family's function is called here once it exists, so that the
    // loader reaches every kind.
    return true;
  }();
  (void)registered;
}

std::unique_ptr<TSVGElement> CreateSVGElement(TSVGElementType Type, ISVGOwner* aOwner) {
  RegisterSVGElementClasses();
  const TSVGElementFactory& factory = SVGElementFactory(Type);
  if (!factory) return nullptr;
  return factory(aOwner);
}

}  // namespace mevane
