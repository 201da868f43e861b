#pragma once
// Selectors of the style cascade, read once into compounds and matched as
// CSS does: the rightmost compound describes the element itself, and each
// combinator to its left moves the test to an ancestor (blank), the parent
// (">") or the previous sibling element ("+").
//
// Specificity is the tuple (ids, classes + attribute tests + pseudo-classes,
// element names), compared in that order; Matches packs it into one integer
// with each count capped at 999 so that the order is kept.
//
// Supported: element names, "*", "#id", ".class", "[name]" and the value
// tests = ~= |= ^= $= *=, ":first-child" and ":lang(x)", the three
// combinators. A selector with anything else (another pseudo-class, a
// malformed attribute test) never matches, so only its own rule is dropped.

#include <QString>
#include <optional>
#include <vector>

#include "svg/values/svgtypes.h"

namespace mevane {

class TSVGGraphicElement;

struct TSVGSpecificity {
  int IDs = 0;
  int Others = 0;
  int Names = 0;
  friend auto operator<=>(const TSVGSpecificity&, const TSVGSpecificity&) = default;
  // IDs, Others and Names as decimal fields of three digits each.
  int Packed() const;
};

// One simple selector of a compound.
struct TSVGSimpleSelector {
  TSVGSelectorTokenType Type = sttNone;      // sttString, sttIDHashChar, sttClassChar, sttHasAttribute, sttColonChar
  QString Value;                             // name, id, class, attribute or pseudo-class
  TSVGSelectorTokenType Operator = sttNone;  // attribute value test, or sttLanguage for :lang()
  QString Operand;
};

struct TSVGCompound {
  // How this compound relates to the one on its right: sttNone for the
  // rightmost, else sttHasDescendant, sttHasChild or sttHasFollower.
  TSVGSelectorTokenType Combinator = sttNone;
  std::vector<TSVGSimpleSelector> Tests;
};

class TSVGSelector {
 public:
  // Nothing for an empty, malformed or unsupported selector.
  static std::optional<TSVGSelector> Parse(const QString& Text);

  // Left to right as written.
  const std::vector<TSVGCompound>& Compounds() const { return FCompounds; }
  TSVGSpecificity Specificity() const { return FSpecificity; }
  bool Matches(const TSVGGraphicElement& Element) const;

 private:
  std::vector<TSVGCompound> FCompounds;
  TSVGSpecificity FSpecificity;
};

// Whole-subtag language match: Tag equals Range or starts with Range and
// "-", letter case ignored; an empty Range matches nothing.
bool LanguageRangeMatches(const QString& Tag, const QString& Range);

}  // namespace mevane
