/*
 * Packs a list of paths into one dropped-file block and serves it through a data object. GetData
 * lets QueryGetData check the request, then builds a new block per call, so each receiver owns
 * what it gets.
 */
#include "shellext/dropfiles.h"

#include <cstring>

namespace mevane {

HDROP CreateHDrop(const std::vector<std::u16string>& paths) {
  // Each path takes its length plus a zero, and one more zero ends the list: "/a" and "/bc" need 1
  // + 3 + 4 = 8 units.
  std::size_t units = 1;  // the closing zero
  for (const std::u16string& path : paths) units += path.size() + 1;
  HGLOBAL block = GlobalAlloc(sizeof(DROPFILES) + units * sizeof(char16_t));
  if (!block) return nullptr;
  auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
  // The first field is the offset of the paths, the last marks them as wide characters.
  const DROPFILES header{sizeof(DROPFILES), {0, 0}, 0, 1};
  std::memcpy(bytes, &header, sizeof header);
  std::size_t at = sizeof(DROPFILES);
  for (const std::u16string& path : paths) {
    std::memcpy(bytes + at, path.data(), path.size() * sizeof(char16_t));
    at += (path.size() + 1) * sizeof(char16_t);  // the block is zero-filled
  }
  GlobalUnlock(block);
  return block;
}

TComPtr<IDataObject> TDropFilesDataObject::Create(std::vector<std::u16string> paths) {
  // A COM object owns itself: its last Release deletes it.
  return TComPtr<IDataObject>(new TDropFilesDataObject(std::move(paths)));
}

HRESULT TDropFilesDataObject::QueryInterface(REFIID riid, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDataObject) {
    *ppvObject = static_cast<IDataObject*>(this);
    AddRef();
    return S_OK;
  }
  *ppvObject = nullptr;
  return E_NOINTERFACE;
}

ULONG TDropFilesDataObject::AddRef() { return ++FRefCount; }

ULONG TDropFilesDataObject::Release() {
  // Kept in a local because no member may be read after the delete.
  const ULONG count = --FRefCount;
  if (count == 0) delete this;
  return count;
}

HRESULT TDropFilesDataObject::QueryGetData(FORMATETC* pformatetc) {
  if (!pformatetc) return E_INVALIDARG;
  if (pformatetc->cfFormat != CF_HDROP || pformatetc->dwAspect != DVASPECT_CONTENT) return DV_E_FORMATETC;
  // tymed is a bit mask: a request that accepts several media passes if a memory block is among
  // them.
  if (!(pformatetc->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
  return S_OK;
}

HRESULT TDropFilesDataObject::GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) {
  if (!pmedium) return E_INVALIDARG;
  if (const HRESULT hr = QueryGetData(pformatetcIn); FAILED(hr)) return hr;
  HDROP block = CreateHDrop(FPaths);
  if (!block) return E_OUTOFMEMORY;
  pmedium->tymed = TYMED_HGLOBAL;
  pmedium->hGlobal = block;
  // With no object to release, ReleaseStgMedium frees the block itself.
  pmedium->pUnkForRelease = nullptr;
  return S_OK;
}

}  // namespace mevane
