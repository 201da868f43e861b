/*
 * Routes every dialog request through one shared set of replaceable functions. Each public
 * function looks in that set for a replacement and calls it if there is one, otherwise it runs the
 * Qt dialog from the unnamed namespace. SetDialogs swaps the whole set at once and hands back the
 * old one, so a caller can restore it later. QtNameFilters translates the filter strings for the
 * standard open and save dialogs only; a replacement gets the string untranslated.
 */
#include "app/dialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace mevane {

namespace {

// Holds the one shared set, built on the first call with all members empty, so the standard
// dialogs apply until SetDialogs is called. It returns a reference because SetDialogs assigns
// through it.
TDialogs& Current() {
  static TDialogs dialogs;
  return dialogs;
}

QMessageBox::StandardButton StandardMessage(QWidget* parent, const QString& text, const QString& caption,
                                            QMessageBox::Icon icon, QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, caption, text, buttons, parent);
  // Messages carry file names and downloaded text: never read them as markup.
  box.setTextFormat(Qt::PlainText);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

QStringList StandardOpenFiles(QWidget* parent, const QString& folder, const QString& filter) {
  QFileDialog dialog(parent, QString(), folder);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setNameFilters(QtNameFilters(filter));
  // Cancelling gives an empty list, so callers can treat it as nothing chosen.
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles();
}

QString StandardSelectDirectory(QWidget* parent, const QString& caption, const QString& folder) {
  return QFileDialog::getExistingDirectory(parent, caption, folder, QFileDialog::ShowDirsOnly);
}

QString StandardSaveFile(QWidget* parent, const QString& folder, const QString& filter, const QString& defaultExt) {
  QFileDialog dialog(parent, QString(), folder);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Lets the user enter a name that does not exist yet.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(QtNameFilters(filter));
  // Qt appends this suffix when the typed name has none: with mp3, the name clip becomes clip.mp3.
  dialog.setDefaultSuffix(defaultExt);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

}  // namespace

TDialogs SetDialogs(TDialogs dialogs) {
  // The old set is moved out before the new one goes in. Members left empty in the new set fall
  // back to the standard dialogs, even if the old set had replaced them.
  TDialogs previous = std::move(Current());
  Current() = std::move(dialogs);
  return previous;
}

QMessageBox::StandardButton MessageDlg(QWidget* parent, const QString& text, const QString& caption,
                                       QMessageBox::Icon icon, QMessageBox::StandardButtons buttons) {
  if (Current().Message) return Current().Message(parent, text, caption, icon, buttons);
  return StandardMessage(parent, text, caption, icon, buttons);
}

QStringList OpenFilesDlg(QWidget* parent, const QString& folder, const QString& filter) {
  if (Current().OpenFiles) return Current().OpenFiles(parent, folder, filter);
  return StandardOpenFiles(parent, folder, filter);
}

QString SelectDirectoryDlg(QWidget* parent, const QString& caption, const QString& folder) {
  if (Current().SelectDirectory) return Current().SelectDirectory(parent, caption, folder);
  return StandardSelectDirectory(parent, caption, folder);
}

QString SaveFileDlg(QWidget* parent, const QString& folder, const QString& filter, const QString& defaultExt) {
  if (Current().SaveFile) return Current().SaveFile(parent, folder, filter, defaultExt);
  return StandardSaveFile(parent, folder, filter, defaultExt);
}

QStringList QtNameFilters(const QString& filter) {
  const QStringList parts = filter.split('|');
  QStringList result;
  // Takes description and patterns in pairs; a last part without a partner is ignored, so an empty
  // filter gives an empty list.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& p : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
      const QString pattern = p.trimmed();
      if (!pattern.isEmpty()) patterns << pattern;
    }
    // Qt reads the patterns from the last parentheses of a filter and shows
    // the filter as it stands: a description that already names its
    // patterns in parentheses has them replaced, so each shows once.
    QString description = parts[i].trimmed();
    if (description.endsWith(')')) {
      const qsizetype open = description.lastIndexOf('(');
      // For "AVI Files (*.avi)" the parenthesis is at 10, leaving "AVI Files", and the patterns
      // are added again below. A description that starts with its only parenthesis is kept whole,
      // since cutting it would leave no text.
      if (open > 0) description = description.left(open).trimmed();
    }
    result << description + " (" + patterns.join(' ') + ")";
  }
  return result;
}

}  // namespace mevane
