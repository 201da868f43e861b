/*
 * Collects the pixels whose alpha is above zero into one rectangle, which stays empty for a fully
 * transparent surface.
 */
#include "tests/graphics/gpcanvastestutil.h"

namespace mevane::testing {

QRect InkBounds(const TDeviceContext& DC) {
  QRect bounds;
  for (int y = 0; y < DC.Height(); ++y)
    for (int x = 0; x < DC.Width(); ++x)
      if (Alpha(DC.Pixel(x, y)) > 0) bounds |= QRect(x, y, 1, 1);
  return bounds;
}

}  // namespace mevane::testing
