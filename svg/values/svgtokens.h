#pragma once
// Token helpers for SVG attribute and CSS text: trimming, the inherit
// convention (the trimmed text "inherit" sets Inherit; an empty text leaves
// value and flag as they are; any other text clears Inherit and is parsed)
// and splitting lists.

#include <QString>
#include <QStringList>

#include "svg/values/stringlist.h"

namespace mevane {

// Removes the characters up to U+0020 at both ends.
QString Trim(const QString& Text);
// The inherit convention on already trimmed text: true when the text is to
// be parsed.
bool TakeInherit(const QString& Text, bool& Inherit);

// Each part trimmed, empty parts dropped.
QStringList CleanTokens(const QStringList& Parts);
// Splits at every occurrence of any character of Separators.
QStringList SplitText(const QString& Text, const QString& Separators);
// SplitText, then a "+" or "-" inside a piece (not right after "e" or "E")
// starts a new number: "10-20-30" gives 10, -20, -30; "1e-5" stays whole.
QStringList SplitNumberList(const QString& Text, const QString& Separators);
// Appends the cleaned parts of Text to Strings; an empty Text clears it.
void SplitToStrings(TStrings& Strings, const QString& Text, const QString& Separators);

}  // namespace mevane
