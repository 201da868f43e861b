#pragma once
// UTF-8 file names and UTF-16 shell strings. File names are bytes that need
// not be valid UTF-8; each byte that is not part of a valid sequence becomes
// the lone surrogate U+DC80 + (byte - 0x80) and turns back into that byte, so
// every name survives the round trip unchanged.

#include <string>
#include <string_view>

namespace mevane {

std::u16string Utf8ToUtf16(std::string_view text);
// Lone surrogates other than the escaped bytes become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace mevane
