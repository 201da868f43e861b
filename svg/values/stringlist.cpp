/*
 * Keeps the lines in one QStringList and reports changes through Changed, which calls OnChange at
 * once or, inside an update, only sets a flag. SetText, SetDelimitedText and Assign rebuild the
 * list from Clear and the adding methods between BeginUpdate and EndUpdate, so a load raises at
 * most one event. Names and values are not stored apart: each lookup splits the lines at their
 * first separator.
 */
#include "svg/values/stringlist.h"

namespace mevane {

namespace {
bool IsBlankOrControl(QChar c) { return c.unicode() <= u' '; }
}  // namespace

void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError::IndexOutOfBounds(Index);
}

void TStringList::Changed() {
  if (FUpdateCount > 0) {
    FChangedInUpdate = true;
    return;
  }
  if (OnChange) OnChange(this);
}

void TStringList::EndUpdate() {
  // A surplus EndUpdate is ignored, so the count does not go below zero. Updates nest, and only
  // the outermost end raises the event.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0 && FChangedInUpdate) {
    // Cleared before the call, so that a handler running its own empty update does not raise the
    // event again.
    FChangedInUpdate = false;
    if (OnChange) OnChange(this);
  }
}

QString TStringList::Strings(int Index) const {
  CheckIndex(Index);
  return FLines[Index];
}

void TStringList::SetStrings(int Index, const QString& Value) {
  CheckIndex(Index);
  FLines[Index] = Value;
  Changed();
}

int TStringList::Add(const QString& Line) {
  FLines.append(Line);
  Changed();
  return Count() - 1;
}

void TStringList::AddStrings(const QStringList& Lines) {
  if (Lines.isEmpty()) return;
  // Onto an empty list the lines are shared, not copied one by one.
  if (FLines.isEmpty())
    FLines = Lines;
  else
    FLines.append(Lines);
  Changed();
}

void TStringList::Insert(int Index, const QString& Line) {
  // Index may equal Count, which appends.
  if (Index < 0 || Index > Count()) throw EListError::IndexOutOfBounds(Index);
  FLines.insert(Index, Line);
  Changed();
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  FLines.removeAt(Index);
  Changed();
}

void TStringList::Clear() {
  if (FLines.isEmpty()) return;
  FLines.clear();
  Changed();
}

int TStringList::IndexOf(const QString& Line) const {
  for (int i = 0; i < Count(); ++i)
    if (FLines[i].compare(Line, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString TStringList::Names(int Index) const {
  // Strings checks the index and returns by value; the const reference keeps that temporary alive
  // until the method ends.
  const QString& line = Strings(Index);
  const auto separator = line.indexOf(FNameValueSeparator);
  return separator < 0 ? QString() : line.left(separator);
}

QString TStringList::ValueFromIndex(int Index) const {
  const QString& line = Strings(Index);
  const auto separator = line.indexOf(FNameValueSeparator);
  // Only the first separator splits: "a=b=c" has the name "a" and the value "b=c".
  return separator < 0 ? QString() : line.mid(separator + 1);
}

int TStringList::IndexOfName(const QString& Name) const {
  for (int i = 0; i < Count(); ++i) {
    const auto separator = FLines[i].indexOf(FNameValueSeparator);
    // A line without a separator has no name, so "abc" is not found under "abc". Of several lines
    // with the same name, the first wins.
    if (separator >= 0 && QStringView(FLines[i]).left(separator).compare(Name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

QString TStringList::Values(const QString& Name) const {
  const int index = IndexOfName(Name);
  return index < 0 ? QString() : ValueFromIndex(index);
}

void TStringList::SetValues(const QString& Name, const QString& Value) {
  const int index = IndexOfName(Name);
  // An empty value for an absent name changes nothing and raises no event.
  if (Value.isEmpty()) {
    if (index >= 0) Delete(index);
    return;
  }
  const QString line = Name + FNameValueSeparator + Value;
  if (index < 0)
    Add(line);
  else
    SetStrings(index, line);
}

QString TStringList::DelimitedText() const {
  // Joining one empty line would give an empty string, which reads back as no lines; a pair of
  // quotes reads back as one empty item.
  if (Count() == 1 && FLines[0].isEmpty()) return QString(2, FQuoteChar);
  QStringList items;
  for (const QString& line : FLines) {
    bool quote = false;
    for (const QChar c : line) {
      // In strict mode blanks need no quotes, because SetDelimitedText does not split at them
      // then.
      if (c == FQuoteChar || c == FDelimiter || c.isNull() || (!FStrictDelimiter && c.unicode() <= u' ')) {
        quote = true;
        break;
      }
    }
    if (!quote) {
      items.append(line);
      continue;
    }
    QString quoted = FQuoteChar;
    for (const QChar c : line) {
      quoted += c;
      // Inner quotes are doubled, so a"b is written as "a""b".
      if (c == FQuoteChar) quoted += c;
    }
    quoted += FQuoteChar;
    items.append(quoted);
  }
  return items.join(FDelimiter);
}

void TStringList::SetDelimitedText(const QString& Value) {
  BeginUpdate();
  Clear();
  const auto n = Value.size();
  qsizetype p = 0;
  auto skipBlanks = [&] {
    if (!FStrictDelimiter)
      while (p < n && IsBlankOrControl(Value[p])) ++p;
  };
  skipBlanks();
  while (p < n) {
    QString item;
    if (Value[p] == FQuoteChar) {
      // A quoted item runs to its closing quote; a doubled quote is one quote.
      ++p;
      while (p < n) {
        if (Value[p] == FQuoteChar) {
          if (p + 1 < n && Value[p + 1] == FQuoteChar) {
            item += FQuoteChar;
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += Value[p++];
      }
    } else {
      const auto start = p;
      while (p < n && Value[p] != FDelimiter && (FStrictDelimiter || Value[p].unicode() > u' ')) ++p;
      item = Value.mid(start, p - start);
    }
    // Without strict mode, a, "b,c" d gives the items a, b,c and d: the quotes protect the comma,
    // and the blank before d separates. In a,,b the middle item is empty.
    Add(item);
    skipBlanks();
    if (p < n && Value[p] == FDelimiter) {
      ++p;
      if (p == n) Add(QString());  // a trailing delimiter ends with an empty item
      skipBlanks();
    }
  }
  EndUpdate();
}

QString TStringList::Text() const {
  QString text;
  for (const QString& line : FLines) text += line + QStringLiteral("\r\n");
  return text;
}

void TStringList::SetText(const QString& Value) {
  BeginUpdate();
  Clear();
  qsizetype start = 0;
  const auto n = Value.size();
  while (start < n) {
    auto end = start;
    while (end < n && Value[end] != u'\r' && Value[end] != u'\n') ++end;
    Add(Value.mid(start, end - start));
    // CR and LF are each optional, so CR LF, CR or LF ends one line. A break at the very end adds
    // no empty line, which matches what Text writes.
    if (end < n && Value[end] == u'\r') ++end;
    if (end < n && Value[end] == u'\n') ++end;
    start = end;
  }
  EndUpdate();
}

void TStringList::Assign(const TPersistent* Source) {
  if (const auto* source = dynamic_cast<const TStringList*>(Source)) {
    // Without this check Clear would empty the source before its lines are copied.
    if (source == this) return;
    BeginUpdate();
    Clear();
    AddStrings(source->FLines);
    EndUpdate();
    return;
  }
  TPersistent::Assign(Source);
}

}  // namespace mevane
