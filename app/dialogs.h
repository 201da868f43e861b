#pragma once
// The standard dialogs the windows use: message boxes, the open and save
// dialogs and the folder picker. Each goes through a replaceable function so
// that tests answer them instead of a user.

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace mevane {

struct TDialogs {
  std::function<QMessageBox::StandardButton(QWidget* parent, const QString& text, const QString& caption,
                                            QMessageBox::Icon icon, QMessageBox::StandardButtons buttons)>
      Message;
  // filter is in the "description|patterns|description|patterns" form.
  std::function<QStringList(QWidget* parent, const QString& folder, const QString& filter)> OpenFiles;
  std::function<QString(QWidget* parent, const QString& caption, const QString& folder)> SelectDirectory;
  std::function<QString(QWidget* parent, const QString& folder, const QString& filter, const QString& defaultExt)>
      SaveFile;
};

// The dialogs in use. Setting a member to an empty function restores the
// standard dialog for it. Returns the previous set.
TDialogs SetDialogs(TDialogs dialogs);

QMessageBox::StandardButton MessageDlg(QWidget* parent, const QString& text, const QString& caption,
                                       QMessageBox::Icon icon, QMessageBox::StandardButtons buttons = QMessageBox::Ok);
QStringList OpenFilesDlg(QWidget* parent, const QString& folder, const QString& filter);
QString SelectDirectoryDlg(QWidget* parent, const QString& caption, const QString& folder);
QString SaveFileDlg(QWidget* parent, const QString& folder, const QString& filter, const QString& defaultExt);

// "AVI Files (*.avi)|*.avi|..." as the list of Qt name filters, one per pair.
QStringList QtNameFilters(const QString& filter);

}  // namespace mevane
