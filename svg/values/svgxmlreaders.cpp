/*
 * Looks up an attribute or child of an XML node and hands its text to the value parsers, falling
 * back to the caller's default, or to an empty point list, when it is missing.
 */
#include "svg/values/svgxmlreaders.h"

#include "svg/values/svggeometryvalues.h"
#include "svg/values/svglengths.h"
#include "svg/values/svgtokens.h"

namespace mevane {

void ReadAttribute(const TXMLNode& Node, const QString& Name, const QString& Default, QString& Value,
                   const QString& Prefix) {
  QString uri;
  // With no prefix uri stays empty, which matches only attributes in no namespace.
  if (!Prefix.isEmpty()) {
    uri = Node.FindNamespaceURI(Prefix);
    // An unbound prefix names no namespace, so no attribute can match.
    if (uri.isEmpty()) {
      Value = Default;
      return;
    }
  }
  // An attribute that is present but empty yields an empty Value, not Default.
  if (!Node.TryGetAttribute(Name, Value, uri)) Value = Default;
}

void ReadChildText(const TXMLNode& Node, const QString& Name, const QString& Default, QString& Value) {
  for (const TXMLNode& child : Node.ChildNodes()) {
    // Compares the qualified name of direct children, so "svg:title" does not match "title".
    if (child.HasNodeName(Name)) {
      Value = child.Text();
      return;
    }
  }
  Value = Default;
}

float ReadLengthOrPercentAttr(const TXMLNode& Node, const QString& Name, bool& Inherit, const TSVGUnitFactors& Factors,
                              float Default, float Lower, float Upper) {
  QString text;
  // A missing attribute leaves Inherit as the caller set it.
  if (!Node.TryGetAttribute(Name, text)) return Default;
  return ParseLengthOrPercent(text, Inherit, Factors, Default, Lower, Upper);
}

float ReadLengthOrPercentAttr(const TXMLNode& Node, const QString& Name, const TSVGUnitFactors& Factors, float Default,
                              float Lower, float Upper) {
  QString text;
  if (!Node.TryGetAttribute(Name, text)) return Default;
  return ParseLengthOrPercent(text, Factors, Default, Lower, Upper);
}

float ReadLengthOrFractionAttr(const TXMLNode& Node, const QString& Name, bool& IsPercent,
                               const TSVGUnitFactors& Factors, float Default) {
  QString text;
  // IsPercent is likewise untouched here, so the caller must initialise it.
  if (!Node.TryGetAttribute(Name, text)) return Default;
  return ParseLengthOrFraction(text, IsPercent, Factors, Default);
}

void ReadPointsAttr(const TXMLNode& Node, const QString& Name, TFPoints& Points) {
  QString text;
  if (!Node.TryGetAttribute(Name, text)) {
    // Drops points left from an earlier read.
    Points.clear();
    return;
  }
  StrToPoints(text, Points);
}

}  // namespace mevane
