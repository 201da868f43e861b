/*
 * Cuts attribute text into trimmed tokens in stages. SplitText makes the raw pieces and keeps
 * empty ones, SplitNumberList cuts those again at signs, and CleanTokens trims the pieces and
 * drops the blank ones. SplitToStrings chains these steps and stores the result in a string list.
 */
#include "svg/values/svgtokens.h"


namespace mevane {

namespace {

bool IsBlank(QChar c) { return c.unicode() <= u' '; }


}  // namespace

QString Trim(const QString& Text) {
  qsizetype first = 0;
  qsizetype last = Text.size();
  while (first < last && IsBlank(Text[first])) ++first;
  while (last > first && IsBlank(Text[last - 1])) --last;
  // A text of blanks alone ends with first equal to last and gives an empty result.
  return first == 0 && last == Text.size() ? Text : Text.mid(first, last - first);
}

bool TakeInherit(const QString& Text, bool& Inherit) {
  if (Text == QLatin1String("inherit"))
    Inherit = true;
  else if (!Text.isEmpty())
    Inherit = false;
  return !Text.isEmpty() && !Inherit;
}


QStringList CleanTokens(const QStringList& Parts) {
  QStringList tokens;
  for (const QString& part : Parts) {
    const QString t = Trim(part);
    if (!t.isEmpty()) tokens.append(t);
  }
  return tokens;
}

QStringList SplitText(const QString& Text, const QString& Separators) {
  QStringList parts;
  QString current;
  for (const QChar c : Text) {
    if (Separators.contains(c)) {
      parts.append(current);
      current.clear();
    } else {
      current += c;
    }
  }
  // The last piece is added even when empty, so "a," gives "a" and "".
  parts.append(current);
  return parts;
}

QStringList SplitNumberList(const QString& Text, const QString& Separators) {
  QStringList numbers;
  for (const QString& piece : SplitText(Text, Separators)) {
    qsizetype start = 0;
    // Starting at 1 keeps a leading sign with its number: "-5" stays one piece.
    for (qsizetype i = 1; i < piece.size(); ++i) {
      const QChar c = piece[i];
      if ((c == u'+' || c == u'-') && piece[i - 1] != u'e' && piece[i - 1] != u'E' && i > start) {
        numbers.append(piece.mid(start, i - start));
        start = i;
      }
    }
    numbers.append(piece.mid(start));
  }
  return numbers;
}

void SplitToStrings(TStrings& Strings, const QString& Text, const QString& Separators) {
  const QString text = Trim(Text);
  // Only blank text clears the list; "," with the comma as separator adds nothing and leaves the
  // old entries.
  if (text.isEmpty()) {
    Strings.Clear();
    return;
  }
  Strings.BeginUpdate();
  for (const QString& part : CleanTokens(SplitText(text, Separators))) Strings.Add(part);
  Strings.EndUpdate();
}

}  // namespace mevane
