/*
 * The session count alone decides: going from 0 to 1 starts GDI+ and keeps its token, going from 1
 * to 0 shuts it down with that token.
 */
#include "platform/gdiplus_startup.h"

#include <cstdint>

#include "platform/gdiplus.h"

namespace mevane {

namespace {
int sessions = 0;
std::uintptr_t token = 0;
}  // namespace

TGdiplusSession::TGdiplusSession() {
  if (sessions == 0) {
    GdiplusStartupInput input{};
    input.GdiplusVersion = 1;
    GdiplusStartupOutput output{};
    std::uintptr_t newToken = 0;
    const GpStatus status = GdiplusStartup(&newToken, &input, &output);
    // No destructor runs for a constructor that throws, so the count must not have risen yet.
    if (status != 0) throw EGdiplusStartup(FormatMessage("GDI+ failed to start (status %d)", status));
    token = newToken;
  }
  ++sessions;
}

TGdiplusSession::~TGdiplusSession() {
  if (--sessions == 0) {
    GdiplusShutdown(token);
    token = 0;
  }
}

bool TGdiplusSession::Started() { return sessions > 0; }

}  // namespace mevane
