#pragma once
// The host's side of a selection: a data object that offers a list of paths
// in the dropped-file format.

#include <atomic>
#include <string>
#include <vector>

#include "shellext/com.h"
#include "shellext/shellapi.h"

namespace mevane {

// A new dropped-file block with the paths as UTF-16; nullptr when out of memory.
HDROP CreateHDrop(const std::vector<std::u16string>& paths);

class TDropFilesDataObject final : public IDataObject {
 public:
  // A new object with one reference, held by the result.
  static TComPtr<IDataObject> Create(std::vector<std::u16string> paths);

  HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) override;
  HRESULT QueryGetData(FORMATETC* pformatetc) override;

 private:
  explicit TDropFilesDataObject(std::vector<std::u16string> paths) : FPaths(std::move(paths)) {}
  ~TDropFilesDataObject() = default;

  std::atomic<ULONG> FRefCount{1};
  const std::vector<std::u16string> FPaths;
};

}  // namespace mevane
