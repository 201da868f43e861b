#pragma once
// The class factory of the handler and the server's entry points. One
// factory exists for the library's lifetime; each reference to it counts as
// a live object of the server. Registration writes the entries that make the
// file manager load the handler for all files and for folders.

#include <atomic>
#include <string>

#include "shellext/com.h"

namespace mevane {

class TContextMenuFactory final : public IClassFactory {
 public:
  // The library's one factory, created when the library is loaded.
  static TContextMenuFactory& Instance();

  HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override;
  HRESULT LockServer(BOOL fLock) override;

  const CLSID& ClassID() const { return FClassID; }
  const std::u16string& Description() const { return FDescription; }
  // Writes (Register) or removes the registration entries; raises
  // ERegistryException when the store cannot be written.
  void UpdateRegistry(bool Register);

 private:
  TContextMenuFactory();
  void RegisterClass();
  void UnregisterClass();

  std::atomic<ULONG> FRefCount{0};
  const CLSID FClassID;
  const std::u16string FDescription;
  const std::string FThreadingModel = "Apartment";
};

// The bodies of the library's exports.
HRESULT ServerGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv);
HRESULT ServerCanUnloadNow();
HRESULT ServerRegister(bool Register);

}  // namespace mevane
