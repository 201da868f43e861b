#pragma once
// A 64 x 64 premultiplied device context with a canvas on it, and channel
// helpers for its pixels (premultiplied ARGB).

#include <gtest/gtest.h>

#include <QRect>
#include <memory>

#include "graphics/canvas/gpcanvas.h"

namespace mevane::testing {

inline int Alpha(std::uint32_t P) { return static_cast<int>(P >> 24); }
inline int Red(std::uint32_t P) { return static_cast<int>((P >> 16) & 0xFF); }
inline int Green(std::uint32_t P) { return static_cast<int>((P >> 8) & 0xFF); }
inline int Blue(std::uint32_t P) { return static_cast<int>(P & 0xFF); }

// The smallest rectangle holding every pixel with any coverage.
QRect InkBounds(const TDeviceContext& DC);

class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DC = std::make_unique<TDeviceContext>(64, 64);
    Canvas = std::make_unique<TGPCanvas>(DC.get());
  }
  void TearDown() override {
    Canvas.reset();  // the canvas goes before its surface
    DC.reset();
  }
  std::unique_ptr<TDeviceContext> DC;
  std::unique_ptr<TGPCanvas> Canvas;
};

}  // namespace mevane::testing
