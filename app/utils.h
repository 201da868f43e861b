#pragma once
// Small helpers that hand something to the desktop or take a name apart.

#include <QString>

#include "platform/core/exceptions.h"

namespace mevane {

// The user's music folder, or "" when the desktop knows none. The folder is
// not created.
QString GetMyMusicFolder();

// FileName without the extension of its last path component ("a/b.c.avi"
// gives "a/b.c"); a name without extension is returned whole.
QString FileNameWithoutExt(const QString& FileName);

// The last path component of FileName ("/a/b.avi" gives "b.avi").
QString ExtractFileName(const QString& FileName);

// The folder of the running executable, with a trailing separator.
QString ProgramFolder();

// Opens the help page FileName with the desktop's handler, at the anchor
// Topic when it is not empty. Raises "Unable to open help file %s" when the
// file does not exist or the desktop cannot open it.
void OpenHelp(const QString& FileName, const QString& Topic = QString());

// The file name of the help page beside the program.
inline constexpr const char* HelpFileName = "mevane.html";

}  // namespace mevane
