#include "controls/gdip/gpblur.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace mevane {

std::uint8_t* PixelAddress(const GpBitmapData& Data, int Row, int ByteOffset) {
  return static_cast<std::uint8_t*>(Data.Scan0) + static_cast<std::ptrdiff_t>(Row) * Data.Stride + ByteOffset;
}

namespace {

// One pass over one line of Count pixels, Step bytes apart, for all four
// channels. The window sums come from prefix sums of the line plus the edge
// values counted for the places beyond the ends, so the cost per pixel does
// not depend on the radius, and a radius past the line's length needs no
// more memory than the line. Sums are 64-bit: radius * 255 never overflows.
void BlurLine(std::uint8_t* First, std::ptrdiff_t Step, int Count, std::int64_t Radius,
              std::vector<std::int64_t>& Prefix) {
  const std::int64_t d = 2 * Radius + 1;
  const std::int64_t last = Count - 1;
  for (int channel = 0; channel < 4; ++channel) {
    Prefix[0] = 0;
    for (int i = 0; i < Count; ++i) Prefix[static_cast<std::size_t>(i) + 1] = Prefix[i] + First[i * Step + channel];
    const std::int64_t firstValue = First[channel];
    const std::int64_t lastValue = First[last * Step + channel];
    for (std::int64_t x = 0; x < Count; ++x) {
      const std::int64_t lo = x - Radius;
      const std::int64_t hi = x + Radius;
      const std::int64_t before = lo < 0 ? -lo : 0;
      const std::int64_t after = hi > last ? hi - last : 0;
      const std::int64_t inside = Prefix[static_cast<std::size_t>(std::min(hi, last)) + 1] -
                                  Prefix[static_cast<std::size_t>(std::max<std::int64_t>(lo, 0))];
      First[x * Step + channel] = static_cast<std::uint8_t>((before * firstValue + inside + after * lastValue) / d);
    }
  }
}

}  // namespace

std::unique_ptr<TGPBitmap> BoxBlur(const TGPBitmap& Bitmap, int Radius, int Iterations) {
  std::unique_ptr<TGPBitmap> result = Bitmap.Clone();
  if (!result || Radius <= 0) return result;
  const int w = static_cast<int>(result->GetWidth());
  const int h = static_cast<int>(result->GetHeight());
  if (w <= 0 || h <= 0) return result;
  GpBitmapData data{};
  const GpRect all{0, 0, w, h};
  if (result->LockBits(all, gdip::ImageLockModeRead | gdip::ImageLockModeWrite, gdip::PixelFormat32bppARGB, data) !=
      gdip::Ok)
    return result;
  {
    std::vector<std::int64_t> prefix(static_cast<std::size_t>(w) + 1);
    for (int y = 0; y < h; ++y)
      for (int i = 0; i < Iterations; ++i) BlurLine(PixelAddress(data, y, 0), 4, w, Radius, prefix);
  }
  {
    std::vector<std::int64_t> prefix(static_cast<std::size_t>(h) + 1);
    for (int x = 0; x < w; ++x)
      for (int i = 0; i < Iterations; ++i) BlurLine(PixelAddress(data, 0, x * 4), data.Stride, h, Radius, prefix);
  }
  result->UnlockBits(data);
  return result;
}

std::unique_ptr<TGPBitmap> DropShadow(const TGPBitmap& Image, int Radius, TColor Color, double Factor) {
  const int r = std::max(Radius, 0);
  const int w = static_cast<int>(Image.GetWidth());
  const int h = static_cast<int>(Image.GetHeight());
  const std::int64_t pw = static_cast<std::int64_t>(w) + 4 * static_cast<std::int64_t>(r);
  const std::int64_t ph = static_cast<std::int64_t>(h) + 4 * static_cast<std::int64_t>(r);
  if (w <= 0 || h <= 0 || pw > std::numeric_limits<int>::max() || ph > std::numeric_limits<int>::max()) return nullptr;

  std::unique_ptr<TGPBitmap> blurred;
  {
    TGPBitmap padded(static_cast<int>(pw), static_cast<int>(ph), gdip::PixelFormat32bppARGB);
    if (!padded.Native()) return nullptr;
    {
      TGPGraphics graphics(padded);
      graphics.Clear(0);
      const GpRectF place{static_cast<float>(2 * r), static_cast<float>(2 * r), static_cast<float>(w),
                          static_cast<float>(h)};
      graphics.DrawImage(Image, place, 0, 0, static_cast<float>(w), static_cast<float>(h), gdip::UnitPixel);
    }
    blurred = BoxBlur(padded, r, 1);
  }
  if (!blurred || (Color == clNone && Factor == 1)) return blurred;

  GpBitmapData data{};
  const GpRect all{0, 0, static_cast<int>(pw), static_cast<int>(ph)};
  if (blurred->LockBits(all, gdip::ImageLockModeRead | gdip::ImageLockModeWrite, gdip::PixelFormat32bppARGB, data) !=
      gdip::Ok)
    return blurred;
  const auto color = static_cast<std::uint32_t>(Color);
  const auto red = static_cast<std::uint8_t>(color & 0xFF);
  const auto green = static_cast<std::uint8_t>((color >> 8) & 0xFF);
  const auto blue = static_cast<std::uint8_t>((color >> 16) & 0xFF);
  for (int y = 0; y < ph; ++y) {
    std::uint8_t* pixel = PixelAddress(data, y, 0);
    for (int x = 0; x < pw; ++x, pixel += 4) {
      if (pixel[3] == 0) continue;
      const double alpha = std::nearbyint(pixel[3] * Factor);
      pixel[3] = static_cast<std::uint8_t>(alpha > 0 ? std::min(alpha, 255.0) : 0.0);  // NaN gives 0 too
      pixel[2] = red;
      pixel[1] = green;
      pixel[0] = blue;
    }
  }
  blurred->UnlockBits(data);
  return blurred;
}

}  // namespace mevane
