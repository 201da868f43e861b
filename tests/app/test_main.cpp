// The application tests run inside one application object on Qt's offscreen
// platform, with the settings store in a temporary folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "app/application.h"
#include "app/checkpad.h"
#include "app/mediaprobe.h"
#include "platform/gdiplus/gdiplus_startup.h"
#include "platform/qt/qtsync.h"
#include "platform/core/registry.h"
#include "platform/core/thread.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  mevane::InitDownloads();
  mevane::TMediaProbe::SetProgram(MEVANE_PROBE);
  qputenv("QT_QPA_PLATFORM", "offscreen");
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
