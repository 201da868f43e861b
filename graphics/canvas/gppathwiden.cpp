// The path operations that need a pen or a font: text as figures, widening
// into the outline of the stroke, and hit tests on the stroked outline.
//
// The library's own widening leaves the path as it is, so the outline is
// built here: the path is flattened and cut into its dashes, each piece is
// stroked with Qt's stroker (width, joins and miter limit, ends flat), the
// caps of the line's start and end and of the dashes are added as shapes
// of their own, an inset pen keeps to the inside of closed figures, and the
// pen's matrix shapes the nib. The union goes back as the native path, as
// figures that fill the same under either fill mode.

#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/gdiplus/gpfont.h"
#include "graphics/gdiplus/gppath.h"
#include "graphics/gdiplus/gppen.h"
#include "graphics/gdiplus/gpstringformat.h"

namespace mevane {

namespace {

constexpr std::uint8_t kTypeStart = 0;
constexpr std::uint8_t kTypeMask = 0x07;
constexpr std::uint8_t kTypeClose = 0x80;
constexpr float kDefaultFlatness = 0.25f;

// GDI+'s line-cap and dash-cap numbers this outline draws; the anchors and
// custom caps are drawn flat.
constexpr std::uint8_t kCapSquare = 1, kCapRound = 2, kCapTriangle = 3;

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

// The dash pattern of the pen, in pen widths; empty for a solid pen.
std::vector<double> DashPatternOf(const TAMGPPen& Pen) {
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
      std::vector<double> pattern(Pen.DashArray().begin(), Pen.DashArray().end());
      if (pattern.size() % 2) pattern.insert(pattern.end(), pattern.begin(), pattern.end());  // odd ones repeat
      return pattern;
    }
    case sdSolid:
      break;
  }
  return {};
}

// One figure of the flattened path.
struct TFigure {
  std::vector<QPointF> Points;
  bool Closed = false;
};

std::vector<TFigure> FiguresOf(const TAMGPPathData& Flat) {
  std::vector<TFigure> figures;
  const std::size_t n = std::min(Flat.Points.size(), Flat.Kinds.size());
  for (std::size_t i = 0; i < n; ++i) {
    if ((Flat.Kinds[i].aKind & kTypeMask) == kTypeStart || figures.empty()) figures.emplace_back();
    figures.back().Points.emplace_back(Flat.Points[i].X, Flat.Points[i].Y);
    if (Flat.Kinds[i].aKind & kTypeClose) figures.back().Closed = true;
  }
  for (TFigure& f : figures)  // a closed figure's repeated start adds nothing
    if (f.Closed && f.Points.size() > 1 && f.Points.front() == f.Points.back()) f.Points.pop_back();
  return figures;
}

double Length(const QPointF& V) { return std::hypot(V.x(), V.y()); }

QPointF Unit(const QPointF& V) {
  const double l = Length(V);
  return l > 0 ? V / l : QPointF(1, 0);
}

// A stretch of a figure to stroke: all of it, or one dash. Out points away
// from the piece at either end; the ends that are the line's own take its
// start and end caps, the others the dash cap.
struct TPiece {
  std::vector<QPointF> Points;
  bool Closed = false;
  QPointF StartOut, EndOut;
  bool LineStart = false, LineEnd = false;
};

// The direction a figure runs in at its start and at its end (along its
// first and last segments that have a length).
QPointF FirstDirection(const std::vector<QPointF>& P) {
  for (std::size_t i = 1; i < P.size(); ++i)
    if (P[i] != P[0]) return Unit(P[i] - P[0]);
  return {1, 0};
}

QPointF LastDirection(const std::vector<QPointF>& P) {
  for (std::size_t i = P.size(); i-- > 1;)
    if (P[i - 1] != P.back()) return Unit(P.back() - P[i - 1]);
  return {1, 0};
}

TPiece WholeFigure(const TFigure& F) {
  TPiece piece;
  piece.Points = F.Points;
  piece.Closed = F.Closed;
  piece.StartOut = -FirstDirection(F.Points);
  piece.EndOut = LastDirection(F.Points);
  piece.LineStart = piece.LineEnd = !F.Closed;
  return piece;
}

