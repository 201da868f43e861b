/*
 * Feeds the encoder's text output to a parser and checks what it draws from it: the input's
 * duration, the progress in seconds, the last diagnostic lines and the first write error. Parse
 * takes blocks cut at any point, holds an unfinished line until a later block ends it, and returns
 * the last progress found in this block, or 0. Finish does the same for a last line without an
 * end. These results build up inside one parser, so each case starts with a new one.
 * ParseEncoderTime and ProgressPercent are tested on their own at the end.
 */
#include "engine/encoderoutput.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace mevane;

namespace {

// The blocks go to one parser in order, and progress has one entry for each of them, so a case
// also fixes in which block a value appears.
struct ParseCase {
  const char* name;
  std::vector<std::string> blocks;
  std::vector<int> progress;  // Parse's result per block
  double duration;            // after the last block
};

TEST(EncoderOutput, ParsesDurationAndProgressFromBlocks) {
  // Fractions of a second are dropped: 00:01:05.40 counts as 65, and 00:00:00.50 as 0, which Parse
  // also returns when there is no progress.
  const std::string dur65 = "  Duration: 00:01:05.40, start: 0.000000, bitrate: 215 kb/s\n";
  // The field names alone are not enough: in file names and metadata the same words change
  // nothing, and a duration no longer counts once the output or stream mapping lines have begun.
  const ParseCase cases[] = {
      {"duration then progress",
       {dur65, "size=       1kB time=00:00:13.00 bitrate= 130.3kbits/s speed= 105x    \r"},
       {0, 13},
       65},
      {"duration cut inside its time",
       {"Input #0, avi, from 'a.avi':\n  Durat", "ion: 00:01:0", "5.40, start: 0.000000\n"},
       {0, 0, 0},
       65},
      {"progress after the completing duration text",
       {"  Duration: 00:00:1", "0.00, start: 0\nsize= 1kB time=00:00:04.00 bitrate= 1kbits/s\r"},
       {0, 4},
       10},
      {"several progress lines: the last counts",
       {dur65 + "size= 1kB time=00:00:01.00 bitrate= 1k\rsize= 2kB time=00:00:02.00 bitrate= 1k\r"},
       {2},
       65},
      {"a progress line counts once complete",
       {dur65 + "size= 1kB time=00:00:0", "7.00 bitrate= 1k\r"},
       {0, 7},
       65},
      {"video progress line",
       {"frame=   30 fps=0.0 q=-0.0 size=   1kB time=00:00:03.00 bitrate= 2.0kbits/s speed=6x\r"},
       {3},
       0},
      {"unknown length", {"  Duration: N/A, start: 0.000000, bitrate: N/A\n", "size= 1kB time=00:00:05.00 b\r"}, {0, 5}, 0},
      {"half a second is no progress", {dur65, "size= 0kB time=00:00:00.50 bitrate= 1k\r"}, {0, 0}, 65},
      {"time N/A", {"size= 0kB time=N/A bitrate=N/A speed=N/A\r"}, {0}, 0},
      {"negative time", {"size= 0kB time=-00:00:00.02 bitrate=N/A\r"}, {0}, 0},
      {"hundred hours", {"size= 1kB time=100:00:00.00 bitrate= 1k\r"}, {360000}, 0},
      {"names holding the fields change nothing",
       {"Input #0, avi, from '/v/  Duration: 99:00:00.00, x time=01:00:00.00 bitrate=.avi':\n",
        "  Duration: 00:00:10.00, start: 0.000000, bitrate: 1 kb/s\n",
        "Output #0, mp3, to '/o/size= time=50:00:00.00 bitrate=.mp3':\n"},
       {0, 0, 0},
       10},
      {"a duration after the input's header counts for nothing",
       {"Input #0, avi, from 'a.avi':\n  Duration: 00:00:10.00, start: 0\n",
        "Output #0, mp3, to '/o/x\n  Duration: 00:00:01.00, y.mp3':\n", "size= 1kB time=00:00:05.00 bitrate= 1k\r",
        "  Duration: 00:00:02.00, start: 0\n"},
       {0, 0, 5, 0},
       10},
      {"no duration once the streams are mapped",
       {"Stream mapping:\n  Duration: 00:00:01.00, start: 0\n", "size= 1kB time=00:00:05.00 bitrate= 1k\r"},
       {0, 5},
       0},
      {"metadata that looks like a field", {"    comment         : Duration: 01:00:00.00, time=00:10:00.00\n"}, {0}, 0},
      {"CR LF line ends", {"  Duration: 00:00:08.00, start: 0\r\nsize= 1kB time=00:00:02.00 bitrate=1k\r\n"}, {2}, 8},
  };
  for (const ParseCase& c : cases) {
    TEncoderOutputParser parser;
    std::vector<int> progress;
    for (const std::string& block : c.blocks) progress.push_back(parser.Parse(block));
    EXPECT_EQ(progress, c.progress) << c.name;
    EXPECT_EQ(parser.Duration(), c.duration) << c.name;
  }
}

// However the text is cut into blocks, the same lines are found: a line end
// in any block, at its first or last byte, ends the line once.
TEST(EncoderOutput, AnyCutIntoBlocksFindsTheSameLines) {
  const std::string text =
      "Input #0, avi, from 'a.avi':\n  Duration: 00:00:40.00, start: 0\r\nStream mapping:\n"
      "size= 1kB time=00:00:10.00 bitrate= 1k\rsize= 2kB time=00:00:20.00 bitrate= 1k\r\n\n"
      "size= 3kB time=00:00:30.00 bitrate= 1k\rlast words\n";
  // Blocks of one byte part CR from LF; the last size gives the whole text at once.
  for (const std::size_t blockSize : {std::size_t{1}, std::size_t{2}, std::size_t{7}, text.size()}) {
    TEncoderOutputParser parser;
    std::vector<int> seen;
    for (std::size_t at = 0; at < text.size(); at += blockSize)
      if (const int seconds = parser.Parse(std::string_view(text).substr(at, blockSize))) seen.push_back(seconds);
    EXPECT_EQ(parser.Duration(), 40) << blockSize;
    // A block with several progress lines returns the last one, so given the whole text Parse
    // answers 30 alone.
    EXPECT_EQ(seen.back(), 30) << blockSize;
    // Byte by byte each line end has its own block, so all three values appear; 20 appears once
    // although its line ends in CR LF.
    if (blockSize == 1) {
      EXPECT_EQ(seen, (std::vector<int>{10, 20, 30}));
    }
    EXPECT_NE(parser.Tail().find("last words"), std::string::npos) << blockSize;
  }
}

TEST(EncoderOutput, FinishParsesTheLastLineWithoutItsEnd) {
  TEncoderOutputParser parser;
  // Without a line end the time could still be cut short, so Parse holds the line back and Finish,
  // called at the end of the output, takes it.
  EXPECT_EQ(parser.Parse("size= 1kB time=00:00:09.00 bitrate= 1k"), 0);
  EXPECT_EQ(parser.Finish(), 9);
}

TEST(EncoderOutput, TextWithoutLineEndsStaysBounded) {
  TEncoderOutputParser parser;
  const std::string junk(4096, 'x');
  for (int i = 0; i < 1000; ++i) parser.Parse(junk);  // 4 MB without a line end
  parser.Parse("\n  Duration: 00:00:10.00, start: 0\n");
  EXPECT_EQ(parser.Duration(), 10);
  // The limit is 4104 bytes, while about 4 million went in.
  EXPECT_LE(parser.Tail().size(), 8u * 513u);
}

TEST(EncoderOutput, TailKeepsTheLastDiagnosticLinesWithoutProgress) {
  TEncoderOutputParser parser;
  parser.Parse("  Duration: 00:00:10.00, start: 0\nsize= 1kB time=00:00:02.00 bitrate= 1k\r");
  parser.Parse("[libmp3lame @ 0x1] Bitrate 320 is not supported\nError while opening encoder\n");
  // The progress line between the two parts is left out, and the lines are joined with a line end
  // between them but none after the last.
  EXPECT_EQ(parser.Tail(), "  Duration: 00:00:10.00, start: 0\n[libmp3lame @ 0x1] Bitrate 320 is not supported\n"
                           "Error while opening encoder");
}

// The encoder's text when the disk filled up while it wrote its last data:
// it exits with code 0 all the same.
TEST(EncoderOutput, WriteErrorLinesAreSeenAndNothingElseIs) {
  const std::string header =
      "Input #0, matroska,webm, from 'c.mkv':\n  Duration: 00:00:16.33, start: 0.000000, bitrate: 129 kb/s\n"
      "Output #0, mp3, to 'out.mp3':\n  Metadata:\n    TSSE            : Lavf59.27.100\n"
      "size=       0kB time=00:00:00.00 bitrate=N/A speed=N/A    \r";
  // With two errors, at the trailer and at the close, the first is kept. Indented metadata and the
  // lines that name the input and output hold the same words and must give no error.
  const struct {
    const char* name;
    std::string text;
    std::string error;  // the first write error line, empty for none
  } cases[] = {
      {"full disk at the trailer",
       header + "Error writing trailer of out.mp3: No space left on device\n"
                "size=     252kB time=00:00:16.32 bitrate= 126.4kbits/s speed= 218x    \r\n"
                "video:0kB audio:256kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: unknown\n"
                "Error closing file out.mp3: No space left on device\n",
       "Error writing trailer of out.mp3: No space left on device"},
      {"file too large at the close only", header + "Error closing file out.mp3: File too large\n",
       "Error closing file out.mp3: File too large"},
      {"a frame's write", header + "av_interleaved_write_frame(): No space left on device\n",
       "av_interleaved_write_frame(): No space left on device"},
      {"with the muxer's context", header + "[out#0/mp3 @ 0x5581] Error writing trailer: No space left on device\n",
       "[out#0/mp3 @ 0x5581] Error writing trailer: No space left on device"},
      {"a clean run", header + "size=     252kB time=00:00:16.32 bitrate= 126.4kbits/s speed= 218x    \n", ""},
      {"metadata of the input holding the words",
       header + "    title           : Error writing trailer\n    comment         : x: No space left on device\n", ""},
      {"a name holding the words",
       "Input #0, avi, from '/v/x: No space left on device':\n"
       "Output #0, mp3, to '/o/Error closing file.mp3':\n",
       ""},
  };
  for (const auto& c : cases) {
    TEncoderOutputParser parser;
    parser.Parse(c.text);
    parser.Finish();
    EXPECT_EQ(parser.WriteError(), c.error) << c.name;
  }
}

TEST(EncoderOutput, PercentRoundsHalfToEvenAndMayPass100) {
  // Halves go to the even neighbour: 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38. A
  // duration of 0 has no percentage and gives -1, and a result too large for int stops at INT_MAX.
  const struct {
    int seconds;
    double duration;
    int percent;
  } cases[] = {
      {13, 65, 20}, {1, 8, 12}, {3, 8, 38}, {5, 2, 250}, {10, 10, 100}, {5, 0, -1}, {INT_MAX, 1, INT_MAX},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ProgressPercent(c.seconds, c.duration), c.percent) << c.seconds << "/" << c.duration;
}

TEST(EncoderOutput, TimeNotation) {
  // Here -1 means no usable time, as 0 is a valid answer: 00:00:00.50 gives 0. The fraction may be
  // absent, but all three fields must be there and a minus sign is refused.
  const struct {
    const char* text;
    long long seconds;
  } cases[] = {
      {"00:01:05.40", 65}, {"00:00:13.00", 13}, {"01:00:00", 3600}, {"00:00:00.50", 0}, {"N/A", -1},
      {"-00:00:01.00", -1}, {"00:1x:00.00", -1}, {"00:00", -1},     {"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseEncoderTime(c.text), c.seconds) << c.text;
}

}  // namespace
