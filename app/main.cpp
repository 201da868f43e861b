#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "platform/qtsync.h"
#include "platform/version.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  mevane::InstallQtSynchronizeHook();
  mevane::TVersionInfo version;
  mevane::ReadVersionInfo(version);
  QApplication::setApplicationName(QString::fromStdString(version.ProductName));
  QApplication::setApplicationDisplayName(QString::fromStdString(version.ProductName));

  // Placeholder until the main window lands.
  QMainWindow window;
  window.setWindowTitle(QString::fromStdString(version.ProductName + " " + version.FileVersion));
  window.setCentralWidget(new QLabel(QString::fromStdString(version.ProductName), &window));
  window.resize(640, 400);
  window.show();
  return QApplication::exec();
}
