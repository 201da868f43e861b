// The application tests run inside one application object, with the
// settings store in a temporary folder: on Qt's offscreen platform, or, built
// with MEVANE_TEST_ON_X11, on the X display they are given (they skip
// themselves without one).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "app/application.h"
#include "app/checkpad.h"
#include "app/mediaprobe.h"
#include "platform/core/registry.h"
#include "platform/core/thread.h"
#include "platform/gdiplus/gdiplus_startup.h"
#include "platform/qt/qtsync.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  mevane::InitDownloads();
  mevane::TMediaProbe::SetProgram(MEVANE_PROBE);
#ifdef MEVANE_TEST_ON_X11
  const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
#else
  const bool x11 = false;
#endif
  qputenv("QT_QPA_PLATFORM", x11 ? "xcb" : "offscreen");
  if (x11) {
    qputenv("SDL_AUDIODRIVER", "dummy");
    // SDL loads the GL driver at every start and unloads it at the end; kept
    // resident, what it leaves behind stays reachable for the leak checker.
    for (const char* driver : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"})
      if (dlopen(driver, RTLD_NOW | RTLD_NODELETE)) break;
  }
  QTemporaryDir home;
  // Music folder, settings store and everything else of the desktop stay
  // inside the test's own folder.
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
  mevane::TApplication app(argc, argv);
  // The vector-drawn controls of the windows draw with GDI+.
  const mevane::TGdiplusSession gdiplus;
  mevane::InstallQtSynchronizeHook();
  mevane::TRegistry::SetStoreFolder((home.path() + "/registry").toStdString());
  const int result = RUN_ALL_TESTS();
  mevane::TThread::SetWakeMainThread({});
  return result;
}
