/*
 * Makes elements by type from a factory table, which a function-local static fills on the first
 * call, so CreateSVGElement finds it filled and later calls skip the registration.
 */
#include "svg/elements/svgelementclasses.h"

namespace mevane {

void RegisterSVGElementClasses() {
  static const bool registered = [] {
    RegisterSVGContainerClasses();
    RegisterSVGShapeClasses();
    RegisterSVGTextClasses();
    RegisterSVGPaintServerClasses();
    RegisterSVGClipMarkerClasses();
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
