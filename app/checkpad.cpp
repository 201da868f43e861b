/*
 * Fetches a small XML file over HTTP, reads a version and an address from it, and can offer to
 * open that address when the version is newer than the program's. TmGetNewVer::Execute starts a
 * TVInfoDownload thread, which runs Download and then hands DownloadDone to Synchronize. On
 * success that calls the owner's CheckVersionFile, which parses the bytes and shows the dialogs.
 * The thread fills the string the owner keeps as fXMLStream, so StopThread ends one check before
 * another begins.
 */
#include "app/checkpad.h"

#include <curl/curl.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <QUrl>
#include <QWidget>

#include "app/dialogs.h"
#include "platform/qt/shell.h"

#ifndef MEVANE_MAKER_SITE
// The update file's address, the site name in the dialog and the mail host derive from this one
// macro, so a build that defines it moves the three together.
#define MEVANE_MAKER_SITE "https://www.pellmoor.example"
#endif

namespace mevane {

namespace {

// A single transfer's state, shared with libcurl's callbacks.
struct TTransfer {
  std::string* Out;
  const std::function<bool()>* Terminated;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<TTransfer*>(user);
  const size_t length = size * count;
  // A body past the cap ends the transfer (libcurl then reports a write error).
  if (static_cast<std::int64_t>(transfer->Out->size() + length) > MaxVersionFileSize) return 0;
  transfer->Out->append(data, length);
  return length;
}

// libcurl stops the transfer on a non-zero result, which is how Terminate ends a download early.
// An empty function is tested for first because calling one throws.
int TransferProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* transfer = static_cast<TTransfer*>(user);
  return *transfer->Terminated && (*transfer->Terminated)() ? 1 : 0;
}

struct TCurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct TCurlListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct TXmlDocDeleter {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct TXmlParserDeleter {
  void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
};

// Any document type declaration stops the parser before its declarations
// are read: the update file has no business declaring entities.
void RefuseDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
  ctxt->_private = ctxt;  // marks the refusal
  xmlStopParser(ctxt);
}

// Looks at direct children only. A null parent gives null, so calls can be nested to follow a
// path, and one missing step makes the whole lookup null.
const xmlNode* FirstChildElement(const xmlNode* parent, const char* name) {
  if (parent == nullptr) return nullptr;
  for (const xmlNode* child = parent->children; child != nullptr; child = child->next)
    if (child->type == XML_ELEMENT_NODE && xmlStrcmp(child->name, BAD_CAST name) == 0) return child;
  return nullptr;
}

// A missing element gives nullopt, a blank one an empty string. libxml allocates the content, so
// xmlFree must release it.
std::optional<QString> ElementText(const xmlNode* element) {
  if (element == nullptr) return std::nullopt;
  xmlChar* content = xmlNodeGetContent(element);
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(content)).trimmed();
  xmlFree(content);
  return text;
}

