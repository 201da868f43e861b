#include "engine/encoderoutput.h"

#include <limits>

#include "platform/core/rounding.h"

namespace mevane {

namespace {

// A line without its end longer than this is taken as complete, so text
// without line ends cannot grow the carry-over without bound.
constexpr std::size_t kMaxLine = 64 * 1024;
constexpr std::size_t kTailLines = 8;
constexpr std::size_t kTailLineLength = 512;

std::string_view TrimLeft(std::string_view s) {
  const std::size_t start = s.find_first_not_of(" \t");
  return start == std::string_view::npos ? std::string_view() : s.substr(start);
}

std::string_view Trim(std::string_view s) {
  s = TrimLeft(s);
  const std::size_t end = s.find_last_not_of(" \t");
  return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// A line of the encoder's own that says the output could not be written,
// with or without the "[muxer @ 0x...] " context that some builds put first.
bool IsWriteError(std::string_view line) {
  if (line.empty() || line.front() == ' ' || line.front() == '\t') return false;
  if (line.front() == '[') {
    const std::size_t end = line.find("] ");
    if (end != std::string_view::npos) line = line.substr(end + 2);
  }
  return StartsWith(line, "Error writing trailer") || StartsWith(line, "Error closing file") ||
         EndsWith(Trim(line), ": No space left on device");
}

// Parses a run of decimal digits of at most maxDigits; -1 otherwise.
long long Digits(std::string_view s, std::size_t maxDigits) {
  if (s.empty() || s.size() > maxDigits) return -1;
  long long value = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

long long ParseEncoderTime(std::string_view text) {
  if (text.empty() || text.front() == '-') return -1;
  const std::size_t colon1 = text.find(':');
  if (colon1 == std::string_view::npos) return -1;
  const std::size_t colon2 = text.find(':', colon1 + 1);
  if (colon2 == std::string_view::npos) return -1;
  std::string_view secondsText = text.substr(colon2 + 1);
  if (const std::size_t dot = secondsText.find('.'); dot != std::string_view::npos) {
    if (dot + 1 < secondsText.size() && Digits(secondsText.substr(dot + 1), 9) < 0) return -1;
    secondsText = secondsText.substr(0, dot);
  }
  const long long hours = Digits(text.substr(0, colon1), 9);
  const long long minutes = Digits(text.substr(colon1 + 1, colon2 - colon1 - 1), 2);
  const long long seconds = Digits(secondsText, 2);
  if (hours < 0 || minutes < 0 || seconds < 0) return -1;
  return hours * 3600 + minutes * 60 + seconds;
}

int ProgressPercent(int seconds, double duration) {
  if (!(duration > 0)) return -1;
  const double percent = static_cast<double>(seconds) * 100.0 / duration;
  if (percent >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return Round<int>(percent);
}

int TEncoderOutputParser::Parse(std::string_view block) {
  // FBuf holds no line end before the new bytes: only those are searched,
  // so text without line ends costs its length once, not once per block.
  std::size_t from = FBuf.size();
  FBuf.append(block);
  int progress = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = FBuf.find_first_of("\r\n", from);
    if (end == std::string::npos) break;
    from = end + 1;
    if (const int seconds = ParseLine(std::string_view(FBuf).substr(start, end - start)); seconds >= 0)
      progress = seconds;
    start = end + 1;
  }
  FBuf.erase(0, start);
  if (FBuf.size() > kMaxLine) {
    if (const int seconds = ParseLine(FBuf); seconds >= 0) progress = seconds;
    FBuf.clear();
  }
  return progress;
}

int TEncoderOutputParser::Finish() {
  int progress = 0;
  if (!FBuf.empty()) progress = std::max(0, ParseLine(FBuf));
  FBuf.clear();
  return progress;
}

// Returns the seconds of a progress line, -1 for any other line.
int TEncoderOutputParser::ParseLine(std::string_view line) {
  const std::string_view text = TrimLeft(line);
  if (text.empty()) return -1;

  if (StartsWith(text, "Stream mapping:") || StartsWith(text, "Output #") || StartsWith(text, "Press [q]"))
    FInInputHeader = false;
  // "  Duration: 00:01:05.40, start: 0.000000, bitrate: 1234 kb/s"
  if (StartsWith(text, "Duration:")) {
    if (!FInInputHeader) return -1;
    const std::string_view rest = text.substr(9);
    const std::size_t comma = rest.find(',');
    if (comma != std::string_view::npos) {
      const long long seconds = ParseEncoderTime(Trim(rest.substr(0, comma)));
      // "N/A" and anything malformed leave the length unknown.
      FDuration = seconds >= 0 ? static_cast<double>(seconds) : 0.0;
    }
  } else if (StartsWith(text, "frame=") || StartsWith(text, "size=")) {
    FInInputHeader = false;
    // "size=  49kB time=00:00:03.05 bitrate= 130.3kbits/s speed= 105x"
    const std::size_t at = text.find(" time=");
    if (at == std::string_view::npos) return -1;
    std::string_view value = TrimLeft(text.substr(at + 6));
    value = value.substr(0, value.find_first_of(" \t"));
    const long long seconds = ParseEncoderTime(value);
    if (seconds < 0) return 0;  // "N/A" or negative: no position yet
    return seconds > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(seconds);
  }

  if (FWriteError.empty() && IsWriteError(line)) FWriteError = line.substr(0, kTailLineLength);
  FTail.emplace_back(line.substr(0, kTailLineLength));
  if (FTail.size() > kTailLines) FTail.pop_front();
  return -1;
}

std::string TEncoderOutputParser::Tail() const {
  std::string text;
  for (const std::string& line : FTail) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

}  // namespace mevane
