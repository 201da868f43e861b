#pragma once
// The class library's string list as the SVG engine uses it: lines of text,
// name=value lines looked up by name without regard to letter case, delimited
// text with quoting, and a change event that BeginUpdate/EndUpdate bundle.

#include <QString>
#include <QStringList>

#include "platform/core/classes.h"

namespace mevane {

class TStringList : public TPersistent {
 public:
  TStringList() = default;
  TStringList(const TStringList&) = delete;
  TStringList& operator=(const TStringList&) = delete;

  TNotifyEvent OnChange;

  int Count() const { return static_cast<int>(FLines.size()); }
  const QStringList& Lines() const { return FLines; }
  QString Strings(int Index) const;
  void SetStrings(int Index, const QString& Value);
  int Add(const QString& Line);
  void AddStrings(const QStringList& Lines);
  void Insert(int Index, const QString& Line);
  void Delete(int Index);
  void Clear();
  // Lines compared without regard to letter case; -1 when absent.
  int IndexOf(const QString& Line) const;

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

  // name=value access; the separator is NameValueSeparator.
  QChar NameValueSeparator() const { return FNameValueSeparator; }
  void SetNameValueSeparator(QChar Value) { FNameValueSeparator = Value; }
  int IndexOfName(const QString& Name) const;
  QString Names(int Index) const;
  QString ValueFromIndex(int Index) const;
  QString Values(const QString& Name) const;
  // Replaces the line of Name (written with this Name's letter case), appends
  // one, or removes it when Value is empty.
  void SetValues(const QString& Name, const QString& Value);

  // Delimited text: items separated by Delimiter; an item that begins with
  // QuoteChar runs to the closing quote (doubled quotes stand for one). Without
  // StrictDelimiter, blanks and control characters separate items as well.
  QChar Delimiter() const { return FDelimiter; }
  void SetDelimiter(QChar Value) { FDelimiter = Value; }
  QChar QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(QChar Value) { FQuoteChar = Value; }
  bool StrictDelimiter() const { return FStrictDelimiter; }
  void SetStrictDelimiter(bool Value) { FStrictDelimiter = Value; }
  QString DelimitedText() const;
  void SetDelimitedText(const QString& Value);

  // The lines joined with CR LF, each followed by one.
  QString Text() const;
  void SetText(const QString& Value);

  void Assign(const TPersistent* Source) override;

 private:
  void CheckIndex(int Index) const;
  void Changed();

  QStringList FLines;
  QChar FNameValueSeparator = u'=';
  QChar FDelimiter = u',';
  QChar FQuoteChar = u'"';
  bool FStrictDelimiter = false;
  int FUpdateCount = 0;
  bool FChangedInUpdate = false;
};

using TStrings = TStringList;

}  // namespace mevane
