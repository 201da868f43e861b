#pragma once
// GDI+ start-up for the whole program. The program's main function (and
// every test program that draws) holds a TGdiplusSession for as long as GDI+
// objects may exist; sessions nest and GDI+ starts with the first.
//
// GDI+ is never shut down while the process runs: the library's shutdown
// finalises fontconfig for the whole process (FcFini), which Qt and Pango
// go on using, and fontconfig aborts when their caches are still held. The
// library does not count start-ups either, so one shutdown would end GDI+
// for every user. What GDI+ keeps goes with the process. Main thread only.

#include "platform/core/exceptions.h"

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

  // GDI+ has been started (by this or an earlier session).
  static bool Started();
  static int Sessions();
};

}  // namespace mevane
