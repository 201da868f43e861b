/*
 * Supplies the fakes and pixel checks that the element tests run on. BuildTree puts style rules
 * into a fake owner, parses the text and loads it under a viewport root; CreateChild then makes
 * test kinds for the drawable tags, so that a whole tree reports to that one owner. When a shape
 * is drawn it stores the canvas state it was given, and the owner logs the drawing events.
 * InteriorMismatches compares two finished images and ignores edges.
 */
#include "tests/svg/elements/element_testutil.h"

#include <algorithm>
#include <cstdlib>

#include "svg/elements/svgcascade.h"

namespace mevane::testing {

// The returned reference survives later AddRule calls, because the vector holds pointers and
// growing it does not move the styles.
TSVGStyle& TFakeOwner::AddRule(const QString& Selector, const QString& Body) {
  Rules.push_back(std::make_unique<TSVGStyle>(Selector, Body));
  return *Rules.back();
}

bool TFakeOwner::SupportsLanguage(const QString& Language) {
  for (const QString& user : Languages)
    if (LanguageRangeMatches(user, Language.trimmed())) return true;
  return false;
}

namespace {
QString IdOf(TObject* Sender) {
  auto* element = dynamic_cast<TSVGElement*>(Sender);
  return element ? element->ID() : QStringLiteral("?");
}
}  // namespace

void TFakeOwner::DoDrawing(TObject* Sender, const TMatrix&, TGPCanvas&, const TRectF&) {
  Log << QStringLiteral("drawing ") + IdOf(Sender);
}

void TFakeOwner::DoDrawn(TObject* Sender, const TMatrix&, TGPCanvas&, const TRectF&) {
  Log << QStringLiteral("drawn ") + IdOf(Sender);
}

void TFakeOwner::NoteLoadedElement(int Depth) {
  ++LoadedElements;
  MaxDepth = std::max(MaxDepth, Depth);
}

// The outline is rebuilt when it is marked as changed or is empty, so a shape without area comes
// through here on each call and keeps an empty path.
TAMGPPath& TTestShape::BuildShape() {
  if (FShapeCacheChanged || FShape.Count() == 0) {
    FShape.Clear();
    const TRectF r = BoundsRect();
    if (r.Width() > 0 && r.Height() > 0) FShape.AddRectangle(r);
  }
  return TSVGGraphicElement::BuildShape();
}

// The state is recorded before the nested draw and before the throw, so a failing draw still
// counts in Draws. If DrawInside leads back to this shape, the inner call overwrites the Seen
// values.
bool TTestShape::DrawShape(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) {
  ++Draws;
  SeenMatrix = aMatrix;
  SeenFillOpacity = GetAbsoluteOpacity() * Brush().Opacity();
  SeenStrokeOpacity = GetAbsoluteOpacity() * Pen().Opacity();
  SeenPenWidth = Canvas.Stroke().Thickness();
  SeenPenKind = Canvas.Stroke().Kind();
  SeenBrushColor = Canvas.Fill().Color();
  if (DrawInside) DrawInside->Draw(aMatrix, Canvas, aRect);
  if (Throw) throw ESVGException("shape failed");
  return TSVGGraphicElement::DrawShape(aMatrix, Canvas, aRect);
}

int TTestShape::CreateChild(const TXMLNode& Node) {
  const QString name = Node.LocalName();
  std::unique_ptr<TSVGElement> child;
  if (name == QLatin1String("rect"))
    child = std::make_unique<TTestShape>(Owner());
  else if (name == QLatin1String("g"))
    child = std::make_unique<TTestGroup>(Owner());
  else if (name == QLatin1String("svg"))
    child = std::make_unique<TTestViewport>(Owner());
  else
    return TSVGGraphicElement::CreateChild(Node);
  return Items().Add(std::move(child));
}

TTestShape* TTestTree::operator[](const QString& Id) { return dynamic_cast<TTestShape*>(Owner.Registry.Find(Id)); }

std::unique_ptr<TTestTree> BuildTree(const QString& Svg, const std::vector<std::pair<QString, QString>>& Rules,
                                     bool ApplyStyles) {
  auto tree = std::make_unique<TTestTree>();
  for (const auto& [selector, body] : Rules) tree->Owner.AddRule(selector, body);
  tree->Xml = TXMLDocument::Parse(Svg.toUtf8());
  // Root is the last member of TTestTree and so is destroyed first, while the registry its
  // elements unregister from still exists.
  tree->Root = std::make_unique<TTestViewport>(&tree->Owner);
  tree->Root->LoadFromXML(tree->Xml->DocumentElement());
  if (ApplyStyles) tree->Root->ApplyStyles();
  return tree;
}

TTestSurface::TTestSurface(int Width, int Height)
    : Bitmap(static_cast<unsigned>(Width), static_cast<unsigned>(Height)) {
  Canvas = std::make_unique<TGPCanvas>(Bitmap);
  Canvas->Clear(0);
}

// Pixel may be called repeatedly, but nothing can be drawn through Canvas after the first call,
// which leaves it null.
TAMGPColor TTestSurface::Pixel(int X, int Y) {
  Canvas.reset();
  return Bitmap.Pixels(X, Y);
}

namespace {
int ChannelDistance(QRgb A, QRgb B) {
  return std::max({std::abs(qRed(A) - qRed(B)), std::abs(qGreen(A) - qGreen(B)), std::abs(qBlue(A) - qBlue(B)),
                   std::abs(qAlpha(A) - qAlpha(B))});
}
}  // namespace

int InteriorMismatches(const QImage& Actual, const QImage& Expected, int Tolerance) {
  const QImage a = Actual.convertToFormat(QImage::Format_ARGB32);
  const QImage e = Expected.convertToFormat(QImage::Format_ARGB32);
  // Images of different size count as wrong in every expected pixel.
  if (a.size() != e.size()) return e.width() * e.height();
  int mismatches = 0;
  // The margin of 2 keeps the 5 x 5 neighbourhood inside the image; an image under 5 pixels wide
  // or high therefore yields 0.
  for (int y = 2; y < e.height() - 2; ++y) {
    for (int x = 2; x < e.width() - 2; ++x) {
      bool uniform = true;
      for (int dy = -2; dy <= 2 && uniform; ++dy)
        for (int dx = -2; dx <= 2 && uniform; ++dx)
          uniform = ChannelDistance(e.pixel(x + dx, y + dy), e.pixel(x, y)) <= 8;
      if (uniform && ChannelDistance(a.pixel(x, y), e.pixel(x, y)) > Tolerance) ++mismatches;
    }
  }
  return mismatches;
}

}  // namespace mevane::testing