bool IsWebAddress(const QString& address) {
  const QUrl url(address, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

QWidget* OwnerWidget(const QObject* owner) {
  return owner ? qobject_cast<QWidget*>(owner->parent()) : nullptr;
}

}  // namespace

// Needs exactly four groups of ASCII digits: "1.2.3" and "1.2.3.x" give nullopt. The limit of nine
// digits keeps a number at 999999999 or below, which fits 32 bits, so toUInt cannot overflow.
std::optional<std::array<std::uint32_t, 4>> ParseVersion(const QString& Version) {
  const QStringList parts = Version.split(u'.');
  if (parts.size() != 4) return std::nullopt;
  std::array<std::uint32_t, 4> numbers{};
  for (int i = 0; i < 4; ++i) {
    const QString& part = parts[i];
    if (part.isEmpty() || part.size() > 9) return std::nullopt;
    for (const QChar c : part)
      if (c < u'0' || c > u'9') return std::nullopt;
    numbers[i] = part.toUInt();
  }
  return numbers;
}

bool IsNewerVersion(const QString& NewVersion, const QString& CurrentVersion) {
  const auto newer = ParseVersion(NewVersion);
  const auto current = ParseVersion(CurrentVersion);
  return newer && current && *current < *newer;
}

std::optional<TVersionFile> ReadVersionFile(const std::string& Bytes) {
  if (Bytes.empty() || Bytes.size() > static_cast<size_t>(MaxVersionFileSize)) return std::nullopt;
  const std::unique_ptr<xmlParserCtxt, TXmlParserDeleter> ctxt(
      xmlCreateMemoryParserCtxt(Bytes.data(), static_cast<int>(Bytes.size())));
  if (!ctxt) return std::nullopt;
  // libxml calls this handler at a DOCTYPE. It must be in place before xmlParseDocument runs, and
  // _private must start null because any other value counts as a refusal below.
  ctxt->sax->internalSubset = RefuseDocumentType;
  ctxt->_private = nullptr;
  xmlCtxtUseOptions(ctxt.get(), XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  xmlParseDocument(ctxt.get());
  // xmlFreeParserCtxt does not free the document, so doc takes it over and the context lets go of
  // it. Malformed input can still leave a partial tree, hence the wellFormed test besides the null
  // one.
  const std::unique_ptr<xmlDoc, TXmlDocDeleter> doc(ctxt->myDoc);
  ctxt->myDoc = nullptr;
  if (!doc || !ctxt->wellFormed || ctxt->_private != nullptr) return std::nullopt;

  const xmlNode* root = xmlDocGetRootElement(doc.get());
  const auto version = ElementText(FirstChildElement(FirstChildElement(root, "Program_Info"), "Program_Version"));
  const auto address = ElementText(FirstChildElement(
      FirstChildElement(FirstChildElement(root, "Web_Info"), "Application_URLs"), "Application_Info_URL"));
  if (!version || !address) return std::nullopt;
  return TVersionFile{*version, *address};
}

bool Download(const QString& URL, std::string& Stream, const std::function<bool()>& Terminated) {
  Stream.clear();
  const std::unique_ptr<CURL, TCurlDeleter> curl(curl_easy_init());
  if (!curl) return false;
  const std::unique_ptr<curl_slist, TCurlListDeleter> headers(
      curl_slist_append(nullptr, "Cache-Control: no-cache"));
  TTransfer transfer{&Stream, &Terminated};
  const QByteArray url = URL.toUtf8();
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.constData());
  curl_easy_setopt(c, CURLOPT_USERAGENT, "Check updates");
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  // HTTP/1.1 without content encoding: the bytes counted are the ones the
  // reply's Content-Length announces.
  curl_easy_setopt(c, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  // The transfer runs in a worker thread, where libcurl must not use signals for its timeouts.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 15L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 60L);
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MaxVersionFileSize));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, TransferProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
  // Progress calls are off by default; without this line TransferProgress would not run and
  // Terminated would go unseen.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  if (curl_easy_perform(c) != CURLE_OK) return false;

  long status = 0;
  // curl_easy_perform also succeeds for a 404, so the status is checked separately. The length is
  // -1 when the server announces none, and such a reply is refused; with 512 announced, exactly
  // 512 bytes must have arrived.
  curl_off_t length = -1;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  return status == 200 && length >= 0 && static_cast<curl_off_t>(Stream.size()) == length;
}

// Belongs before the first download thread starts, as libcurl's global set-up is not thread-safe
// in every version.
void InitDownloads() { curl_global_init(CURL_GLOBAL_DEFAULT); }

TVInfoDownload::TVInfoDownload(TmGetNewVer* Owner, bool FailureDlg, std::string& Stream, const QString& URI)
    : TThread(true), fOwner(Owner), fURI(URI), fstream(Stream), fFailureDlg(FailureDlg) {}

TVInfoDownload::~TVInfoDownload() {
  // Execute uses the members: end it before they go.
  Terminate();
  if (Started()) WaitFor();
}

void TVInfoDownload::Execute() {
  fstream.clear();
  fFailure = !Download(fURI, fstream, [this] { return Terminated(); });
  // DownloadDone opens message boxes, which Qt allows only in the GUI thread, so it is not called
  // directly.
  Synchronize([this] { DownloadDone(); });
}

