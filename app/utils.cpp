/*
 * Names are cut purely as text at the last '/' and '.', without looking at the disk, while the
 * folders come from Qt.
 */
#include "app/utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include "platform/qt/shell.h"

namespace mevane {

QString GetMyMusicFolder() { return QStandardPaths::writableLocation(QStandardPaths::MusicLocation).trimmed(); }

QString FileNameWithoutExt(const QString& FileName) {
  const qsizetype dot = FileName.lastIndexOf('.');
  const qsizetype slash = FileName.lastIndexOf('/');
  // A dot before the last slash belongs to a folder: in "a.b/c" dot is 1 and slash is 3, so the
  // name comes back whole.
  if (dot < 0 || dot < slash) return FileName;
  return FileName.left(dot);
}

QString ExtractFileName(const QString& FileName) { return FileName.mid(FileName.lastIndexOf('/') + 1); }

QString ProgramFolder() {
  QString folder = QCoreApplication::applicationDirPath();
  if (!folder.endsWith('/')) folder += '/';
  return folder;
}

void OpenHelp(const QString& FileName, const QString& Topic) {
  const QFileInfo info(FileName);
  bool opened = false;
  if (info.isFile()) {
    QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    // Set apart from the path, so a '#' in the file name stays part of the name.
    if (!Topic.isEmpty()) url.setFragment(Topic);
    try {
      opened = ShellOpen(url.toString(QUrl::FullyEncoded));
    } catch (const EShellError&) {
      opened = false;
    }
  }
  if (!opened) throw Exception(FormatMessage("Unable to open help file %s", FileName.toStdString().c_str()));
}

}  // namespace mevane
