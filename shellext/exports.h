#pragma once
// The entry points of libmevane-shellext.so, as a host looks them up.

#include "shellext/com.h"

extern "C" {
mevane::HRESULT DllGetClassObject(mevane::REFCLSID rclsid, mevane::REFIID riid, void** ppv);
mevane::HRESULT DllCanUnloadNow();
mevane::HRESULT DllRegisterServer();
mevane::HRESULT DllUnregisterServer();
}

namespace mevane {
using TDllGetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);
using TDllCanUnloadNow = HRESULT (*)();
using TDllRegisterServer = HRESULT (*)();
using TDllUnregisterServer = HRESULT (*)();
}  // namespace mevane
