// libFuzzer target: the encoder-output parser. The text is fed whole and in
// blocks of a size the input's first byte gives; how the text is cut must not
// change the length read from it nor what it said last.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/encoderoutput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Below the parser's longest line, where a line is cut by force.
  if (size < 1 || size > 60000) return 0;
  const std::size_t step = 1 + data[0] % 64;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  mevane::TEncoderOutputParser whole;
  const int seconds = std::max(whole.Parse(text), whole.Finish());

  mevane::TEncoderOutputParser cut;
  for (std::size_t at = 0; at < text.size(); at += step) cut.Parse(text.substr(at, step));
  cut.Finish();

  if (whole.Duration() != cut.Duration() || whole.Tail() != cut.Tail()) std::abort();
  mevane::ProgressPercent(seconds, whole.Duration());
  mevane::ParseEncoderTime(text);
  return 0;
}
