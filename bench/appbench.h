#pragma once
// What the benchmarks that drive the main window share: the process readied
// for the program: settings in a temporary folder, any message a failure.

#include <QMessageBox>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "app/dialogs.h"
#include "platform/core/registry.h"
#include "platform/qt/qtsync.h"

namespace mevane::bench {

// Call once the application object exists. The settings live in Folder; the
// bench answers nothing, so any message ends it with status 2.
inline void PrepareProgram(const QString& Folder) {
  InstallQtSynchronizeHook();
  TRegistry::SetStoreFolder((Folder + "/registry").toStdString());
  TDialogs dialogs;
  dialogs.Message = [](QWidget*, const QString& text, const QString&, QMessageBox::Icon, QMessageBox::StandardButtons) {
    std::fprintf(stderr, "unexpected message: %s\n", qPrintable(text));
    std::exit(2);
    return QMessageBox::Ok;
  };
  SetDialogs(dialogs);
}

}  // namespace mevane::bench