// The dashes of a figure: Pattern holds the lengths of dashes and gaps in
// turn, Offset how far into the pattern the figure starts (both in user
// units). A dash of no length is a point with the direction of the line
// there, so that its caps still show.
std::vector<TPiece> DashesOf(const TFigure& F, const std::vector<double>& Pattern, double Offset) {
  std::vector<TPiece> dashes;
  double period = 0;
  for (double d : Pattern) period += d;
  std::vector<QPointF> line = F.Points;
  if (F.Closed && !line.empty()) line.push_back(line.front());
  if (line.size() < 2 || !(period > 0)) return dashes;
  // Where in the pattern the line starts.
  double phase = std::fmod(Offset, period);
  if (phase < 0) phase += period;
  std::size_t entry = 0;
  while (phase >= Pattern[entry]) {
    phase -= Pattern[entry];
    entry = (entry + 1) % Pattern.size();
  }
  double left = Pattern[entry] - phase;  // of the current entry
  TPiece current;
  bool on = entry % 2 == 0;
  const auto begin = [&](const QPointF& P, const QPointF& Direction, bool AtLineStart) {
    current = TPiece{};
    current.Points.push_back(P);
    current.StartOut = -Direction;
    current.LineStart = AtLineStart && !F.Closed;
  };
  const auto end = [&](const QPointF& P, const QPointF& Direction, bool AtLineEnd) {
    if (current.Points.back() != P) current.Points.push_back(P);
    current.EndOut = Direction;
    current.LineEnd = AtLineEnd && !F.Closed;
    dashes.push_back(current);
  };
  if (on) begin(line.front(), FirstDirection(line), true);
  // A guard against patterns far finer than the line is long.
  std::size_t steps = 0;
  const std::size_t maxSteps = 1u << 20;
  for (std::size_t i = 1; i < line.size(); ++i) {
    const QPointF a = line[i - 1], b = line[i];
    const double segment = Length(b - a);
    if (segment == 0) continue;
    const QPointF direction = (b - a) / segment;
    double done = 0;
    while (segment - done > left && ++steps < maxSteps) {
      done += left;
      const QPointF p = a + direction * done;
      if (on) end(p, direction, false);
      entry = (entry + 1) % Pattern.size();
      on = !on;
      left = Pattern[entry];
      if (on) begin(p, direction, false);
    }
    left -= segment - done;
    if (on) current.Points.push_back(b);
  }
  if (on) end(line.back(), LastDirection(line), true);
  return dashes;
}

// The shape a cap adds at End, Out pointing away from the line, for a
// stroke Half wide on either side.
void AddCap(QPainterPath& Shapes, std::uint8_t Cap, const QPointF& End, const QPointF& Out, double Half) {
  const QPointF across(-Out.y() * Half, Out.x() * Half), along = Out * Half;
  switch (Cap) {
    case kCapSquare:
      Shapes.addPolygon(QPolygonF({End + across, End + across + along, End - across + along, End - across}));
      Shapes.closeSubpath();
      break;
    case kCapRound:
      Shapes.addEllipse(End, Half, Half);
      break;
    case kCapTriangle:
      Shapes.addPolygon(QPolygonF({End + across, End + along, End - across}));
      Shapes.closeSubpath();
      break;
    default:
      break;
  }
}

// Shape with its curves (round joins and caps) flattened to within
// Flatness: Qt flattens to half a unit of the space it maps into.
QPainterPath FlatCopy(const QPainterPath& Shape, double Flatness) {
  const double scale = 0.5 / Flatness;
  const QTransform back = QTransform::fromScale(1 / scale, 1 / scale);
  QPainterPath flat;
  flat.setFillRule(Shape.fillRule());
  for (const QPolygonF& polygon : Shape.toSubpathPolygons(QTransform::fromScale(scale, scale))) {
    flat.addPolygon(back.map(polygon));
    flat.closeSubpath();
  }
  return flat;
}

QPainterPath PolylineOf(const std::vector<QPointF>& Points, bool Closed) {
  QPainterPath path;
  if (Points.empty()) return path;
  path.moveTo(Points.front());
  for (std::size_t i = 1; i < Points.size(); ++i) path.lineTo(Points[i]);
  if (Closed) path.closeSubpath();
  return path;
}

}  // namespace

