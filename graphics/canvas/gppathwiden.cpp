// The path operations that need a pen or a font: text as figures, widening
// into the outline of the stroke, and hit tests on the stroked outline.
//
// The library's own widening leaves the path as it is, so the outline is
// computed here with Qt's stroker from the pen's width, joins, caps, miter
// limit and dashes, merged into non-overlapping figures (so the result fills
// the same under either fill mode) and taken back as the native path.

#include <QPainterPath>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>

#include "graphics/gdiplus/gpfont.h"
#include "graphics/gdiplus/gppath.h"
#include "graphics/gdiplus/gppen.h"
#include "graphics/gdiplus/gpstringformat.h"

namespace mevane {

namespace {

constexpr std::uint8_t kTypeStart = 0;
constexpr std::uint8_t kTypeLine = 1;
constexpr std::uint8_t kTypeBezier = 3;
constexpr std::uint8_t kTypeMask = 0x07;
constexpr std::uint8_t kTypeClose = 0x80;
constexpr float kDefaultFlatness = 0.25f;

QPainterPath ToQtPath(const TAMGPPathData& Data) {
  QPainterPath path;
  const std::size_t n = std::min(Data.Points.size(), Data.Kinds.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t kind = Data.Kinds[i].aKind;
    const QPointF p(Data.Points[i].X, Data.Points[i].Y);
    switch (kind & kTypeMask) {
      case kTypeStart:
        path.moveTo(p);
        break;
      case kTypeBezier:
        if (i + 2 < n) {
          path.cubicTo(p, QPointF(Data.Points[i + 1].X, Data.Points[i + 1].Y),
                       QPointF(Data.Points[i + 2].X, Data.Points[i + 2].Y));
          i += 2;
        } else {
          path.lineTo(p);
        }
        break;
      default:
        path.lineTo(p);
        break;
    }
    if (Data.Kinds[std::min(i, n - 1)].aKind & kTypeClose) path.closeSubpath();
  }
  return path;
}

// Each subpath of a merged outline is a closed polygon: its repeated end
// point goes, and the figure is closed instead.
void FromQtPath(const QPainterPath& Path, std::vector<GpPointF>& Points, std::vector<std::uint8_t>& Types) {
  std::size_t figureStart = 0;
  auto closeFigure = [&]() {
    if (Points.size() <= figureStart) return;
    const GpPointF first = Points[figureStart];
    if (Points.size() - figureStart > 1 && Points.back().X == first.X && Points.back().Y == first.Y) {
      Points.pop_back();
      Types.pop_back();
    }
    if (Points.size() > figureStart) Types.back() |= kTypeClose;
  };
  for (int i = 0; i < Path.elementCount(); ++i) {
    const QPainterPath::Element e = Path.elementAt(i);
    const GpPointF p{static_cast<float>(e.x), static_cast<float>(e.y)};
    switch (e.type) {
      case QPainterPath::MoveToElement:
        closeFigure();
        figureStart = Points.size();
        Points.push_back(p);
        Types.push_back(kTypeStart);
        break;
      case QPainterPath::LineToElement:
        Points.push_back(p);
        Types.push_back(kTypeLine);
        break;
      case QPainterPath::CurveToElement:
      case QPainterPath::CurveToDataElement:
        Points.push_back(p);
        Types.push_back(kTypeBezier);
        break;
    }
  }
  closeFigure();
}

Qt::PenJoinStyle JoinOf(TGPStrokeJoin Join) {
  switch (Join) {
    case sjBevel:
      return Qt::BevelJoin;
    case sjRound:
      return Qt::RoundJoin;
    case sjMiterClipped:
      return Qt::MiterJoin;  // cut at the limit
    case sjMiter:
      break;
  }
  return Qt::SvgMiterJoin;  // bevelled beyond the limit
}

Qt::PenCapStyle CapOf(std::uint8_t Cap) {
  switch (Cap) {
    case 1:
      return Qt::SquareCap;
    case 2:
      return Qt::RoundCap;
    default:
      return Qt::FlatCap;
  }
}

// The dash patterns of the standard styles, in pen widths.
QList<qreal> DashPatternOf(const TAMGPPen& Pen) {
  switch (Pen.Dash()) {
    case sdDash:
      return {3, 1};
    case sdDot:
      return {1, 1};
    case sdDashDot:
      return {3, 1, 1, 1};
    case sdDashDotDot:
      return {3, 1, 1, 1, 1, 1};
    case sdCustom: {
      QList<qreal> pattern;
      for (float d : Pen.DashArray()) pattern.append(d);
      if (pattern.size() % 2) pattern.append(pattern);  // odd patterns repeat
      return pattern;
    }
    case sdSolid:
      break;
  }
  return {};
}

}  // namespace

TAMGPPath& TAMGPPath::AddText(const TRectF& aRect, const QString& Text, TAMGPFont& Font,
                              TAMGPStringFormat& StringFormat) {
  const GpRectF layout = RectFToGPRectF(aRect);
  CheckGPStatus(GdipAddPathString(
      NativePath(), GPText(Text), static_cast<int>(Text.size()), Font.FontFamily(),
      TAMGPFont::GetFontStyle(Font.Style()), Font.Size(), &layout, StringFormat.NativeFormat()));
  ReReadLastPoint();
  EndOfCurveRun();
  Changed();
  return *this;
}

TAMGPPath& TAMGPPath::Widen(float Flatness) {
  TAMGPPen* pen = RequireOwner()->Pen();
  if (!pen) throw EGDIPException(FormatMessage("%s has no owner", ClassName()));
  const TAMGPPathData data = GetPathData();
  if (data.Points.empty()) return *this;

  QPainterPathStroker stroker;
  // A pen of width 0 draws the thinnest line there is: one unit.
  const float width = pen->Thickness() > 0 ? pen->Thickness() : 1.0f;
  stroker.setWidth(width);
  stroker.setJoinStyle(JoinOf(pen->Join()));
  stroker.setCapStyle(CapOf(pen->StartCap()));
  stroker.setMiterLimit(pen->MiterLimit());
  stroker.setCurveThreshold(Flatness > 0 ? Flatness : kDefaultFlatness);
  const QList<qreal> dashes = DashPatternOf(*pen);
  if (!dashes.isEmpty()) {
    stroker.setDashPattern(dashes);
    stroker.setDashOffset(pen->DashOffset());
  }
  QPainterPath outline = stroker.createStroke(ToQtPath(data));
  outline.setFillRule(Qt::WindingFill);
  outline = outline.simplified();

  std::vector<GpPointF> points;
  std::vector<std::uint8_t> types;
  FromQtPath(outline, points, types);
  GpPath* widened = nullptr;
  if (points.empty())
    CheckGPStatus(GdipCreatePath(FFillMode, &widened));
  else
    CheckGPStatus(GdipCreatePath2(points.data(), types.data(), static_cast<int>(points.size()), FFillMode, &widened));
  ReplaceNative(widened);
  ReReadLastPoint();
  EndOfCurveRun();
  Changed();
  return *this;
}

bool TAMGPPath::IsOutlineVisiblePathPoint(float x, float y) {
  TAMGPPen* pen = RequireOwner()->Pen();
  if (!pen) throw EGDIPException(FormatMessage("%s has no owner", ClassName()));
  return IsOutlineVisiblePathPoint(x, y, *pen, Owner());
}

bool TAMGPPath::IsOutlineVisiblePathPoint(float x, float y, TAMGPPen& aPen, IGPObjectOwner* aCanvas) {
  GpBOOL result = 0;
  CheckGPStatus(GdipIsOutlineVisiblePathPoint(NativePath(), x, y, aPen.NativePen(),
                                              aCanvas ? aCanvas->Handle() : nullptr, &result));
  return result != 0;
}

}  // namespace mevane
