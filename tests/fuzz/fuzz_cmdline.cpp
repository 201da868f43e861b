// libFuzzer target: quoting and splitting command lines. Any two arguments
// survive a quote/split round trip, and whatever a line splits into survives
// being quoted and split again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/cmdline.h"

namespace {

std::string Join(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& a : arguments) {
    if (!line.empty()) line += ' ';
    line += mevane::QuoteArgument(a);
  }
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Two arguments, cut at the first zero byte.
  const std::size_t cut = text.find('\0');
  const std::vector<std::string> pair{std::string(text.substr(0, cut)),
                                      cut == std::string_view::npos ? std::string() : std::string(text.substr(cut + 1))};
  if (mevane::SplitCommandLine(Join(pair)) != pair) std::abort();

  const std::vector<std::string> split = mevane::SplitCommandLine(text);
  if (mevane::SplitCommandLine(Join(split)) != split) std::abort();
  return 0;
}
