#include "svg/elements/svgtilecache.h"

#include <algorithm>

namespace mevane {

IAMGPImage TSVGTileCache::Find(const TKey& Key) {
  const auto it = std::find_if(FTiles.begin(), FTiles.end(), [&Key](const TTile& T) { return T.Key == Key; });
  if (it == FTiles.end()) return {};
  // Moved to the back: the tile used last.
  std::rotate(it, it + 1, FTiles.end());
  return FTiles.back().Image;
}

bool TSVGTileCache::Allow(std::int64_t Pixels) {
  if (Pixels < 0 || FTilesMade >= MaxTilesPerRender || Pixels > MaxPixelsPerRender - FPixelsMade) return false;
  ++FTilesMade;
  FPixelsMade += Pixels;
  return true;
}

void TSVGTileCache::Add(const TKey& Key, const IAMGPImage& Tile) {
  if (!Tile) return;
  FTiles.push_back({Key, Tile, std::int64_t{Tile->Width()} * Tile->Height()});
  // Outside a render nothing else would ever let go of it.
  if (FNesting == 0) Trim();
}

void TSVGTileCache::BeginRender() {
  if (FNesting++ > 0) return;
  FTilesMade = 0;
  FPixelsMade = 0;
}

void TSVGTileCache::EndRender() {
  if (FNesting > 0 && --FNesting == 0) Trim();
}

void TSVGTileCache::Trim() {
  // The tiles used last stay, newest first, while they fit.
  int kept = 0;
  std::int64_t pixels = 0;
  auto first = FTiles.end();
  while (first != FTiles.begin()) {
    const TTile& tile = *(first - 1);
    if (kept == MaxKeptTiles || pixels + tile.Pixels > MaxKeptPixels) break;
    ++kept;
    pixels += tile.Pixels;
    --first;
  }
  FTiles.erase(FTiles.begin(), first);
}

}  // namespace mevane
