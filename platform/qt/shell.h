#pragma once
// Opening files, folders and addresses with the desktop's handler. Only
// local files and folders and http, https and mailto addresses are handed
// on; anything else raises EShellError. Tests replace the opener to record
// the calls instead of opening anything.

#include <QString>
#include <QUrl>
#include <functional>

#include "platform/core/exceptions.h"

namespace mevane {

class EShellError : public Exception {
 public:
  using Exception::Exception;
};

using TShellOpener = std::function<bool(const QUrl&)>;

// Returns the previous opener; an empty function restores the desktop's.
TShellOpener SetShellOpener(TShellOpener opener);

// target is a local path (absolute, or relative to the current folder) or a
// URL. Returns false when the desktop could not open it.
bool ShellOpen(const QString& target);

// The URL ShellOpen would hand on; raises EShellError for a refused target.
QUrl ShellTargetUrl(const QString& target);

}  // namespace mevane
