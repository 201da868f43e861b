// The update check: version comparison, reading the update file, the
// download against a loopback server, and the prompts a check leads to.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/checkpad.h"
#include "app/dialogs.h"
#include "platform/core/thread.h"
#include "platform/qt/qtsync.h"
#include "platform/qt/shell.h"

namespace mevane {
namespace {

TEST(UpdateCheck, VersionsCompareNumberByNumber) {
  struct Case {
    const char* newer;
    const char* current;
    bool expected;
  };
  const Case cases[] = {
      {"3.6.0.0", "3.5.0.0", true},   {"3.5.0.0", "3.5.0.0", false}, {"3.5.1.0", "3.5.0.9", true},
      {"2148.0.0.0", "1.0.0.0", true}, {"1.0.100.0", "1.1.0.0", false}, {"1.0.0.0", "2148.0.0.0", false},
      {"3.6", "3.5.0.0", false},       {"3.6.0.x", "3.5.0.0", false},  {"", "3.5.0.0", false},
      {"3.6.0.0.1", "3.5.0.0", false}, {"3.6.0.0.", "3.5.0.0", false}, {"3.6.0.0", "", false},
      {"1234567890.0.0.0", "1.0.0.0", false},
      {" 3.6.0.0", "3.5.0.0", false},  {"-3.6.0.0", "3.5.0.0", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsNewerVersion(QString::fromLatin1(c.newer), QString::fromLatin1(c.current)), c.expected)
        << c.newer << " vs " << c.current;
}

// The prolog goes between the XML declaration and the root element, the place where a document
// type may stand. Nothing is escaped, so a caller can pass entities such as &a; on purpose.
std::string VersionFile(const std::string& version, const std::string& address, const std::string& prolog = "") {
  return "<?xml version=\"1.0\"?>" + prolog + "<XML_DIZ_INFO><Program_Info><Program_Version>" + version +
         "</Program_Version></Program_Info><Web_Info><Application_URLs><Application_Info_URL>" + address +
         "</Application_Info_URL></Application_URLs></Web_Info></XML_DIZ_INFO>";
}

TEST(UpdateCheck, ReadsTheVersionFileAndRefusesDeclarations) {
  const auto good = ReadVersionFile(VersionFile(" 3.6.0.0\n", "https://example.org/get"));
  // The blank and the newline around the version are trimmed, so what is compared later has four
  // clean parts.
  ASSERT_TRUE(good);
  EXPECT_EQ(good->Version, "3.6.0.0");
  EXPECT_EQ(good->Address, "https://example.org/get");

  const std::string refused[] = {
      // an element missing
      "<XML_DIZ_INFO><Program_Info><Program_Version>3.6.0.0</Program_Version></Program_Info></XML_DIZ_INFO>",
      // entities in an internal subset: a billion laughs must not even start
      VersionFile("&a;", "https://example.org/get",
                  "<!DOCTYPE XML_DIZ_INFO [<!ENTITY a \"&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY b \"3.6.0.0\">]>"),
      // an external DTD
      VersionFile("3.6.0.0", "https://example.org/get", "<!DOCTYPE XML_DIZ_INFO SYSTEM \"http://127.0.0.1:1/x.dtd\">"),
      // not well-formed
      "<XML_DIZ_INFO><Program_Info>",
      "",
  };
  for (const std::string& bytes : refused) EXPECT_FALSE(ReadVersionFile(bytes)) << bytes;
}

// A loopback HTTP server that answers every connection with one scripted
// reply; with Stall it sends the reply and then keeps the connection open
// without sending more.
class TLoopbackServer {
 public:
  // Port 0 lets the system choose a free port, and getsockname then tells which, so tests do not
  // collide. Listening starts before the thread does: a client may connect as soon as the
  // constructor returns, even if the worker has not reached accept yet.
  explicit TLoopbackServer(std::string reply, bool stall = false) : reply_(std::move(reply)), stall_(stall) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 4);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    worker_ = std::thread([this] { Serve(); });
  }
  // The order matters. The flag ends the stall loop, the shutdown wakes a worker blocked in
  // accept, and the join comes last, because destroying a thread that is still joinable ends the
  // process.
  ~TLoopbackServer() {
    stop_ = true;
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    worker_.join();
  }
  QString Url(const char* path = "/mevane/mevane.xml") const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(QLatin1String(path));
  }
  // The worker writes the request while the test may be reading it, hence the lock and the copy.
  std::string Request() const {
    std::lock_guard lock(mutex_);
    return request_;
  }

