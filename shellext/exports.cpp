/*
 * Forwards the library's entry points to the server functions, under C linkage so a host can look
 * them up by plain name.
 */
#include "shellext/exports.h"

#include "shellext/contextmenufactory.h"

using namespace mevane;

extern "C" {

HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) { return ServerGetClassObject(rclsid, riid, ppv); }

HRESULT DllCanUnloadNow() { return ServerCanUnloadNow(); }

HRESULT DllRegisterServer() { return ServerRegister(true); }

HRESULT DllUnregisterServer() { return ServerRegister(false); }
}
