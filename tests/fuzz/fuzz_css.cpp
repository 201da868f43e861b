// libFuzzer target: CSS selectors and declaration text. Whatever the text,
// each declaration kept is a name=value line whose name is a property name.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "svg/values/selector.h"
#include "svg/values/svgstyle.h"
#include "svg/values/svgtypes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 16 * 1024) return 0;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  try {
    mevane::TokenizeSelector(text);
  } catch (const mevane::ESVGException&) {
  }
  mevane::StripComments(text);
  mevane::IsValidDeclarationName(text);

  mevane::TSVGStyle style(QStringLiteral("a"), text);
  style.AddStyle(text);
  style.ToString();
  const mevane::TStrings& values = style.StyleValues();
  for (int i = 0; i < values.Count(); ++i)
    if (!mevane::IsValidDeclarationName(values.Names(i))) std::abort();
  return 0;
}
