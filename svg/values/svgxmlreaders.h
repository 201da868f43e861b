#pragma once
// Reading attributes and child texts of an XML node into SVG values.

#include <QString>

#include "graphics/geometry/geometry.h"
#include "svg/values/svgtypes.h"
#include "svg/values/xmlnode.h"

namespace mevane {

// The attribute Name, in the namespace bound to Prefix (none for an empty
// prefix), or Default.
void ReadAttribute(const TXMLNode& Node, const QString& Name, const QString& Default, QString& Value,
                   const QString& Prefix = {});
// The text of the first child named Name, or Default.
void ReadChildText(const TXMLNode& Node, const QString& Name, const QString& Default, QString& Value);
float ReadLengthOrPercentAttr(const TXMLNode& Node, const QString& Name, bool& Inherit, const TSVGUnitFactors& Factors,
                              float Default, float Lower, float Upper);
float ReadLengthOrPercentAttr(const TXMLNode& Node, const QString& Name, const TSVGUnitFactors& Factors, float Default,
                              float Lower, float Upper);
float ReadLengthOrFractionAttr(const TXMLNode& Node, const QString& Name, bool& IsPercent,
                               const TSVGUnitFactors& Factors, float Default);
void ReadPointsAttr(const TXMLNode& Node, const QString& Name, TFPoints& Points);

}  // namespace mevane
