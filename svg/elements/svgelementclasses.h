#pragma once
// The element kinds of the loader, registered in the element-class table of
// svg/values/svgtypes.h. Each family registers its classes in one function
// defined in its own file; RegisterSVGElementClasses calls them all once, so
// the linker keeps every family that the loader can create.

#include <memory>

#include "svg/elements/svgelement.h"

namespace mevane {

// Registers every family (once; later calls do nothing).
void RegisterSVGElementClasses();
// A new element of the class registered for Type, made with aOwner; nil for
// a type without a class.
std::unique_ptr<TSVGElement> CreateSVGElement(TSVGElementType Type, ISVGOwner* aOwner);

// The families' registration functions.
void RegisterSVGContainerClasses();    // svgcontainers.cpp: g, switch, defs, symbol, use, svg, image
void RegisterSVGShapeClasses();        // svgbasicshapes.cpp
void RegisterSVGTextClasses();         // svgtext.cpp
void RegisterSVGPaintServerClasses();  // svgpaintservers.cpp
void RegisterSVGClipMarkerClasses();   // svgclipmarkers.cpp: clipPath, marker, metadata, script

}  // namespace mevane
