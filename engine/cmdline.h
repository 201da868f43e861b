#pragma once
// A command line is one string, split into the argument vector with the
// Windows rules: blanks and tabs separate arguments, double quotes group,
// 2n backslashes before a quote give n backslashes and the quote groups,
// 2n+1 give n backslashes and a literal quote, "" inside quotes is a literal
// quote, and backslashes anywhere else stand for themselves.
//
// QuoteArgument is the inverse: SplitCommandLine(QuoteArgument(a) + " " +
// QuoteArgument(b)) gives back {a, b} for every a and b, whatever they hold
// (quotes, backslashes, blanks, newlines, '$', a leading '-'). No shell is
// involved anywhere, so nothing else needs escaping.

#include <string>
#include <string_view>
#include <vector>

namespace mevane {

// Wraps the argument in double quotes and escapes what the splitter would
// otherwise read as syntax. The result is always quoted, so "C:\x y" style
// paths come out as the usual "path".
std::string QuoteArgument(std::string_view argument);

std::vector<std::string> SplitCommandLine(std::string_view commandLine);

}  // namespace mevane
