#include "svg/elements/svgtext.h"

#include <QHash>
#include <algorithm>
#include <cmath>

#include "platform/core/rounding.h"
#include "svg/elements/svgbasicshapes.h"
#include "svg/elements/svgdocument.h"
#include "svg/elements/svgelementclasses.h"
#include "svg/shapes/gptextshape.h"
#include "svg/values/svgkeywords.h"
#include "svg/values/svgtokens.h"

namespace mevane {

namespace {

// Controls wider or taller than this are not made (their surface would be
// allocated when painted).
constexpr int kMaxControlExtent = 16384;

// The largest font size on the canvas a run is drawn with, in pixels (the
// text library's sizes are integers of 1/1024 pixel).
constexpr double MaxDeviceFontSize = 1e6;

QString Unquote(QString Name) {
  Name = Name.trimmed();
  if (Name.size() >= 2 && (Name.front() == u'"' || Name.front() == u'\'') && Name.back() == Name.front())
    Name = Name.mid(1, Name.size() - 2).trimmed();
  return Name;
}

// A font-family list is read up to this many names: each unknown name
// costs a look-up of the system's fonts.
constexpr int MaxFamilyNames = 32;
// The answers kept; a full cache starts again.
constexpr qsizetype MaxCachedFamilies = 512;

// The family name the system answers for Name (it substitutes one for any
// name); empty when it answers nothing.
QString SystemFamilyName(const QString& Name) {
  static QHash<QString, QString> answers;
  const QString key = Name.toLower();
  if (const auto it = answers.constFind(key); it != answers.constEnd()) return *it;
  if (answers.size() >= MaxCachedFamilies) answers.clear();
  QString answer;
  GpFontFamily* family = nullptr;
  if (GdipCreateFontFamilyFromName(GPText(Name), nullptr, &family) == Ok && family) {
    GpWCHAR resolved[32] = {};
    if (GdipGetFamilyName(family, resolved, 0) == Ok) answer = QString::fromUtf16(resolved);
    GdipDeleteFontFamily(family);
  }
  answers.insert(key, answer);
  return answer;
}

bool SingularOrNaN(const TMatrix& M) {
  const double det = static_cast<double>(M.m11) * M.m22 - static_cast<double>(M.m12) * M.m21;
  return !std::isfinite(det) || det == 0 || !std::isfinite(M.m31) || !std::isfinite(M.m32);
}

int RoundEdge(float Value) {
  const double v = std::clamp(static_cast<double>(Value), -double(kMaxControlExtent), double(kMaxControlExtent));
  return Round<int>(v);
}

}  // namespace

QString ResolveFontFamily(const QString& FamilyList) {
  QString first, generic;
  qsizetype start = 0;
  for (int names = 0; names < MaxFamilyNames && start <= FamilyList.size(); ++names) {
    qsizetype end = FamilyList.indexOf(u',', start);
    if (end < 0) end = FamilyList.size();
    const QString name = Unquote(FamilyList.mid(start, end - start));
    start = end + 1;
    if (name.isEmpty()) continue;
    if (StrToGenericFamily(name) != 0) {
      if (generic.isEmpty()) generic = name;
      continue;
    }
    if (first.isEmpty()) first = name;
    if (SystemFamilyName(name).compare(name, Qt::CaseInsensitive) == 0) return name;
  }
  if (!generic.isEmpty()) {
    const QString answer = SystemFamilyName(generic);
    if (!answer.isEmpty()) return answer;
  }
  return first.isEmpty() ? generic : first;
}

// ---- text ------------------------------------------------------------------------------

void TSVGText::SetText(const QString& Value) {
  if (Value == FText) return;
  FText = Value;
  Changed();
}

void TSVGText::ReadAttributes(const TXMLNode& Node) {
  TSVGGraphicElement::ReadAttributes(Node);
  // The content is one run of text; entity references count as the text
  // they stand for, so "a &name; b" is still one run.
  const std::vector<TXMLNode> children = Node.ChildNodes();
  if (children.empty()) return;
  QString text;
  for (const TXMLNode& child : children) {
    if (child.NodeType() == TXMLNodeType::ntText) {
      text += child.Text();
      continue;
    }
    if (child.NodeType() != TXMLNodeType::ntEntityReference) return;
    for (const TXMLNode& part : child.ChildNodes())
      if (part.NodeType() != TXMLNodeType::ntText) return;
    text += child.Text();
  }
  FText = Trim(text);
}

TRectF TSVGText::GetBoundsRect() {
  const float s = Font().Size();
  const auto n = static_cast<float>(FText.size());
  const float x = X(), y = Y();
  const float top = y - s * FMatrix.m22 * 1.1f, right = x + s * n * FMatrix.m11;
  return {std::min(x, right), std::min(top, y), std::max(x, right), std::max(top, y)};
}

TRectF TSVGText::GetBoundsRect(const TMatrix& aMatrix) {
  return TransformedBounds(MatrixMultiply(FMatrix, aMatrix), GetBoundsRect());
}

void TSVGText::AssignProperties(const TPersistent* Source) {
  if (const auto* src = dynamic_cast<const TSVGText*>(Source)) FText = src->FText;
  TSVGGraphicElement::AssignProperties(Source);
}

void TSVGText::Clear() {
  FText.clear();
  TSVGGraphicElement::Clear();
}

void TSVGText::ApplyStyle(const TSVGStyle& aStyle) {
  TSVGGraphicElement::ApplyStyle(aStyle);
  const QString families = Trim(aStyle.GetStyleProp(ipFontFamily));
  if (families.isEmpty() || families == QLatin1String("inherit")) return;
  const QString name = ResolveFontFamily(families);
  if (!name.isEmpty()) FFont.SetName(name);
}

int TSVGText::CreateChild(const TXMLNode& Node) {
  const TSVGElementType type = StrToSVGElementType(Node.LocalNameUtf8());
  switch (type) {
    case etTSpan:
    case etTRef:
      if (auto child = CreateSVGElement(type, Owner())) return Items().Add(std::move(child));
      return -1;
    case etTextPath:
      return -1;
    default:
      return TSVGGraphicElement::CreateChild(Node);
  }
}

void TSVGText::BeginDraw(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) {
  TSVGGraphicElement::BeginDraw(aMatrix, Canvas, aRect);
  // The run is painted with the element's fill: colour, gradient or pattern.
  Canvas.Font().SetBrush(Canvas.Brush());
}

TAMGPPath& TSVGText::BuildShape() {
  if (FShapeCacheChanged) FShape.Clear();
  return TSVGGraphicElement::BuildShape();
}

bool TSVGText::DrawShape(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) {
  const bool drawn = TSVGGraphicElement::DrawShape(aMatrix, Canvas, aRect);
  const TMatrix saved = Canvas.Matrix();
  TMatrix M = MatrixMultiply(aMatrix, saved);
  const float x = X(), y = Y();
  if (x != 0 || y != 0) M = MatrixMultiply(TranslationMatrix(x, y), M);
  // The library refuses such a world transform and would draw with the
  // previous one.
  if (SingularOrNaN(M)) return drawn;
  // The text library holds font sizes as whole 1/1024 pixels: a run larger
  // than that on the canvas cannot be drawn and is skipped, not the picture.
  if (!(Canvas.Font().Size() * LengthScale(M) <= MaxDeviceFontSize)) return drawn;
  ApplyPen(Canvas, aMatrix, false);
  Canvas.SetMatrix(M);
  try {
    // From here the text's origin is at (0, 0) and y = 0 is the baseline.
    TAMGPFont& font = Canvas.Font();
    const float size = font.Size();
    const int em = font.EmHeight();
    // Whole units, rounded in floating point: under a shrinking transform
    // the size in user units may be far beyond any integer.
    const auto wholeMetric = [&](int Cell) {
      return static_cast<float>(std::nearbyint(static_cast<double>(size) * Cell / em + 0.5));
    };
    const float a = em > 0 ? wholeMetric(font.CellAscent()) : size;
    const float d = em > 0 ? wholeMetric(font.CellDescent()) : 0;
    const float w = FText.isEmpty() ? 0 : Canvas.TextWidth(FText);
    const TSVGTextAlign align = TextAlign();
    TRectF R;
    switch (align) {
      case staCenter:
        R = {-w / 2, -a, w / 2, d};
        break;
      case staTrailing:
        R = {-w, -a, 0, d};
        break;
      default:
        R = {0, -a, w, d};
        break;
    }
    const float opacity = PaintOpacity(font.Brush().Kind(), GetAbsoluteOpacity() * Brush().Opacity());
    Canvas.FillText(R, FText, false, opacity, TGPFillTextFlags{}, TextAlignToStringAlignment(align), saLeading);
    if (Font().ExtendStyles().Contains(fsOverline)) {
      TAMGPPen& pen = Canvas.Stroke();
      pen.SetBrush(font.Brush());
      pen.SetColor(font.Brush().Color());
      pen.SetKind(font.Brush().Kind() == bkNone ? bkNone : font.Brush().Kind());
      Canvas.DrawLine(TPointF{R.Left, R.Top}, TPointF{R.Right, R.Top}, opacity);
    }
  } catch (...) {
    Canvas.SetMatrix(saved);
    throw;
  }
  Canvas.SetMatrix(saved);
  return drawn;
}

void TSVGText::AssignToControl(TControl* Dest) {
  if (auto* text = dynamic_cast<TCSVGText*>(Dest)) {
    text->Font().Assign(Font());
    text->SetText(FText);
    text->Font().SetBrush(Brush());
    PlaceFillTile(text->Font().Brush(), IdentityMatrix, Brush().Opacity());
    text->Format().SetAlign(TextAlignToStringAlignment(TextAlign()));
  }
  TSVGGraphicElement::AssignToControl(Dest);
}

void TSVGText::PlaceControl(TControl* Control, TMatrix& aMatrix, const TSVGControlElementEvent&, TRectF&) {
  aMatrix = MatrixMultiply(FMatrix, aMatrix);
  TRectF R = GetBoundsRect();
  if (!FText.isEmpty()) {
    TAMGPBitmap probe(1, 1);
    TGPCanvas canvas(probe);
    canvas.SetFont(Font());
    const float w = canvas.TextWidth(FText);
    if (TextAlign() == staCenter)
      OffsetRectF(R, -w / 2, 0);
    else if (TextAlign() == staTrailing)
      OffsetRectF(R, -w, 0);
  }
  if (!std::isfinite(R.Left) || !std::isfinite(R.Top) || !std::isfinite(R.Right) || !std::isfinite(R.Bottom)) return;
  if (Control) {
    const int l = RoundEdge(R.Left), t = RoundEdge(R.Top);
    Control->setGeometry(l, t, std::max(0, RoundEdge(R.Right) - l), std::max(0, RoundEdge(R.Bottom) - t));
  }
}

// ---- tref -------------------------------------------------------------------------------

void TSVGTextRef::PaintElement(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) {
  if (!Owner()) return;
  // Target() never answers this element or one of its ancestors, and a text
  // already being drawn refuses to be drawn again.
  auto* text = dynamic_cast<TSVGText*>(Target());
  if (!text) return;
  // The text is drawn again here: it counts against the render's budget of
  // elements drawn through references, as a use's target does.
  if (auto* doc = dynamic_cast<TSVGDocument*>(Owner()))
    if (!doc->NoteReferencedSubtree(*text)) return;
  TMatrix M = MatrixMultiply(FMatrix, aMatrix);
  M = MatrixMultiply(TranslationMatrix(X(), Y()), M);
  text->Draw(M, Canvas, aRect);
}

// ---- registration ---------------------------------------------------------------------------

void RegisterSVGTextClasses() {
  RegisterSVGElementClass(etText, [](ISVGOwner* o) { return std::make_unique<TSVGText>(o); });
  RegisterSVGElementClass(etTSpan, [](ISVGOwner* o) { return std::make_unique<TSVGText>(o); });
  RegisterSVGElementClass(etTRef, [](ISVGOwner* o) { return std::make_unique<TSVGTextRef>(o); });
}

}  // namespace mevane
