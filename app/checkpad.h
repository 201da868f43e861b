#pragma once
// The update check: downloads the maker's update-information file on a
// thread of its own, compares the newest version named there with the
// program's own file version and, when the file names a newer one, offers to
// open the download address it gives.
//
// The update file is small XML: <Program_Info><Program_Version> holds the
// newest version as four dot-separated numbers, <Web_Info><Application_URLs>
// <Application_Info_URL> the address to open. A file that cannot be read,
// lacks an element, names no proper version or no http(s) address ends the
// check silently.

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/thread.h"
#include "platform/core/version.h"

namespace mevane {

class TmGetNewVer;

using TOnGetURLEvent =
    std::function<void(TObject* Sender, const QString& CurrentVersion, const QString& DownloadURL)>;

// The four numbers of a version "a.b.c.d"; empty unless it has exactly four
// parts, each of 1 to 9 decimal digits. A version shown to the user is thus
// at most 39 characters long.
std::optional<std::array<std::uint32_t, 4>> ParseVersion(const QString& Version);
// True when NewVersion is a later version than CurrentVersion, the four
// numbers compared in order; false when either is no proper version.
bool IsNewerVersion(const QString& NewVersion, const QString& CurrentVersion);

// What the update file says, read from its bytes. Empty when the bytes are no
// well-formed XML, carry a document type declaration, or lack an element.
struct TVersionFile {
  QString Version;
  QString Address;
};
std::optional<TVersionFile> ReadVersionFile(const std::string& Bytes);

// The largest update file accepted.
inline constexpr std::int64_t MaxVersionFileSize = 1 << 20;

// Downloads URL into Stream. Success needs status 200 and exactly the bytes
// the reply's Content-Length announced (a reply without one fails). Only
// http and https are followed; Terminated, when given, is polled to abort.
bool Download(const QString& URL, std::string& Stream, const std::function<bool()>& Terminated = {});

// Sets up the download library for the whole process; call once in main,
// before any thread starts.
void InitDownloads();

class TVInfoDownload : public TThread {
 public:
  TVInfoDownload(TmGetNewVer* Owner, bool FailureDlg, std::string& Stream, const QString& URI);
  ~TVInfoDownload() override;

 protected:
  void Execute() override;

 private:
  void DownloadDone();

  TmGetNewVer* fOwner;
  QString fURI;
  std::string& fstream;
  bool fFailure = false;
  bool fFailureDlg;
};

class TmGetNewVer : public QObject, public TObject {
 public:
  explicit TmGetNewVer(QObject* AOwner = nullptr);
  // For tests: a checker with the given version information, or none.
  TmGetNewVer(QObject* AOwner, const std::optional<TVersionInfo>& Version);
  ~TmGetNewVer() override;

  // Ends a previous download (waiting for it), then starts a new one.
  void Execute();

  bool FailureDlg() const { return fFailureDlg; }
  void SetFailureDlg(bool Value) { fFailureDlg = Value; }
  QString URLCurrVerFile() const { return fURLCurrVerFile; }
  void SetURLCurrVerFile(const QString& Value) { fURLCurrVerFile = Value; }
  QString SiteName() const { return fSiteName; }
  void SetSiteName(const QString& Value) { fSiteName = Value; }
  bool DownloadDlg() const { return fDownloadDlg; }
  void SetDownloadDlg(bool Value) { fDownloadDlg = Value; }
  bool NoUpdatesDlg() const { return fNoUpdatesDlg; }
  void SetNoUpdatesDlg(bool Value) { fNoUpdatesDlg = Value; }
  bool VersioInfoPresent() const { return fpresent; }
  QString FileVersion() const { return fFileversion; }
  QString ProductName() const { return fproductname; }
  QString ProductDescription() const { return fProductDescription; }
  // The download thread of the last check, if any.
  TVInfoDownload* Thread() const { return thread.get(); }

  TOnGetURLEvent OnGetURL;

  // Reads the downloaded file and prompts as the file says (main thread).
  void CheckVersionFile();

 private:
  void StopThread();

  std::unique_ptr<TVInfoDownload> thread;
  std::string fXMLStream;
  bool fFailureDlg = false;
  QString fURLCurrVerFile;
  QString fSiteName;
  bool fDownloadDlg = true;
  bool fNoUpdatesDlg = true;
  bool fpresent = false;
  QString fFileversion = QStringLiteral("0.0.0.0");
  QString fproductname = QStringLiteral("Unknown");
  QString fProductDescription = QStringLiteral("Unknown");
};

// The maker's web site: the update file lies under it, and the about page
// links to it and to its mail address.
QString MakerSite();
// The host of the maker's site, named in the update prompt.
QString MakerSiteName();
// The update file's address on the maker's site.
QString UpdateFileURL();
// The mail address of the maker, as a mailto: address.
QString MakerMailAddress();

}  // namespace mevane
