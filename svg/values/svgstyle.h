#pragma once
// One CSS style rule: a selector text and its declarations (name=value
// lines). Used for the rules of a document's style sheets and for each
// element's own declarations.

#include <QString>
#include <memory>

#include "platform/core/classes.h"
#include "svg/values/stringlist.h"
#include "svg/values/svgtypes.h"
#include "svg/values/xmlnode.h"

namespace mevane {

class TSVGStyle : public TPersistent {
 public:
  // AddStyle and SetStyle read at most this many declarations of one text
  // (the first ones; the rest are dropped).
  static constexpr int MaxDeclarations = 1024;

  TSVGStyle();
  TSVGStyle(const QString& aName, const QString& aStyles);
  TSVGStyle(const TSVGStyle&) = delete;
  TSVGStyle& operator=(const TSVGStyle&) = delete;

  TNotifyEvent OnChange;

  TStrings& StyleValues() const { return FStyleValues; }
  QString Name() const { return FName; }
  void SetName(const QString& Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);

  QString GetStyleProp(TSVGStyleProperty Index) const;
  // Replaces, appends, or (for an empty Value) removes the declaration.
  void SetStyleProp(TSVGStyleProperty Index, const QString& Value);

  // Every attribute of Node becomes a declaration (local name = text), in
  // the node's order. LoadFromXML replaces the declarations, AddStyle appends.
  void LoadFromXML(const TXMLNode& Node);
  void AddStyle(const TXMLNode& Node);
  // Declaration text ("fill: red; stroke: blue"): SetStyle replaces the
  // declarations, AddStyle merges into them (a later name replaces an earlier
  // one, an empty value removes it).
  void SetStyle(const QString& aStyles);
  void AddStyle(const QString& aStyles);

  void Assign(const TPersistent* Source) override;
  // Name + " { " + each declaration followed by CR LF + " }".
  QString ToString() const;

#define MEVANE_SVG_STYLE_PROPERTY(name, index)         \
  QString name() const { return GetStyleProp(index); } \
  void Set##name(const QString& Value) { SetStyleProp(index, Value); }
  MEVANE_SVG_STYLE_PROPERTY(clip, ipClip)
  MEVANE_SVG_STYLE_PROPERTY(clip_path, ipClipPath)
  MEVANE_SVG_STYLE_PROPERTY(clip_rule, ipClipRule)
  MEVANE_SVG_STYLE_PROPERTY(color, ipColor)
  MEVANE_SVG_STYLE_PROPERTY(color_interpolation, ipColorInterpolation)
  MEVANE_SVG_STYLE_PROPERTY(color_rendering, ipColorRendering)
  MEVANE_SVG_STYLE_PROPERTY(cursor, ipCursor)
  MEVANE_SVG_STYLE_PROPERTY(display, ipDisplay)
  MEVANE_SVG_STYLE_PROPERTY(fill, ipFill)
  MEVANE_SVG_STYLE_PROPERTY(fill_opacity, ipFillOpacity)
  MEVANE_SVG_STYLE_PROPERTY(fill_rule, ipFillRule)
  MEVANE_SVG_STYLE_PROPERTY(font, ipFont)
  MEVANE_SVG_STYLE_PROPERTY(font_family, ipFontFamily)
  MEVANE_SVG_STYLE_PROPERTY(font_size, ipFontSize)
  MEVANE_SVG_STYLE_PROPERTY(font_style, ipFontStyle)
  MEVANE_SVG_STYLE_PROPERTY(font_weight, ipFontWeight)
  MEVANE_SVG_STYLE_PROPERTY(marker, ipMarker)
  MEVANE_SVG_STYLE_PROPERTY(marker_end, ipMarkerEnd)
  MEVANE_SVG_STYLE_PROPERTY(marker_mid, ipMarkerMid)
  MEVANE_SVG_STYLE_PROPERTY(marker_start, ipMarkerStart)
  MEVANE_SVG_STYLE_PROPERTY(opacity, ipOpacity)
  MEVANE_SVG_STYLE_PROPERTY(overflow, ipOverflow)
  MEVANE_SVG_STYLE_PROPERTY(shape_rendering, ipShapeRendering)
  MEVANE_SVG_STYLE_PROPERTY(stop_color, ipStopColor)
  MEVANE_SVG_STYLE_PROPERTY(stop_opacity, ipStopOpacity)
  MEVANE_SVG_STYLE_PROPERTY(stroke, ipStroke)
  MEVANE_SVG_STYLE_PROPERTY(stroke_dasharray, ipStrokeDasharray)
  MEVANE_SVG_STYLE_PROPERTY(stroke_dashoffset, ipStrokeDashOffset)
  MEVANE_SVG_STYLE_PROPERTY(stroke_linecap, ipStrokeLinecap)
  MEVANE_SVG_STYLE_PROPERTY(stroke_linejoin, ipStrokeLineJoin)
  MEVANE_SVG_STYLE_PROPERTY(stroke_miterlimit, ipStrokeMiterlimit)
  MEVANE_SVG_STYLE_PROPERTY(stroke_opacity, ipStrokeOpacity)
  MEVANE_SVG_STYLE_PROPERTY(stroke_width, ipStrokeWidth)
  MEVANE_SVG_STYLE_PROPERTY(text_anchor, ipTextAnchor)
  MEVANE_SVG_STYLE_PROPERTY(text_decoration, ipTextDecoration)
  MEVANE_SVG_STYLE_PROPERTY(text_rendering, ipTextRendering)
  MEVANE_SVG_STYLE_PROPERTY(visibility, ipVisibility)
#undef MEVANE_SVG_STYLE_PROPERTY

 protected:
  void AssignTo(TPersistent* Dest) const override;
  virtual void DoChange();

 private:
  mutable TStrings FStyleValues;
  QString FName;
  bool FEnabled = true;
};

// Removes every "/* ... */"; an unclosed comment stays in the text.
QString StripComments(const QString& Text);

// True for a CSS property name: letters, digits, "-", "_" and non-ASCII
// characters, not starting with a digit (nor with "-" and a digit).
bool IsValidDeclarationName(const QString& Name);

}  // namespace mevane