TAMGPPath& TAMGPPath::AddText(const TRectF& aRect, const QString& Text, TAMGPFont& Font,
                              TAMGPStringFormat& StringFormat) {
  const GpRectF layout = RectFToGPRectF(aRect);
  CheckGPStatus(GdipAddPathString(NativePath(), GPText(Text), static_cast<int>(Text.size()), Font.FontFamily(),
                                  TAMGPFont::GetFontStyle(Font.Style()), Font.Size(), &layout,
                                  StringFormat.NativeFormat()));
  ReReadLastPoint();
  EndOfCurveRun();
  Changed();
  return *this;
}

TAMGPPath& TAMGPPath::Widen(float Flatness) {
  TAMGPPen* pen = RequireOwner()->Pen();
  if (!pen) throw EGDIPException(FormatMessage("%s has no owner", ClassName()));
  if (Count() == 0) return *this;
  if (!(Flatness > 0)) Flatness = kDefaultFlatness;
  std::unique_ptr<TAMGPPath> flat = Clone();
  flat->Flatten(Flatness);
  std::vector<TFigure> figures = FiguresOf(flat->GetPathData());

  // The pen's matrix shapes the nib: the line is stroked where the matrix
  // is undone and the outline taken back through it (a matrix that cannot
  // be undone is left out, as the library refuses it for the pen).
  const TMatrix& m = pen->Matrix();
  const QTransform nib(m.m11, m.m12, m.m21, m.m22, 0, 0);
  bool invertible = false;
  const QTransform unNib = nib.inverted(&invertible);
  const bool shaped = invertible && !nib.isIdentity();
  if (shaped)
    for (TFigure& f : figures)
      for (QPointF& p : f.Points) p = unNib.map(p);

  // A pen of width 0 draws the thinnest line there is: one unit.
  const double width = pen->Thickness() > 0 ? pen->Thickness() : 1.0;
  std::vector<double> pattern = DashPatternOf(*pen);
  double period = 0;
  for (double& d : pattern) {
    d = std::max(0.0, d * width);
    period += d;
  }
  if (!(period > 0)) pattern.clear();  // dashes of no length at all: solid
  const double offset = pen->DashOffset() * width;
  const bool inset = pen->Alignment() == paInset;

  // Each stroked piece and cap is added as the figures of its own area, so
  // that pieces running different ways add up instead of cancelling.
  QPainterPath outline;
  outline.setFillRule(Qt::WindingFill);
  const auto add = [Flatness](QPainterPath& Into, const QPainterPath& Shape) {
    for (const QPolygonF& polygon : AreaPolygons(FlatCopy(Shape, Flatness))) {
      Into.addPolygon(polygon);
      Into.closeSubpath();
    }
  };
  for (const TFigure& figure : figures) {
    // An inset pen on a closed figure strokes twice as wide and keeps what
    // lies inside the figure.
    const bool inside = inset && figure.Closed && figure.Points.size() > 2;
    const double stroke = inside ? 2 * width : width;
    QPainterPathStroker stroker;
    stroker.setWidth(stroke);
    stroker.setJoinStyle(JoinOf(pen->Join()));
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setMiterLimit(pen->MiterLimit());
    const std::vector<TPiece> pieces =
        pattern.empty() ? std::vector<TPiece>{WholeFigure(figure)} : DashesOf(figure, pattern, offset);
    QPainterPath band;
    band.setFillRule(Qt::WindingFill);
    for (const TPiece& piece : pieces) {
      if (piece.Points.size() > 1) add(band, stroker.createStroke(PolylineOf(piece.Points, piece.Closed)));
      if (piece.Closed) continue;
      QPainterPath caps;
      caps.setFillRule(Qt::WindingFill);
      AddCap(caps, piece.LineStart ? pen->StartCap() : pen->DashCap(), piece.Points.front(), piece.StartOut,
             stroke / 2);
      AddCap(caps, piece.LineEnd ? pen->EndCap() : pen->DashCap(), piece.Points.back(), piece.EndOut, stroke / 2);
      add(band, caps);
    }
    if (inside) {
      QPainterPath area = PolylineOf(figure.Points, true);
      area.setFillRule(Qt::WindingFill);
      band = band.intersected(area);
    }
    add(outline, band);
  }
  if (shaped) outline = nib.map(outline);
  SetPathData(AreaFiguresData(AreaPolygons(outline)));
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
