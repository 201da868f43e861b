#pragma once
// GDI+ start-up and shutdown for the whole program. The program's main
// function (and every test program that draws) holds one TGdiplusSession for
// as long as GDI+ objects may exist; sessions nest, GDI+ starts with the
// first and shuts down with the last (the library itself does not count:
// one GdiplusShutdown ends GDI+ for every user). Every wrapper must be gone
// before the last session ends. Main thread only.

#include "platform/exceptions.h"

namespace mevane {

class EGdiplusStartup : public Exception {
 public:
  using Exception::Exception;
};

class TGdiplusSession {
 public:
  TGdiplusSession();  // raises EGdiplusStartup when GDI+ refuses to start
  ~TGdiplusSession();
  TGdiplusSession(const TGdiplusSession&) = delete;
  TGdiplusSession& operator=(const TGdiplusSession&) = delete;

  static bool Started();
};

}  // namespace mevane
