#include "shellext/utf16.h"

#include <gtest/gtest.h>

namespace mevane {
namespace {

TEST(Utf16, FileNamesSurviveTheRoundTrip) {
  const std::string names[] = {
      "plain.avi",
      "Vidéo – 日本語.mkv",
      "emoji \xF0\x9F\x8E\xAC.mov",  // outside the basic plane: a surrogate pair
      "latin-1 \xE9t\xE9.avi",       // bytes that are not UTF-8
      "cut sequence \xE6\x97.avi",   // a sequence that ends early
      "overlong \xC0\xAF and surrogate \xED\xA0\x80",
      std::string("zero\0inside", 11),
  };
  for (const std::string& name : names) EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(name)), name) << name;
}

TEST(Utf16, ValidTextConvertsAsUnicode) {
  EXPECT_EQ(Utf8ToUtf16("é日\xF0\x9F\x8E\xAC"), std::u16string(u"é日\U0001F3AC"));
  EXPECT_EQ(Utf8ToUtf16("\xE9"), std::u16string(1, char16_t(0xDCE9))) << "a stray byte is escaped";
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD") << "a lone high surrogate";
}

}  // namespace
}  // namespace mevane
