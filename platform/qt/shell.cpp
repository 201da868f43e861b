#include "platform/qt/shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace mevane {

namespace {
TShellOpener& Opener() {
  static TShellOpener opener;
  return opener;
}
}  // namespace

TShellOpener SetShellOpener(TShellOpener opener) {
  TShellOpener previous = std::move(Opener());
  Opener() = std::move(opener);
  return previous;
}

QUrl ShellTargetUrl(const QString& target) {
  const QUrl url(target, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty()) return url;
  if (url.isValid() && scheme == "mailto" && !url.path().isEmpty()) return url;
  // Anything with another scheme is refused; a one-letter "scheme" is not a
  // scheme at all on Linux, so only paths without "scheme:" reach the file test.
  if (url.isValid() && scheme == "file" && url.isLocalFile()) return url;
  if (!target.isEmpty() && (scheme.isEmpty() || !url.isValid())) {
    const QFileInfo info(QDir::current(), target);
    if (info.exists()) return QUrl::fromLocalFile(info.absoluteFilePath());
    throw EShellError(FormatMessage("Cannot open %s: no such file or folder", target.toStdString().c_str()));
  }
  throw EShellError(FormatMessage("Cannot open %s: only local files and folders and http, https and mailto addresses are opened",
                                  target.toStdString().c_str()));
}

bool ShellOpen(const QString& target) {
  const QUrl url = ShellTargetUrl(target);
  if (Opener()) return Opener()(url);
  return QDesktopServices::openUrl(url);
}

}  // namespace mevane
