// mevane-probe: the helper process that runs the media information library
// for the program (see mediaprobeprotocol.h for the conversation). A damaged
// file can keep the library busy for a minute or make it ask for gigabytes:
// here that costs only this process, which the program kills when an answer
// is late, and which the memory cap below stops from taking the machine's
// memory.
//
// Started by the program with its standard input and output as pipes; it
// ends when its input ends, which is also when the program has ended.

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "app/mediainfolibrary.h"
#include "app/mediaprobeprotocol.h"

namespace {

using namespace mevane::probe;

// The address space the helper may use. The library needs a few megabytes
// for any real file; damaged sizes and counts make it ask for gigabytes.
// Sanitizer builds reserve terabytes of shadow memory and run without it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool LimitMemory = false;
#else
constexpr bool LimitMemory = true;
#endif
constexpr rlim_t MaxAddressSpace = rlim_t{1} << 30;

// The requests that arrive on the standard input, read as they come: one
// read takes in every request the program has sent so far.
class TRequestReader {
 public:
  enum TNext { nRequest, nNone, nMalformed };

  // The next whole request of what was read: nNone when more has to be read
  // first, nMalformed for a payload longer than requests may be.
  TNext Next(TRequestHeader& Header, std::string& Payload) {
    if (FBuffer.size() - FStart < HeaderSize) return nNone;
    Header = DecodeHeader(FBuffer.data() + FStart);
    if (Header.Length > MaxRequestPayload) return nMalformed;
    if (FBuffer.size() - FStart < HeaderSize + Header.Length) return nNone;
    Payload.assign(FBuffer, FStart + HeaderSize, Header.Length);
    FStart += HeaderSize + Header.Length;
    return nRequest;
  }

  // Waits for more requests; false when the input ended or failed.
  bool Fill() {
    FBuffer.erase(0, FStart);
    FStart = 0;
    const std::size_t had = FBuffer.size();
    FBuffer.resize(had + ReadSize);
    ssize_t n = 0;
    do {
      n = ::read(STDIN_FILENO, FBuffer.data() + had, ReadSize);
    } while (n < 0 && errno == EINTR);
    FBuffer.resize(had + static_cast<std::size_t>(n > 0 ? n : 0));
    return n > 0;
  }

 private:
  static constexpr std::size_t ReadSize = 64 * 1024;
  std::string FBuffer;
  std::size_t FStart = 0;
};

bool WriteAll(const std::string& Bytes) {
  const char* data = Bytes.data();
  std::size_t left = Bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(STDOUT_FILENO, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// At most MaxReplySize bytes, cut before a UTF-8 continuation byte.
std::string Bounded(const char* Text) {
  std::string text = Text ? Text : "";
  if (text.size() <= MaxReplySize) return text;
  std::size_t cut = MaxReplySize;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  return text;
}

}  // namespace

int main() {
  // A parent that went away shows as a failed write, not as a signal.
  ::signal(SIGPIPE, SIG_IGN);
  if (LimitMemory) {
    const rlimit limit{MaxAddressSpace, MaxAddressSpace};
    ::setrlimit(RLIMIT_AS, &limit);
  }
  // The character type becomes UTF-8 whatever the user's locale: the
  // program treats every name as UTF-8.
  const bool loaded = mevane::mediainfolibrary::Load();
  std::string replies;
  AppendReply(replies, loaded ? "1" : "0");
  if (!WriteAll(replies)) return 1;
  replies.clear();

  std::map<std::uint32_t, void*> files;
  TRequestReader requests;
  TRequestHeader header;
  std::string payload;
  for (;;) {
    const TRequestReader::TNext next = requests.Next(header, payload);
    if (next == TRequestReader::nMalformed) return 2;
    if (next == TRequestReader::nNone) {
      // Every request received is answered: the replies go out together.
      if (!WriteAll(replies)) return 1;
      replies.clear();
      if (!requests.Fill()) break;
      continue;
    }
    const auto file = files.find(header.Handle);

    switch (header.Operation) {
      case opOpen: {
        void* info = nullptr;
        // A name with a NUL in it would open another file.
        if (loaded && header.Handle != 0 && file == files.end() && files.size() < MaxOpenFiles &&
            payload.find('\0') == std::string::npos)
          info = mevane::mediainfolibrary::Open(payload.c_str());
        if (info) files[header.Handle] = info;
        AppendReply(replies, info ? "1" : "0");
        break;
      }
      case opGet: {
        const char* text = nullptr;
        if (file != files.end() && header.Kind < MediaInfo_Stream_Max)
          text = MediaInfo_Get(file->second, static_cast<MediaInfo_stream_C>(header.Kind), header.Stream,
                               payload.c_str(), MediaInfo_Info_Text, MediaInfo_Info_Name);
        AppendReply(replies, Bounded(text));
        break;
      }
      case opClose:
        if (file != files.end()) {
          mevane::mediainfolibrary::Close(file->second);
          files.erase(file);
        }
        break;
      default:
        return 2;
    }
  }
  for (const auto& [handle, info] : files) mevane::mediainfolibrary::Close(info);
  return 0;
}