 private:
  void Serve() {
    while (!stop_) {
      const int client = accept(listener_, nullptr, nullptr);
      if (client < 0) return;
      std::string request;
      char buffer[1024];
      // One recv may bring just part of the headers, so it reads on until the blank line that ends
      // them. A client that closes early ends the loop too.
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
      }
      {
        std::lock_guard lock(mutex_);
        request_ = request;
      }
      // Without MSG_NOSIGNAL a client that has already hung up would raise SIGPIPE and kill the
      // whole test program.
      send(client, reply_.data(), reply_.size(), MSG_NOSIGNAL);
      while (stall_ && !stop_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      close(client);
    }
  }

  std::string reply_;
  bool stall_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::string request_;
  std::thread worker_;
};

// Each header passed in must bring its own line end, since the Connection line follows directly
// and then the blank line before the body.
std::string Reply(const std::string& status, const std::string& headers, const std::string& body) {
  return "HTTP/1.1 " + status + "\r\n" + headers + "Connection: close\r\n\r\n" + body;
}
std::string WithLength(const std::string& body) { return "Content-Length: " + std::to_string(body.size()) + "\r\n"; }

// A download counts when the status is 200 and the body has the announced length. A chunked reply
// announces none and is refused even though it is complete, and a 404 is refused although its
// length is right.
TEST(UpdateCheck, DownloadNeedsStatus200AndTheAnnouncedLength) {
  const std::string body = VersionFile("3.6.0.0", "https://example.org/get");
  struct Case {
    const char* name;
    std::string reply;
    bool ok;
  };
  const Case cases[] = {
      {"exact length", Reply("200 OK", WithLength(body), body), true},
      {"no length (chunked)",
       Reply("200 OK", "Transfer-Encoding: chunked\r\n",
             [&] {
               char size[16];
               // Chunk sizes are written in hexadecimal: a body of 255 bytes would be announced as
               // ff. The zero chunk after it ends the reply.
               std::snprintf(size, sizeof size, "%zx", body.size());
               return std::string(size) + "\r\n" + body + "\r\n0\r\n\r\n";
             }()),
       false},
      {"short body, then close", Reply("200 OK", "Content-Length: 5000\r\n", body), false},
      {"over the cap", Reply("200 OK", "Content-Length: 2000000\r\n", body), false},
      {"error page", Reply("404 Not Found", WithLength(body), body), false},
      {"redirect to a local file", Reply("302 Found", "Location: file:///etc/passwd\r\nContent-Length: 0\r\n", ""),
       false},
  };
  for (const Case& c : cases) {
    TLoopbackServer server(c.reply);
    std::string stream;
    EXPECT_EQ(Download(server.Url(), stream), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(stream, body);
      EXPECT_NE(server.Request().find("User-Agent: Check updates\r\n"), std::string::npos);
      // No compressed form is asked for, so the announced length can be compared with the text
      // itself.
      EXPECT_EQ(server.Request().find("Accept-Encoding"), std::string::npos);
    }
  }
}

TEST(UpdateCheck, AStalledDownloadEndsWhenTerminated) {
  // Four of the 100 announced bytes arrive and then nothing, with the connection left open.
  // Neither an end nor an error would wake the download by itself.
  TLoopbackServer server(Reply("200 OK", "Content-Length: 100\r\n", "<XML"), true);
  std::atomic<bool> terminated{false};
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    terminated = true;
  });
  QElapsedTimer timer;
  timer.start();
  std::string stream;
  // The callback has to be asked while the download waits, not just between pieces of data.
  EXPECT_FALSE(Download(server.Url(), stream, [&] { return terminated.load(); }));
  stopper.join();
  // Termination is requested after about 300 ms, which leaves some two seconds to notice it.
  EXPECT_LT(timer.elapsed(), 2300);
}

