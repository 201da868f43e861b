/*
 * Counts live sessions and starts GDI+ once: the flag is kept apart from the count and stays set
 * when the count falls back to zero.
 */
#include "platform/gdiplus/gdiplus_startup.h"

#include <cstdint>

#include "platform/gdiplus/gdiplus.h"

namespace mevane {

namespace {
int sessions = 0;
bool started = false;
}  // namespace

TGdiplusSession::TGdiplusSession() {
  if (!started) {
    GdiplusStartupInput input{};
    input.GdiplusVersion = 1;
    GdiplusStartupOutput output{};
    std::uintptr_t token = 0;
    const GpStatus status = GdiplusStartup(&token, &input, &output);
    // Throwing here leaves flag and count untouched, so the next session tries the start again.
    if (status != 0) throw EGdiplusStartup(FormatMessage("GDI+ failed to start (status %d)", status));
    started = true;
  }
  ++sessions;
}

TGdiplusSession::~TGdiplusSession() { --sessions; }

bool TGdiplusSession::Started() { return started; }

int TGdiplusSession::Sessions() { return sessions; }

}  // namespace mevane
