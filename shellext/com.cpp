/*
 * Formats class ids as text and implements the memory blocks that a data object and its receiver
 * exchange. A handle points at a header with the requested size and the data starts right behind
 * it, so locking is plain pointer arithmetic.
 */
#include "shellext/com.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace mevane {

std::string GUIDToString(const GUID& guid) {
  // 32 hex digits, four hyphens, two braces and the closing zero make 39.
  char text[39];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1, guid.Data2,
                guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                guid.Data4[6], guid.Data4[7]);
  return text;
}

namespace {

// A block is its size followed by the data, aligned for any type.
struct alignas(std::max_align_t) BlockHeader {
  std::size_t size;
};

BlockHeader* HeaderOf(HGLOBAL block) { return static_cast<BlockHeader*>(block); }

}  // namespace

HGLOBAL GlobalAlloc(std::size_t bytes) {
  // Without this check the sum would wrap and a huge request would get a tiny block.
  if (bytes > SIZE_MAX - sizeof(BlockHeader)) return nullptr;
  void* memory = std::calloc(1, sizeof(BlockHeader) + bytes);
  if (!memory) return nullptr;
  auto* header = ::new (memory) BlockHeader{bytes};
  return header;
}

void* GlobalLock(HGLOBAL block) { return block ? HeaderOf(block) + 1 : nullptr; }

void GlobalUnlock(HGLOBAL) {}

std::size_t GlobalSize(HGLOBAL block) { return block ? HeaderOf(block)->size : 0; }

HGLOBAL GlobalFree(HGLOBAL block) {
  std::free(block);
  return nullptr;
}

void ReleaseStgMedium(STGMEDIUM* medium) {
  if (!medium) return;
  if (medium->pUnkForRelease) {
    medium->pUnkForRelease->Release();
  } else if (medium->tymed == TYMED_HGLOBAL) {
    GlobalFree(medium->hGlobal);
  }
  *medium = STGMEDIUM{};
}

}  // namespace mevane