// Records the prompts and the addresses handed to the desktop.
class TPromptSpy {
 public:
  // Puts its own message box and address opener in place of the installed ones and keeps those for
  // the destructor. The answer is copied into the lambda, but this is not, so the spy must not
  // move or go away while they are installed.
  explicit TPromptSpy(QMessageBox::StandardButton answer) {
    TDialogs dialogs;
    dialogs.Message = [this, answer](QWidget*, const QString& text, const QString&, QMessageBox::Icon,
                                     QMessageBox::StandardButtons) {
      texts.push_back(text);
      return answer;
    };
    previousDialogs_ = SetDialogs(dialogs);
    previousOpener_ = SetShellOpener([this](const QUrl& url) {
      opened.push_back(url.toString());
      return true;
    });
  }
  // Restoring both keeps a later prompt from calling into a spy that no longer exists.
  ~TPromptSpy() {
    SetDialogs(previousDialogs_);
    SetShellOpener(previousOpener_);
  }
  std::vector<QString> texts;
  std::vector<QString> opened;

 private:
  TDialogs previousDialogs_;
  TShellOpener previousOpener_;
};

// Runs one whole check against a server answering with body, and returns
// once the check has ended.
void RunCheck(TmGetNewVer& checker, const std::string& body) {
  TLoopbackServer server(Reply("200 OK", WithLength(body), body));
  checker.SetURLCurrVerFile(server.Url());
  checker.Execute();
  // The end of the thread is not the end of the check: the result still waits for the main thread,
  // and processEvents runs it. Without that call the prompts would be missing when the caller
  // counts them. The server lives until the function returns, so it outlasts the download.
  checker.Thread()->WaitFor();
  QCoreApplication::processEvents();
}

TVersionInfo Version(const char* fileVersion) {
  TVersionInfo info;
  info.FileVersion = fileVersion;
  info.ProductName = "Lumaro";
  return info;
}

// The full path of a successful check: the version is reported through OnGetURL, the prompt names
// the version and the site, and Yes hands the file's address to the desktop with its query intact.
TEST(UpdateCheck, ANewerVersionIsOfferedAndOpenedOnYes) {
  TPromptSpy spy(QMessageBox::Yes);
  TmGetNewVer checker(nullptr, Version("3.5.0.0"));
  checker.SetSiteName("www.pellmoor.example");
  QString reported;
  checker.OnGetURL = [&](TObject*, const QString& version, const QString&) { reported = version; };
  RunCheck(checker, VersionFile("3.6.0.0", "https://example.org/get?x=1"));
  EXPECT_EQ(reported, "3.6.0.0");
  ASSERT_EQ(spy.texts.size(), 1u);
  EXPECT_EQ(spy.texts[0],
            "There is a new version 3.6.0.0 of this program\navailable at www.pellmoor.example\n"
            "Do you want to download it now?");
  ASSERT_EQ(spy.opened.size(), 1u);
  EXPECT_EQ(spy.opened[0], "https://example.org/get?x=1");
}

// The spy answers Yes throughout, so an address that got as far as a prompt would also be opened.
// A refused file stays silent even with noUpdatesDlg on: it is not taken for "no update", which is
// told just for a valid version that is not newer.
TEST(UpdateCheck, WhatEachFileLeadsTo) {
  struct Case {
    const char* name;
    std::string body;
    bool noUpdatesDlg;
    size_t prompts;
  };
  const Case cases[] = {
      {"current version, told", VersionFile("3.5.0.0", "https://example.org/"), true, 1},
      {"current version, silent", VersionFile("3.5.0.0", "https://example.org/"), false, 0},
      {"file: address", VersionFile("3.6.0.0", "file:///etc/passwd"), false, 0},
      {"ftp: address", VersionFile("3.6.0.0", "ftp://example.org/x"), false, 0},
      {"relative address", VersionFile("3.6.0.0", "/download"), false, 0},
      {"markup in the version", VersionFile("&lt;b&gt;3.6.0.0", "https://example.org/"), true, 0},
      {"three parts", VersionFile("3.6.0", "https://example.org/"), true, 0},
      // a prompt as tall as the screen allows, or taller
      {"a fifth part of line breaks", VersionFile("99.0.0.0." + std::string(5000, '\n') + "1", "https://example.org/"),
       true, 0},
      {"a fifth part of digits", VersionFile("99.0.0.0." + std::string(900000, '7'), "https://example.org/"), true, 0},
      {"malformed", "<XML_DIZ_INFO>", true, 0},
  };
  for (const Case& c : cases) {
    TPromptSpy spy(QMessageBox::Yes);
    TmGetNewVer checker(nullptr, Version("3.5.0.0"));
    checker.SetNoUpdatesDlg(c.noUpdatesDlg);
    RunCheck(checker, c.body);
    EXPECT_EQ(spy.texts.size(), c.prompts) << c.name;
    EXPECT_TRUE(spy.opened.empty()) << c.name;
  }
}

