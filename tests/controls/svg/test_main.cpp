// The control tests run inside one widget application on Qt's offscreen
// platform, with GDI+ started for the whole run.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/gdiplus/gdiplus_startup.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  mevane::TGdiplusSession gdiplus;
  return RUN_ALL_TESTS();
}
