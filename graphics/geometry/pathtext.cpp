// SVG path-data text: the reader behind SetData and the writer behind Data.

#include <algorithm>

#include "graphics/geometry/numberformat.h"
#include "graphics/geometry/pathdata.h"

namespace mevane {

namespace {

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool IsCommandLetter(QChar c) {
  static const QString letters = QStringLiteral("zmlchvsqtaZMLCHVSQTA");
  return letters.contains(c);
}

}  // namespace

// Reads path-data text into a path. Numbers follow the tokenizer's own
// rules on top of the invariant converter: no "+" is ever taken, a "-"
// after the first character starts the next number, a second "." too
// ("0.5.5" is 0.5 and .5). The first command that cannot be read ends the
// text; what came before it stays.
class TPathDataParser {
 public:
  TPathDataParser(TAMPathData& Path, const QString& Text) : path_(Path), s_(Text) {
    for (QChar& c : s_)
      if (c == u'\t' || c == u'\n' || c == u'\r') c = u' ';
  }

  void Run() {
    while (p_ < s_.size()) {
      const qsizetype start = p_;
      const QStringView letters = ReadCommand();
      // Numbers need a command before them; a stray character ends the text.
      if (letters.isEmpty()) break;
      for (const QChar c : letters)
        if (!Execute(c)) return;
      if (p_ == start) break;
    }
  }

 private:
  bool AtEnd() const { return p_ >= s_.size(); }
  QChar At() const { return s_[p_]; }

  void SkipBlanks() {
    while (!AtEnd() && At() == u' ') ++p_;
  }
  // Blanks and at most one comma.
  void SkipSeparators() {
    bool comma = false;
    while (!AtEnd() && (At() == u' ' || (At() == u',' && !comma))) {
      if (At() == u',') comma = true;
      ++p_;
    }
  }
  void SkipCommasAndBlanks() {
    while (!AtEnd() && (At() == u' ' || At() == u',')) ++p_;
  }

  QStringView ReadCommand() {
    SkipBlanks();
    const qsizetype start = p_;
    while (!AtEnd() && IsCommandLetter(At())) ++p_;
    return QStringView(s_).mid(start, p_ - start);
  }

  // The number's characters are one run of the text: a view of it.
  QStringView ReadNumberText() {
    if (AtEnd()) return {};
    SkipSeparators();
    const qsizetype start = p_;
    bool point = false;
    while (!AtEnd()) {
      const QChar c = At();
      if (c == u'-') {
        if (p_ > start && s_[p_ - 1] != u'e' && s_[p_ - 1] != u'E') break;
      } else if (c == u'.') {
        if (point) break;
        point = true;
      } else if (c != u'e' && c != u'E' && !IsDigit(c)) {
        break;
      }
      ++p_;
    }
    const QStringView t = QStringView(s_).mid(start, p_ - start);
    SkipSeparators();
    return t;
  }

  // An empty or malformed number throws: the command that asked for it is
  // dropped. A missing parameter at the end of the text is malformed too.
  float ReadNumber() { return StrToFloat(ReadNumberText()); }

  // A flag is one digit ("0150" is the flags 0 and 1, then 50).
  bool ReadFlag() {
    if (AtEnd()) throw EConvertError("Missing arc flag");
    SkipSeparators();
    QString t;
    while (!AtEnd()) {
      const QChar c = At();
      if (IsDigit(c) || c == u'.' || (c == u'-' && t.isEmpty())) {
        t += c;
        ++p_;
        if (IsDigit(c)) break;
      } else {
        break;
      }
    }
    SkipSeparators();
    return StrToFloat(t) == 1;
  }

  TPointF ReadPoint() {
    SkipCommasAndBlanks();
    const QStringView x = ReadNumberText();
    SkipCommasAndBlanks();
    const QStringView y = ReadNumberText();
    SkipCommasAndBlanks();
    return {StrToFloat(x), StrToFloat(y)};
  }

  // Another parameter set of the same command follows.
  bool MoreSets() const { return !AtEnd() && (IsDigit(At()) || At() == u'-' || At() == u'.'); }

  static TPointF Add(const TPointF& a, const TPointF& b) { return {a.X + b.X, a.Y + b.Y}; }
  static TPointF Reflect(const TPointF& about, const TPointF& p) { return {2 * about.X - p.X, 2 * about.Y - p.Y}; }
  static TPointF TwoThirds(const TPointF& from, const TPointF& to) {
    return {from.X + (to.X - from.X) * 2 / 3, from.Y + (to.Y - from.Y) * 2 / 3};
  }

  // The quadratic from the current point through control K to E, as a cubic.
  void Quadratic(const TPointF& K, const TPointF& E) {
    const TPointF S0 = path_.LastPoint();
    path_.CurveTo(TwoThirds(S0, K), TwoThirds(E, K), E);
    pc_ = K;
  }

  // Runs one command with all its parameter sets; false when it failed.
  bool Execute(QChar c) {
    try {
      ExecuteSets(c);
    } catch (const Exception&) {
      return false;
    }
    // T and t reflect the last quadratic control point only right after a
    // quadratic; after anything else (a close too) they start at the
    // current point.
    if (c.toUpper() != u'Q' && c.toUpper() != u'T') pc_ = path_.LastPoint();
    previous_ = c.toUpper();
    return true;
  }

