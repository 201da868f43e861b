#pragma once
// A small COM layer of our own: the types, result codes and base interfaces
// that an in-process server and its host exchange. Interfaces are abstract
// classes of pure virtual methods only, so that their virtual tables have the
// layout a host compiled separately expects. Objects are reached only through
// QueryInterface, AddRef and Release; an interface has no public destructor.
//
// Memory blocks passed between host and server (HGLOBAL) carry their size, so
// a reader never reads past a block it was handed.

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <utility>

#include "platform/core/comtypes.h"

namespace mevane {

using ULONG = std::uint32_t;
using UINT = std::uint32_t;
using UINT_PTR = std::uintptr_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using BOOL = std::int32_t;
using WORD = std::uint16_t;
using WCHAR = char16_t;
using CLIPFORMAT = WORD;

inline constexpr HRESULT DV_E_FORMATETC = MakeResult(0x80040064);
inline constexpr HRESULT DV_E_TYMED = MakeResult(0x80040069);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = MakeResult(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeResult(0x80040111);
inline constexpr HRESULT SELFREG_E_CLASS = MakeResult(0x80040201);

// A success code that carries a count, as a context menu reports the ids it used.
constexpr HRESULT MAKE_HRESULT(unsigned severity, unsigned facility, unsigned code) {
  return static_cast<HRESULT>((severity << 31) | (facility << 16) | (code & 0xFFFF));
}
inline constexpr unsigned SEVERITY_SUCCESS = 0;
inline constexpr unsigned FACILITY_NULL = 0;
constexpr unsigned HRESULT_CODE(HRESULT hr) { return static_cast<unsigned>(hr) & 0xFFFF; }

// "{E70D2DE4-DC44-4CDE-A4AC-E64901A1E91F}": upper-case hex in braces.
std::string GUIDToString(const GUID& guid);

inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IDataObject = {0x0000010E, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

class IUnknown {
 public:
  virtual HRESULT QueryInterface(REFIID riid, void** ppvObject) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};

class IClassFactory : public IUnknown {
 public:
  virtual HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
  virtual HRESULT LockServer(BOOL fLock) = 0;

 protected:
  ~IClassFactory() = default;
};

// A movable memory block: the host allocates, the receiver frees.
using HGLOBAL = void*;
HGLOBAL GlobalAlloc(std::size_t bytes);  // zero-filled; nullptr when out of memory
void* GlobalLock(HGLOBAL block);
void GlobalUnlock(HGLOBAL block);
std::size_t GlobalSize(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);  // returns nullptr

inline constexpr DWORD DVASPECT_CONTENT = 1;
inline constexpr DWORD TYMED_NULL = 0;
inline constexpr DWORD TYMED_HGLOBAL = 1;

struct FORMATETC {
  CLIPFORMAT cfFormat;
  void* ptd;  // target device; always nullptr here
  DWORD dwAspect;
  LONG lindex;
  DWORD tymed;
};

struct STGMEDIUM {
  DWORD tymed = TYMED_NULL;
  HGLOBAL hGlobal = nullptr;
  // When set, releasing the medium releases this object instead of freeing hGlobal.
  IUnknown* pUnkForRelease = nullptr;
};

void ReleaseStgMedium(STGMEDIUM* medium);

// The part of a data object that a receiver of dropped data calls.
class IDataObject : public IUnknown {
 public:
  // Fills medium with a new block the caller releases with ReleaseStgMedium.
  virtual HRESULT GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) = 0;
  virtual HRESULT QueryGetData(FORMATETC* pformatetc) = 0;

 protected:
  ~IDataObject() = default;
};

// Holds one reference to an interface and releases it when it goes.
template <class T>
class TComPtr {
 public:
  TComPtr() = default;
  // Takes over a reference the caller already holds.
  explicit TComPtr(T* attached) : p_(attached) {}
  TComPtr(const TComPtr& other) : p_(other.p_) {
    if (p_) p_->AddRef();
  }
  TComPtr(TComPtr&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
  TComPtr& operator=(TComPtr other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~TComPtr() { Reset(); }

  void Reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }
  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For calls that hand out a new reference: releases the held one first.
  void** Out() {
    Reset();
    return reinterpret_cast<void**>(&p_);
  }

 private:
  T* p_ = nullptr;
};

// Runs an interface method's body: no exception leaves an interface method,
// the host gets a result code instead.
template <class F>
HRESULT Guarded(F&& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

}  // namespace mevane
