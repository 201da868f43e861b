/*
 * Checks that awkward file names pass through a command line as single, unchanged arguments.
 * QuoteArgument builds the line, SplitCommandLine takes it apart again, and TProcess runs it so
 * that a real child reports what it received. One list of names serves both the round trip and the
 * child.
 */
#include "engine/cmdline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/process.h"

using namespace mevane;

namespace {

using Args = std::vector<std::string>;

// File names a user may have: every one must come back as exactly one
// argument, unchanged.
const Args kHostileNames = {
    "plain.avi",
    "with space.avi",
    "quote\"inside.avi",
    "\"",
    "\"\"",
    "trailing\\",
    "trailing two\\\\",
    "slash before quote\\\"x",
    "three\\\\\\\"x",
    "",
    "   ",
    "$HOME and $(rm -rf x) `id`",
    "-leading-dash.avi",
    "new\nline.avi",
    "carriage\rreturn",
    "tab\there",
    "\\\\server\\share\\file.avi",
    "'single' quotes; & | < > * ?",
    "non-ascii \xc3\xa9t\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac.mkv",
    "/abs/path/Duration: 00:00:01.00, time=00:00:09.00 bitrate=.avi",
};

TEST(CommandLine, QuoteThenSplitGivesBackEveryArgument) {
  std::string line;
  // The space after each name keeps the quoted pieces apart; comparing whole vectors also catches
  // a name that is lost, split in two or, like the empty one, skipped.
  for (const std::string& name : kHostileNames) line += QuoteArgument(name) + " ";
  EXPECT_EQ(SplitCommandLine(line), kHostileNames);
}

TEST(CommandLine, SplitFollowsTheWindowsRules) {
  // In the third case three backslashes before a quote give one backslash and a literal quote; in
  // the fourth, four give two and the quote opens a quoted part.
  const struct {
    std::string line;
    Args expected;
  } cases[] = {
      {R"("abc" d e)", {"abc", "d", "e"}},
      {R"(a\\\b d"e f"g h)", {R"(a\\\b)", "de fg", "h"}},
      {R"(a\\\"b c d)", {R"(a\"b)", "c", "d"}},
      {R"(a\\\\"b c" d e)", {R"(a\\b c)", "d", "e"}},
      {R"("a""b")", {R"(a"b)"}},
      {"  spaced \t out  ", {"spaced", "out"}},
      {"", {}},
      {R"("")", {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.expected) << c.line;
}

TEST(CommandLine, PlainPathIsQuotedAsUsual) {
  EXPECT_EQ(QuoteArgument("/usr/bin/ffmpeg"), "\"/usr/bin/ffmpeg\"");
  EXPECT_EQ(QuoteArgument(""), "\"\"");
}

// The child's own argument vector, not just our splitter, holds the names.
TEST(CommandLine, ChildReceivesEachNameAsOneArgument) {
  TProcess process;
  // The shell prints each argument followed by a zero byte, as names may hold line ends. The final
  // sh becomes $0, so the names start at $1 and "$@" has them all.
  std::string line = QuoteArgument("/bin/sh") + " -c " + QuoteArgument("printf '%s\\0' \"$@\"") + " sh";
  for (const std::string& name : kHostileNames) line += " " + QuoteArgument(name);
  process.SetCommandLine(line);
  process.SetOptions({poUsePipes});
  process.Execute();
  std::string received;
  char buffer[512];
  while (const int n = process.Output()->Read(buffer, sizeof buffer)) received.append(buffer, n);
  // Waiting comes after the output is read to its end; a child blocked on a full pipe would never
  // exit.
  process.WaitOnExit();
  Args arguments;
  for (std::size_t start = 0, end; (end = received.find('\0', start)) != std::string::npos; start = end + 1)
    arguments.push_back(received.substr(start, end - start));
  EXPECT_EQ(arguments, kHostileNames);
}

}  // namespace