void TVInfoDownload::DownloadDone() {
  // A check ended by its owner (a new check, or the window closing while
  // waiting here) shows nothing.
  if (Terminated()) return;
  try {
    if (!fFailure)
      fOwner->CheckVersionFile();
    else if (fFailureDlg)
      MessageDlg(OwnerWidget(fOwner), "Could not download file version information from: \n" + fURI,
                 QStringLiteral("Error"), QMessageBox::Critical, QMessageBox::Ok);
  } catch (...) {
    // The check ends quietly; nothing is worth ending the program for.
  }
}

TmGetNewVer::TmGetNewVer(QObject* AOwner) : QObject(AOwner) {
  TVersionInfo info;
  fpresent = ReadVersionInfo(info);
  if (fpresent) {
    fFileversion = QString::fromStdString(info.FileVersion);
    fproductname = QString::fromStdString(info.ProductName);
    fProductDescription = QString::fromStdString(info.FileDescription);
  }
  fURLCurrVerFile = UpdateFileURL();
  fSiteName = MakerSiteName();
}

// The delegated constructor first fills the fields from ReadVersionInfo, then these lines replace
// them with the caller's. With nullopt fpresent becomes false, which makes CheckVersionFile return
// at once.
TmGetNewVer::TmGetNewVer(QObject* AOwner, const std::optional<TVersionInfo>& Version) : TmGetNewVer(AOwner) {
  fpresent = Version.has_value();
  const TVersionInfo info = Version.value_or(TVersionInfo{});
  fFileversion = QString::fromStdString(info.FileVersion);
  fproductname = QString::fromStdString(info.ProductName);
  fProductDescription = QString::fromStdString(info.FileDescription);
}

TmGetNewVer::~TmGetNewVer() { StopThread(); }

// The order matters: the flag lets the transfer stop at a progress call, the wait lets the thread
// finish with this object's members, and only then is it destroyed. The caller blocks meanwhile.
void TmGetNewVer::StopThread() {
  if (!thread) return;
  thread->Terminate();
  if (thread->Started()) thread->WaitFor();
  thread.reset();
}

void TmGetNewVer::Execute() {
  StopThread();
  thread = std::make_unique<TVInfoDownload>(this, fFailureDlg, fXMLStream, fURLCurrVerFile);
  thread->Start();
}

void TmGetNewVer::CheckVersionFile() {
  if (!fpresent) return;
  const auto file = ReadVersionFile(fXMLStream);
  if (!file) return;
  // The handler gets version and address as read, before either is checked, and also when no
  // dialog is enabled.
  if (OnGetURL) OnGetURL(this, file->Version, file->Address);
  if (!ParseVersion(file->Version)) return;
  if (IsNewerVersion(file->Version, fFileversion) && fDownloadDlg) {
    // Only a web address is ever offered to the desktop.
    if (!IsWebAddress(file->Address)) return;
    const QString text = "There is a new version " + file->Version + " of this program\navailable at " + fSiteName +
                         "\nDo you want to download it now?";
    if (MessageDlg(OwnerWidget(this), text, QStringLiteral("Confirm"), QMessageBox::Question,
                   QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
      ShellOpen(QUrl(file->Address, QUrl::StrictMode).toString());
  } else if (fNoUpdatesDlg) {
    MessageDlg(OwnerWidget(this), "You already have the latest version " + fFileversion + " of this program",
               QStringLiteral("Confirm"), QMessageBox::Question, QMessageBox::Ok);
  }
}

QString MakerSite() { return QStringLiteral(MEVANE_MAKER_SITE); }

QString MakerSiteName() { return QUrl(MakerSite()).host(); }

QString UpdateFileURL() { return MakerSite() + QStringLiteral("/mevane/mevane.xml"); }

QString MakerMailAddress() {
  QString host = MakerSiteName();
  if (host.startsWith(QLatin1String("www."))) host.remove(0, 4);
  return "mailto:mevane@" + host;
}

}  // namespace mevane
