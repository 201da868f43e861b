/*
 * Splits selector text into tokens in one pass from left to right. Run collects plain characters
 * in pending_ under the type in pendingType_, and a blank, bracket, parenthesis or one-character
 * sign flushes them before it is handled. AddToken stores the tokens and turns a plain name into a
 * descendant step where the preceding state calls for it.
 */
#include "svg/values/selector.h"

#include "svg/values/svgtokens.h"

namespace mevane {

namespace {

bool IsBlank(QChar c) { return c.unicode() <= u' '; }

bool IsOneCharToken(QChar c) { return c == u'#' || c == u'*' || c == u'+' || c == u'.' || c == u':' || c == u'>'; }

// Characters that start a compound (a new simple selector) after a blank.
bool StartsCompound(QChar c) { return c == u'#' || c == u'.' || c == u'[' || c == u':'; }

bool IsAttributeStop(QChar c) {
  return c == u'$' || c == u'*' || c == u'=' || c == u']' || c == u'^' || c == u'|' || c == u'~';
}

// Each end is handled on its own; a lone quote mark is removed by the first step, and the second
// then finds an empty string.
QString StripQuotes(QString value) {
  value = Trim(value);
  if (!value.isEmpty() && (value.front() == u'"' || value.front() == u'\'')) value.remove(0, 1);
  if (!value.isEmpty() && (value.back() == u'"' || value.back() == u'\'')) value.chop(1);
  return value;
}

class Tokenizer {
 public:
  explicit Tokenizer(const QString& selector) : text_(Trim(selector)) {}

  TSVGSelectorTokens Run() {
    const qsizetype n = text_.size();
    qsizetype p = 0;
    while (p < n) {
      const QChar c = text_[p];
      if (IsBlank(c)) {
        Flush();
        while (p < n && IsBlank(text_[p])) ++p;
        // Without this reset the flushed type would stick, and in ".b c" the name c would take the
        // type of ".".
        pendingType_ = sttNone;
        afterBlank_ = !tokens_.empty();
        continue;
      }
      if (c == u'(') {
        Flush();
        const qsizetype close = text_.indexOf(u')', p + 1);
        // Without a closing parenthesis the value runs to the end of the text: "(en" and "(en)"
        // both give "en".
        const qsizetype end = close < 0 ? n : close;
        AddToken(sttLanguage, text_.mid(p + 1, end - p - 1));
        p = close < 0 ? n : close + 1;
        pendingType_ = sttNone;
        continue;
      }
      if (c == u'[') {
        Flush();
        DescendantBeforeCompound();
        p = ReadAttributeTest(p + 1);
        pendingType_ = sttNone;
        continue;
      }
      if (IsOneCharToken(c)) {
        Flush();
        if (c == u'>' || c == u'+')
          afterBlank_ = false;  // the combinator replaces the blank's
        else if (StartsCompound(c))
          DescendantBeforeCompound();
        else
          afterBlank_ = false;  // "*" after a blank is its own descendant step
        pendingType_ = StrToSelectorTokenType(QString(c));
        // Blanks after the sign are skipped so its type stays pending for the name: "a > b" gives
        // sttHasChild with "b" instead of an empty combinator.
        ++p;
        while (p < n && IsBlank(text_[p])) ++p;
        continue;
      }
      pending_ += c;
      if (pendingType_ == sttNone) pendingType_ = sttString;
      ++p;
    }
    Flush();
    // The tokens are moved out, so a Tokenizer is good for one Run.
    return std::move(tokens_);
  }

 private:
  [[noreturn]] void Invalid() const {
    throw ESVGException(FormatMessage("Invalid selector: %s", text_.toUtf8().constData()));
  }

  // A blank before a compound that is not a plain name is a descendant
  // combinator without a name of its own.
  void DescendantBeforeCompound() {
    // In "a .b" this puts an empty sttHasDescendant between the two compounds; in "a.b" no blank
    // was seen and nothing is added.
    if (afterBlank_) AddToken(sttHasDescendant, QString());
  }

  // From just after "[": the name, then "]", "=" value "]", or a two-character
  // operator and value "]". Returns the position after the closing "]".
  qsizetype ReadAttributeTest(qsizetype p) {
    const qsizetype n = text_.size();
    while (p < n && IsBlank(text_[p])) ++p;
    const qsizetype nameStart = p;
    while (p < n && !IsAttributeStop(text_[p])) ++p;
    AddToken(sttHasAttribute, text_.mid(nameStart, p - nameStart));
    if (p >= n) Invalid();  // "[name" without a closing bracket or operator
    const QChar c = text_[p];
    if (c == u']') return p + 1;
    // In "[a~=b]" p stands on "~" here; the pair "~=" is looked up, and when it is known the value
    // starts two characters on.
    qsizetype valueStart = p;
    TSVGSelectorTokenType type = sttNone;
    if (c == u'=') {
      type = sttExactMatch;
      valueStart = p + 1;
    } else if (p + 1 < n && text_[p + 1] == u'=' && (type = StrToSelectorTokenType(text_.mid(p, 2))) != sttNone) {
      valueStart = p + 2;
    } else {
      Invalid();
    }
    const qsizetype close = text_.indexOf(u']', valueStart);
    const qsizetype end = close < 0 ? n : close;
    AddToken(type, text_.mid(valueStart, end - valueStart));
    return close < 0 ? n : close + 1;
  }

  void Flush() {
    // The type decides, not the text: in "a > .b" the pending sttHasChild is stored with an empty
    // value before "." begins its own token.
    if (pendingType_ != sttNone) AddToken(pendingType_, pending_);
    pending_.clear();
  }

  void AddToken(TSVGSelectorTokenType type, const QString& value) {
    if (type == sttNone) return;
    if (type == sttString && !tokens_.empty()) {
      const auto last = tokens_.back().TokenType;
      // In "a b" the blank makes b an sttHasDescendant; in "[x]b" the last token is an attribute
      // and no blank came between, so b stays sttString.
      if (afterBlank_ || last == sttString || last == sttHasDescendant || last == sttHasChild || last == sttHasFollower)
        type = sttHasDescendant;
    }
    tokens_.push_back({type, StripQuotes(value)});
    afterBlank_ = false;
  }

  const QString text_;
  TSVGSelectorTokens tokens_;
  QString pending_;
  TSVGSelectorTokenType pendingType_ = sttNone;
  bool afterBlank_ = false;
};

}  // namespace

TSVGSelectorTokens TokenizeSelector(const QString& Selector) { return Tokenizer(Selector).Run(); }

}  // namespace mevane
