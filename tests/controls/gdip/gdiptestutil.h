#pragma once
// Small helpers of the control tests: ARGB bitmaps filled from and read
// into plain pixel vectors (byte order blue, green, red, alpha).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdiplus/gdipclasses.h"

namespace mevane::test {

inline std::unique_ptr<TGPBitmap> MakeBitmap(int W, int H, const std::vector<std::uint32_t>& Argb) {
  return TGPBitmap::CopyOf(W, H, W * 4, gdip::PixelFormat32bppARGB, Argb.data());
}

inline std::vector<std::uint32_t> ReadBitmap(TGPBitmap& Bitmap) {
  const int w = static_cast<int>(Bitmap.GetWidth());
  const int h = static_cast<int>(Bitmap.GetHeight());
  std::vector<std::uint32_t> result(static_cast<std::size_t>(w) * h);
  GpBitmapData data{};
  if (Bitmap.LockBits({0, 0, w, h}, gdip::ImageLockModeRead, gdip::PixelFormat32bppARGB, data) != gdip::Ok) return {};
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(data.Scan0) +
                                                             static_cast<std::ptrdiff_t>(y) * data.Stride);
    for (int x = 0; x < w; ++x) result[static_cast<std::size_t>(y) * w + x] = row[x];
  }
  Bitmap.UnlockBits(data);
  return result;
}

}  // namespace mevane::test
