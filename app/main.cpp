#include <QScreen>

#include "app/application.h"
#include "app/checkpad.h"
#include "app/fileproperties.h"
#include "app/intake.h"
#include "app/mainform.h"
#include "controls/svg/svgimagefile.h"
#include "platform/gdiplus/gdiplus_startup.h"
#include "platform/qt/qtsync.h"
#include "platform/core/version.h"

int main(int argc, char* argv[]) {
  mevane::InitDownloads();
  // The preview player draws into a native X11 child window: on a desktop
  // with an X server (also through XWayland) the window system is X11.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "xcb");
  mevane::TApplication app(argc, argv);
  // GDI+ for every vector-drawn control, started before the first window.
  const mevane::TGdiplusSession gdiplus;
  mevane::InstallQtSynchronizeHook();
  // ".svg" pictures (the about page's logo) load through the picture registry.
  mevane::RegisterSVGImageFileFormat();
  mevane::TVersionInfo version;
  mevane::ReadVersionInfo(version);
  const QString title = QString::fromStdString(version.ProductName);
  // No display name: Qt would append it to every window title.
  QApplication::setApplicationName(title);

  // From the bytes the program was given: Qt's own list would turn a name
  // that is not UTF-8 into another name without a word.
  mevane::Tmainform mainform(mevane::ProgramArguments(argc, argv));
  // An unattended run with nothing to convert ends before the window shows.
  if (mevane::TApplication::Terminated()) return app.Run();
  // The properties window, created after the main window and owned by it.
  mainform.SetFileInfo(new mevane::TFileInfo(&mainform));
  if (const QScreen* screen = mainform.screen())
    mainform.move(screen->availableGeometry().center() - mainform.rect().center());
  mainform.show();
  return app.Run();
}
