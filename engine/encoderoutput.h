#pragma once
// Reads the encoder's diagnostic text: the input's length from its
// "Duration:" line and the position reached from the "time=" field of its
// progress lines. The text arrives in blocks that may cut a line anywhere,
// so only complete lines are parsed ('\r' and '\n' end a line; progress
// lines end with '\r'); the unfinished rest waits for the next block.
//
// Fields are matched at their place in the line: "Duration:" only as the
// first word of a line of the input's header block (before the stream
// mapping, the output's header and the first progress line), "time=" only
// inside a progress line (one that starts with "frame=" or "size="). A file
// name that contains either text therefore changes nothing; names with line
// breaks must not reach the encoder (see engine/plainname.h), as a line of
// their own would look like the encoder's.
//
// The encoder may fail to write its output and still exit with code 0 (a
// full disk seen only when the last data and the trailer are written): its
// lines "Error writing trailer of ...", "Error closing file ..." and "...:
// No space left on device" are therefore taken as a failed write. They are
// matched only as lines of the encoder's own (not indented, unlike the
// metadata it prints from the input).

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace mevane {

class TEncoderOutputParser {
 public:
  // Parses one block. Returns the whole seconds of the last progress line
  // completed by this block, or 0 when it completed none (or only ones
  // below one second).
  int Parse(std::string_view block);
  // Ends the text: a last line without its line end is parsed too.
  int Finish();

  // The input's length in whole seconds; 0 while unknown ("N/A" or not yet seen).
  double Duration() const { return FDuration; }
  // The last lines of plain diagnostic text (progress lines left out), joined
  // with '\n': what the encoder said last, e.g. why it failed.
  std::string Tail() const;
  // The first line that reported a failed write of the output; empty when
  // none did.
  const std::string& WriteError() const { return FWriteError; }

 private:
  int ParseLine(std::string_view line);

  double FDuration = 0;
  bool FInInputHeader = true;  // no stream mapping, output header or progress yet
  std::string FBuf;  // text after the last line end
  std::deque<std::string> FTail;
  std::string FWriteError;
};

// Percentage of seconds within duration, rounded half to even; it may pass
// 100. Returns -1 when the duration is unknown (0).
int ProgressPercent(int seconds, double duration);

// Time in the encoder's notation, "[-]H...H:MM:SS[.ff]", as whole seconds
// (fraction dropped); -1 for anything else ("N/A", negative, malformed).
long long ParseEncoderTime(std::string_view text);

}  // namespace mevane
