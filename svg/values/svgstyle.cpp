#include "svg/values/svgstyle.h"

#include "svg/values/svgcolors.h"
#include "svg/values/svgtokens.h"

namespace mevane {

namespace {

// Splits declaration text at the semicolons that stand outside quotes and
// parentheses, so "font-family: 'a;b'" and "fill: url(data:a;b)" stay whole.
QStringList SplitDeclarations(const QString& text) {
  QStringList parts;
  QString current;
  QChar quote;
  int depth = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (!quote.isNull()) {
      if (c == u'\\' && i + 1 < text.size()) {
        current += c;
        current += text[++i];
        continue;
      }
      if (c == quote) quote = QChar();
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u'(') {
      ++depth;
    } else if (c == u')') {
      if (depth > 0) --depth;
    } else if (c == u';' && depth == 0) {
      parts.append(current);
      current.clear();
      continue;
    }
    current += c;
  }
  parts.append(current);
  return parts;
}

}  // namespace

TSVGStyle::TSVGStyle() {
  FStyleValues.OnChange = [this](TObject*) { DoChange(); };
}

TSVGStyle::TSVGStyle(const QString& aName, const QString& aStyles) : TSVGStyle() {
  FName = aName;
  SetStyle(aStyles);
}

void TSVGStyle::SetName(const QString& Value) {
  if (Value == FName) return;
  FName = Value;
  DoChange();
}

void TSVGStyle::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  DoChange();
}

void TSVGStyle::DoChange() {
  if (OnChange) OnChange(this);
}

QString TSVGStyle::GetStyleProp(TSVGStyleProperty Index) const {
  const QString name = SVGStylePropertyName(Index);
  return name.isEmpty() ? QString() : FStyleValues.Values(name);
}

void TSVGStyle::SetStyleProp(TSVGStyleProperty Index, const QString& Value) {
  const QString name = SVGStylePropertyName(Index);
  if (!name.isEmpty()) FStyleValues.SetValues(name, Value);
}

void TSVGStyle::LoadFromXML(const TXMLNode& Node) {
  FStyleValues.BeginUpdate();
  FStyleValues.Clear();
  AddStyle(Node);
  FStyleValues.EndUpdate();
}

void TSVGStyle::AddStyle(const TXMLNode& Node) {
  FStyleValues.AddStrings(Node.AttributeLines('='));
}

void TSVGStyle::SetStyle(const QString& aStyles) {
  FStyleValues.BeginUpdate();
  FStyleValues.Clear();
  AddStyle(aStyles);
  FStyleValues.EndUpdate();
}

void TSVGStyle::AddStyle(const QString& aStyles) {
  const QString text = Trim(aStyles);
  if (text.isEmpty()) return;
  QStringList declarations = SplitDeclarations(StripComments(text));
  // Each declaration replaces one of the same name by a search: only the
  // first MaxDeclarations are read, so a hostile text cannot take quadratic
  // time.
  if (declarations.size() > MaxDeclarations) declarations.resize(MaxDeclarations);
  FStyleValues.BeginUpdate();
  for (const QString& declaration : declarations) {
    const qsizetype colon = declaration.indexOf(u':');
    if (colon < 0) continue;
    const QString name = Trim(declaration.left(colon));
    // A malformed name (one holding "=", blanks, quotes ...) would corrupt
    // the name=value lines: such a declaration is skipped, as CSS does.
    if (!IsValidDeclarationName(name)) continue;
    FStyleValues.SetValues(name, Trim(declaration.mid(colon + 1)));
  }
  FStyleValues.EndUpdate();
}

void TSVGStyle::Assign(const TPersistent* Source) {
  if (const auto* style = dynamic_cast<const TSVGStyle*>(Source)) {
    if (style == this) return;
    FName = style->FName;
    FStyleValues.Assign(&style->FStyleValues);
    return;
  }
  if (const auto* strings = dynamic_cast<const TStrings*>(Source)) {
    FStyleValues.Assign(strings);
    return;
  }
  TPersistent::Assign(Source);
}

void TSVGStyle::AssignTo(TPersistent* Dest) const {
  if (auto* strings = dynamic_cast<TStrings*>(Dest)) {
    strings->Assign(&FStyleValues);
    return;
  }
  TPersistent::AssignTo(Dest);
}

QString TSVGStyle::ToString() const {
  QString text = FName + QStringLiteral(" { ");
  for (const QString& line : FStyleValues.Lines()) text += line + QStringLiteral("\r\n");
  return text + QStringLiteral(" }");
}

QString StripComments(const QString& Text) {
  // One pass; removing a comment can join a "/" before it and a "*" after it
  // into a new opener, which then starts a comment of its own.
  const QLatin1String open("/*"), close("*/");
  QString out;
  qsizetype i = 0;
  const qsizetype n = Text.size();
  while (i < n) {
    const qsizetype p = Text.indexOf(open, i);
    const qsizetype q = p < 0 ? -1 : Text.indexOf(close, p + 2);
    if (q < 0) break;  // no comment, or an unclosed one: the rest stays
    out += QStringView(Text).mid(i, p - i);
    i = q + 2;
    while (out.endsWith(u'/') && i < n && Text[i] == u'*') {
      const qsizetype joined = Text.indexOf(close, i + 1);
      if (joined < 0) return out.append(QStringView(Text).mid(i));
      out.chop(1);
      i = joined + 2;
    }
  }
  return out.append(QStringView(Text).mid(i));
}

bool IsValidDeclarationName(const QString& Name) {
  if (Name.isEmpty()) return false;
  for (qsizetype i = 0; i < Name.size(); ++i) {
    const char16_t c = Name[i].unicode();
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c >= 0x80;
    const bool digit = c >= u'0' && c <= u'9';
    if (letter || c == u'-') continue;
    if (!digit) return false;
    if (i == 0 || (i == 1 && Name[0] == u'-')) return false;
  }
  return Name != QLatin1String("-");
}

}  // namespace mevane