  void ExecuteSets(QChar c) {
    const bool relative = c.isLower();
    switch (c.toUpper().unicode()) {
      case u'M': {
        const TPointF p = ReadPoint();
        relative ? path_.MoveToRel(p) : path_.MoveTo(p);
        while (MoreSets()) {
          const TPointF q = ReadPoint();
          relative ? path_.LineToRel(q) : path_.LineTo(q);
        }
        break;
      }
      case u'L':
        do {
          const TPointF p = ReadPoint();
          relative ? path_.LineToRel(p) : path_.LineTo(p);
        } while (MoreSets());
        break;
      case u'H':
        do {
          const float x = ReadNumber();
          relative ? path_.HLineToRel(x) : path_.HLineTo(x);
        } while (MoreSets());
        break;
      case u'V':
        do {
          const float y = ReadNumber();
          relative ? path_.VLineToRel(y) : path_.VLineTo(y);
        } while (MoreSets());
        break;
      case u'C':
        do {
          const TPointF c1 = ReadPoint(), c2 = ReadPoint(), e = ReadPoint();
          relative ? path_.CurveToRel(c1, c2, e) : path_.CurveTo(c1, c2, e);
          previous_ = u'C';
        } while (MoreSets());
        break;
      case u'S':
        do {
          TPointF c2 = ReadPoint(), e = ReadPoint();
          const TPointF cur = path_.LastPoint();
          if (relative) c2 = Add(cur, c2), e = Add(cur, e);
          // Only a cubic before gives a control point to reflect; after
          // anything else (a quadratic or an arc included) it is the
          // current point.
          const bool afterCubic = (previous_ == u'C' || previous_ == u'S') && path_.Count() > 2;
          const TPointF c1 = afterCubic ? Reflect(cur, path_.Points()[path_.Points().size() - 2].Point) : cur;
          path_.CurveTo(c1, c2, e);
          previous_ = u'S';
        } while (MoreSets());
        break;
      case u'Q':
        do {
          TPointF k = ReadPoint(), e = ReadPoint();
          const TPointF cur = path_.LastPoint();
          if (relative) k = Add(cur, k), e = Add(cur, e);
          Quadratic(k, e);
        } while (MoreSets());
        break;
      case u'T':
        do {
          TPointF e = ReadPoint();
          const TPointF cur = path_.LastPoint();
          if (relative) e = Add(cur, e);
          Quadratic(Reflect(cur, pc_), e);
        } while (MoreSets());
        break;
      case u'A':
        do {
          const TPointF radii = ReadPoint();
          const float rotation = ReadNumber();
          const bool large = ReadFlag();
          const bool sweep = ReadFlag();
          TPointF e = ReadPoint();
          const TPointF cur = path_.LastPoint();
          if (relative) e = Add(cur, e);
          path_.AddSvgArc(cur, radii, rotation, large, sweep, e);
          previous_ = u'A';
        } while (MoreSets());
        break;
      case u'Z':
        path_.ClosePath();
        break;
    }
  }

  TAMPathData& path_;
  QString s_;
  qsizetype p_ = 0;
  TPointF pc_;      // control point of the last quadratic
  QChar previous_;  // the last command run, upper case
};

void TAMPathData::SetData(const QString& Value) {
  TPathUpdateGuard update(*this);
  Clear();
  TPathDataParser(*this, Value).Run();
}

void TAMPathData::Append(const QString& PathString) {
  const std::unique_ptr<TAMPathData> temporary = Create();
  temporary->SetData(PathString);
  Append(*temporary);
}

namespace {

// The writer's elements: one per move, line and close, one per whole curve.
template <typename Emit>
void WriteElements(const std::vector<TAMPathPoint>& entries, const QString& picture, Emit write) {
  auto number = [&picture](const TPointF& p) -> QString {
    return FormatFloat(picture, p.X) + u',' + FormatFloat(picture, p.Y);
  };
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TAMPathPoint& e = entries[i];
    switch (e.Kind) {
      case TAMPathPointKind::ppMoveTo:
        write(u'M' + number(e.Point) + u' ');
        break;
      case TAMPathPointKind::ppLineTo:
        write(u'L' + number(e.Point) + u' ');
        break;
      case TAMPathPointKind::ppCurveTo: {
        const std::size_t last = entries.size() - 1;
        write(u'C' + number(e.Point) + u' ' + number(entries[std::min(i + 1, last)].Point) + u' ' +
              number(entries[std::min(i + 2, last)].Point) + u' ');
        i += 2;
        break;
      }
      case TAMPathPointKind::ppClose:
        write(QStringLiteral("Z "));
        break;
    }
  }
}

}  // namespace

QString TAMPathData::Data() const {
  QString out;
  WriteElements(FPathData, FFormatStr, [&out](const QString& element) { out += element; });
  return out;
}

QString TAMPathData::SplitDataByLength(int Len, const QString& Delimiter) const {
  QString out;
  qsizetype written = 0;
  WriteElements(FPathData, FFormatStr, [&](const QString& element) {
    out += element;
    written += element.size();
    if (written > Len) {
      out += Delimiter;
      written = 0;
    }
  });
  return out;
}

}  // namespace mevane
