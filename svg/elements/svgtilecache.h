#pragma once
// TSVGTileCache: the pattern tiles of one file, shared by every element
// whose fill or stroke needs the same tile, and the budget of the tiles one
// render makes.
//
// A tile is kept under the parameters it was made for (the pattern, its
// pixel size, the mapping of its content, the opacity in its pixels). A
// render makes at most MaxTilesPerRender tiles of at most
// MaxPixelsPerRender pixels together, the tiles of patterns inside pattern
// content included; a tile past the budget is not made, and what it would
// fill paints nothing. When the render ends, the tiles it used are let go,
// except the MaxKeptTiles used last (of at most MaxKeptPixels together),
// which the next render may use again.
//
// Main thread only.

#include <cstdint>
#include <vector>

#include "graphics/gdiplus/gpimage.h"
#include "graphics/geometry/geometry.h"

namespace mevane {

class TSVGTileCache {
 public:
  static constexpr int MaxTilesPerRender = 4096;
  static constexpr std::int64_t MaxPixelsPerRender = std::int64_t{64} * 1024 * 1024;
  static constexpr int MaxKeptTiles = 8;
  static constexpr std::int64_t MaxKeptPixels = std::int64_t{8} * 1024 * 1024;

  struct TKey {
    std::uint64_t Pattern = 0;  // the pattern's serial, new at each change
    unsigned Width = 0, Height = 0;
    TMatrix Content;
    float Opacity = 1;
    friend bool operator==(const TKey&, const TKey&) = default;
  };

  // The tile kept under Key (now the one used last), or nil.
  IAMGPImage Find(const TKey& Key);
  // Whether the render may make one more tile of Pixels pixels; when it
  // may, the tile is counted.
  bool Allow(std::int64_t Pixels);
  void Add(const TKey& Key, const IAMGPImage& Tile);
  // Lets go of every tile (the file changed).
  void Clear() { FTiles.clear(); }
  int Count() const { return static_cast<int>(FTiles.size()); }

  // The outermost render starts a new budget; its end trims the tiles.
  void BeginRender();
  void EndRender();

 private:
  struct TTile {
    TKey Key;
    IAMGPImage Image;
    std::int64_t Pixels = 0;
  };
  void Trim();

  // Used last at the back.
  std::vector<TTile> FTiles;
  int FNesting = 0;
  int FTilesMade = 0;
  std::int64_t FPixelsMade = 0;
};

}  // namespace mevane
