#pragma once
// The container and image controls of generated documents.

#include "platform/dc/vclimage.h"
#include "svg/shapes/gpshape.h"

namespace mevane {

// A mouse-transparent rectangle standing for a group or a view box.
class TCSVGLayout : public TCustomTransparentGraphicControl {
 public:
  using TCustomTransparentGraphicControl::TCustomTransparentGraphicControl;
};

// The image control of generated documents; it takes the mouse by its
// rectangle.
class TCSVGImage : public TImage {
 public:
  using TImage::TImage;
};

}  // namespace mevane