TEST(UpdateCheck, WithoutVersionInformationNothingIsChecked) {
  TPromptSpy spy(QMessageBox::Yes);
  TmGetNewVer checker(nullptr, std::nullopt);
  EXPECT_FALSE(checker.VersioInfoPresent());
  EXPECT_EQ(checker.FileVersion(), "0.0.0.0");
  EXPECT_EQ(checker.ProductName(), "Unknown");
  RunCheck(checker, VersionFile("3.6.0.0", "https://example.org/"));
  EXPECT_TRUE(spy.texts.empty());
}

TEST(UpdateCheck, AFailedDownloadIsReportedOnlyWhenAsked) {
  for (const bool failureDlg : {false, true}) {
    TPromptSpy spy(QMessageBox::Ok);
    TmGetNewVer checker(nullptr, Version("3.5.0.0"));
    checker.SetFailureDlg(failureDlg);
    // RunCheck replies with status 200, so the failing check is driven step by step here, in the
    // same order.
    TLoopbackServer server(Reply("404 Not Found", "Content-Length: 0\r\n", ""));
    checker.SetURLCurrVerFile(server.Url());
    checker.Execute();
    checker.Thread()->WaitFor();
    QCoreApplication::processEvents();
    ASSERT_EQ(spy.texts.size(), failureDlg ? 1u : 0u);
    if (failureDlg) {
      EXPECT_EQ(spy.texts[0], "Could not download file version information from: \n" + server.Url());
    }
  }
}

// The window closes after the download has ended but before its result has
// run on the main thread: the checker's end runs that waiting call, which
// must prompt nothing.
TEST(UpdateCheck, ClosingDuringACheckPromptsNothing) {
  TPromptSpy spy(QMessageBox::Yes);
  const std::string body = VersionFile("3.6.0.0", "https://example.org/");
  TLoopbackServer server(Reply("200 OK", WithLength(body), body));
  // Notes that a call for the main thread waits, without running it.
  std::atomic<bool> resultWaiting{false};
  // Replaces the hook that would have Qt run the waiting call. This one merely sets a flag, so the
  // result stays queued until the checker is destroyed.
  TThread::SetWakeMainThread([&resultWaiting] { resultWaiting = true; });
  // Puts the Qt hook back even if an ASSERT leaves early. It is declared after resultWaiting and
  // so destroyed before it, which means the hook never refers to a flag that is gone.
  struct TRestoreHook {
    ~TRestoreHook() { InstallQtSynchronizeHook(); }
  } restore;
  {
    // The inner block ends the checker's life while the result is still waiting, which is the
    // moment under test.
    TmGetNewVer checker(nullptr, Version("3.5.0.0"));
    checker.SetURLCurrVerFile(server.Url());
    checker.Execute();
    QElapsedTimer timer;
    timer.start();
    while (!resultWaiting && timer.elapsed() < 20000) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(resultWaiting) << "the download's result never waited for the main thread";
  }
  // Gives a prompt that was posted for later its chance to appear before the count.
  QCoreApplication::processEvents();
  EXPECT_TRUE(spy.texts.empty());
}

// The update address and the site name must both follow from MakerSite, so that moving the site
// means changing one value.
TEST(UpdateCheck, TheMakersAddressesDeriveFromOneSite) {
  EXPECT_EQ(UpdateFileURL(), MakerSite() + "/mevane/mevane.xml");
  EXPECT_EQ(QUrl(MakerSite()).scheme(), "https");
  EXPECT_EQ(MakerSiteName(), QUrl(MakerSite()).host());
  EXPECT_TRUE(MakerMailAddress().startsWith("mailto:"));
}

}  // namespace
}  // namespace mevane
