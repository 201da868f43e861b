/*
 * Hands context-menu handlers to the host and maintains the registry entries through which the
 * host finds them. ServerGetClassObject gives out references to the single factory, and
 * CreateInstance on it makes a new handler per call. References, handlers and locks all feed the
 * counts in TComServer that ServerCanUnloadNow asks about. Registration reports failure by
 * exception, which ServerRegister turns into a result code.
 */
#include "shellext/contextmenufactory.h"

#include <exception>

#include "platform/core/registry.h"
#include "shellext/comserver.h"
#include "shellext/contextmenu.h"
#include "shellext/utf16.h"

namespace mevane {

namespace {

// The handler's entries in the lists of all files and of folders.
constexpr const char* kHandlerKeys[] = {
    "\\*\\shellex\\ContextMenuHandlers\\Quenzel",
    "\\folder\\shellex\\ContextMenuHandlers\\Quenzel",
};
constexpr char kShellExtensionsKey[] = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions";

void WriteDefault(TRegistry& registry, const std::string& key, const std::string& value) {
  if (!registry.OpenKey(key, true)) throw ERegistryException("Failed to create key " + key);
  registry.WriteString("", value);
  // Closed so that the same registry object can go on to the next key.
  registry.CloseKey();
}

// Created with the library, as the host expects of an in-process server.
TContextMenuFactory& factory = TContextMenuFactory::Instance();

}  // namespace

TContextMenuFactory& TContextMenuFactory::Instance() {
  // Built on the first call, so a caller that runs before this file's own statics still gets a
  // finished factory.
  static TContextMenuFactory instance;
  return instance;
}

TContextMenuFactory::TContextMenuFactory() : FClassID(CLSID_ContextMenu), FDescription(MenuCaption) {}

HRESULT TContextMenuFactory::QueryInterface(REFIID riid, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IClassFactory) {
    *ppvObject = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  *ppvObject = nullptr;
  return E_NOINTERFACE;
}

ULONG TContextMenuFactory::AddRef() {
  // Each reference also counts as a server object, so a host that holds nothing but the factory
  // still keeps the library loaded.
  TComServer::ObjectCreated();
  return ++FRefCount;
}

ULONG TContextMenuFactory::Release() {
  // The factory itself stays; only the reference goes.
  ULONG count = FRefCount.load();
  // A surplus Release must not wrap the unsigned count; at zero it leaves the server's count alone
  // too.
  while (count > 0 && !FRefCount.compare_exchange_weak(count, count - 1)) {
  }
  if (count == 0) return 0;
  TComServer::ObjectDestroyed();
  // count still holds the value before the exchange: going from 2 to 1 returns 1.
  return count - 1;
}

HRESULT TContextMenuFactory::CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  *ppvObject = nullptr;
  if (pUnkOuter) return CLASS_E_NOAGGREGATION;
  return Guarded([&] {
    const TComPtr<IUnknown> handler = TContextMenu::Create();
    // On success the handler has two references and drops to the caller's one when the local
    // pointer goes. For an unsupported interface it drops from 1 to 0 and is deleted.
    return handler->QueryInterface(riid, ppvObject);
  });
}

HRESULT TContextMenuFactory::LockServer(BOOL fLock) {
  TComServer::Lock(fLock != 0);
  return S_OK;
}

void TContextMenuFactory::RegisterClass() {
  const std::string clsid = GUIDToString(FClassID);
  TRegistry registry(HKEY_CLASSES_ROOT);
  WriteDefault(registry, "\\CLSID\\" + clsid, Utf16ToUtf8(FDescription));
  if (!registry.OpenKey("\\CLSID\\" + clsid + "\\InprocServer32", true))
    throw ERegistryException("Failed to create key CLSID\\" + clsid + "\\InprocServer32");
  registry.WriteString("", TComServer::ServerFileName());
  registry.WriteString("ThreadingModel", FThreadingModel);
}

void TContextMenuFactory::UnregisterClass() {
  TRegistry registry(HKEY_CLASSES_ROOT);
  registry.DeleteKey("\\CLSID\\" + GUIDToString(FClassID));
}

void TContextMenuFactory::UpdateRegistry(bool Register) {
  const std::string clsid = GUIDToString(FClassID);
  if (Register) {
    // The class is registered before the handler keys name it; removal runs the other way round.
    RegisterClass();
    TRegistry classes(HKEY_CLASSES_ROOT);
    for (const char* key : kHandlerKeys) WriteDefault(classes, key, clsid);
    TRegistry machine(HKEY_LOCAL_MACHINE);
    if (!machine.OpenKey(kShellExtensionsKey, true) || !machine.OpenKey("Approved", true))
      throw ERegistryException("Failed to create key Shell Extensions\\Approved");
    machine.WriteString(clsid, Utf16ToUtf8(MenuCaption));
  } else {
    TRegistry classes(HKEY_CLASSES_ROOT);
    for (const char* key : kHandlerKeys) classes.DeleteKey(key);
    UnregisterClass();
    // The approval entry stays.
  }
}

HRESULT ServerGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!(rclsid == factory.ClassID())) return CLASS_E_CLASSNOTAVAILABLE;
  return factory.QueryInterface(riid, ppv);
}

// S_FALSE is a success code too, so a caller has to compare with S_OK.
HRESULT ServerCanUnloadNow() { return TComServer::CanUnloadNow() ? S_OK : S_FALSE; }

HRESULT ServerRegister(bool Register) {
  try {
    factory.UpdateRegistry(Register);
    return S_OK;
  } catch (...) {
    return SELFREG_E_CLASS;
  }
}

}  // namespace mevane
