/*
 * Keeps a store's SVG items rendered at one size, as bitmaps for drawing and as icons for Qt. Each
 * change of source, size or opacity goes through Rebuild, which fills FCache first and then makes
 * FIcons by drawing from it with the list's own DoDraw. Names and documents are read from the
 * store on each call, whereas drawing uses the cache. Two small guard classes put changed values
 * back when a render or draw ends, also when it throws.
 */
#include "controls/svg/svgimagelist.h"

#include <QPixmap>
#include <algorithm>
#include <cmath>

#include "graphics/canvas/gpcanvas.h"
#include "platform/gdiplus/gdipclasses.h"
#include "svg/elements/svgrender.h"

namespace mevane {

namespace {

// Sets a document's opacity for the duration of a render.
class TDocumentOpacity {
 public:
  // The document belongs to the store, which others may draw from too, so its opacity must not
  // stay changed. The previous value is read before the new one is set.
  TDocumentOpacity(TSVGDocument& Doc, float Value) : FDoc(Doc), FPrevious(Doc.Opacity()) { Doc.SetOpacity(Value); }
  ~TDocumentOpacity() { FDoc.SetOpacity(FPrevious); }
  TDocumentOpacity(const TDocumentOpacity&) = delete;
  TDocumentOpacity& operator=(const TDocumentOpacity&) = delete;

 private:
  TSVGDocument& FDoc;
  float FPrevious;
};

// Sets the list's opacity and grey flag for one draw and puts them back.
template <typename T>
class TRestore {
 public:
  // FPrevious is copied in the initialiser list, before the body overwrites the field.
  TRestore(T& Field, T Value) : FField(Field), FPrevious(Field) { Field = Value; }
  ~TRestore() { FField = FPrevious; }
  TRestore(const TRestore&) = delete;
  TRestore& operator=(const TRestore&) = delete;

 private:
  T& FField;
  T FPrevious;
};

}  // namespace

TSVGImageList2::TSVGImageList2(QObject* AOwner) : QObject(AOwner) {}

TSVGImageList2::~TSVGImageList2() {
  // The store may already be gone; nothing is rendered on the way out.
  FDestroying = true;
  FCache.clear();
  FIcons.clear();
}

void TSVGImageList2::SetSource(TSVGImages* Value) {
  // A null store is ignored, so the list keeps the source it has.
  if (!Value) return;
  FSource = Value;
  Rebuild();
}

int TSVGImageList2::ScreenPixelsPerInch() const {
  // 96 stands if the call below leaves the values alone.
  float x = 96, y = 96;
  ScreenLogicalDpi(x, y);
  return static_cast<int>(std::lround(y));
}

int TSVGImageList2::Scaled(int Value) const {
  Value = std::max(Value, 0);
  // The test of CurrentDPI also keeps the division below from dividing by zero.
  if (!FDPI || CurrentDPI <= 0) return Value;
  // With CurrentDPI 96 on a screen of 144, a size of 16 becomes 16 * 144 / 96 = 24. Passing that
  // result in again would scale it a second time, to 36.
  const double scaled = std::nearbyint(static_cast<double>(Value) * ScreenPixelsPerInch() / CurrentDPI);
  return static_cast<int>(std::clamp(scaled, 0.0, 32767.0));
}

void TSVGImageList2::SetWidth(int Value) {
  FWidth = Scaled(Value);
  Rebuild();
}

void TSVGImageList2::SetHeight(int Value) {
  FHeight = Scaled(Value);
  Rebuild();
}

void TSVGImageList2::SetSize(int AWidth, int AHeight) {
  FWidth = Scaled(AWidth);
  FHeight = Scaled(AHeight);
  // Both sides are set before the one rebuild; calling SetWidth and SetHeight instead would render
  // the whole store twice.
  Rebuild();
}

void TSVGImageList2::SetOpacity(std::uint8_t Value) {
  FOpacity = Value;
  Rebuild();
}

int TSVGImageList2::Count() const { return FSource ? FSource->Count() : 0; }

TSVGDocument* TSVGImageList2::GetImages(int Index) const {
  // The document returned stays the store's; an index outside it gives nil, which GetIcon turns
  // into an error.
  if (!FSource || Index < 0 || Index >= FSource->Count()) return nullptr;
  return &FSource->Items().GetItem(Index)->SVG();
}

QString TSVGImageList2::GetNames(int Index) const {
  if (!FSource || Index < 0 || Index >= FSource->Count()) return QString();
  return FSource->Items().GetItem(Index)->Name();
}

// The match is case-sensitive and the first of several equal names wins; -1 means none.
int TSVGImageList2::IndexOf(const QString& Name) const {
  if (!FSource) return -1;
  for (int i = 0; i < FSource->Count(); ++i)
    if (FSource->Items().GetItem(i)->Name() == Name) return i;
  return -1;
}

void TSVGImageList2::Remove(const QString& Name) {
  const int index = IndexOf(Name);
  if (index < 0 || index >= ImageCount()) return;
  // Bitmaps and icons are parallel vectors, so both lose the same position. The store keeps its
  // item, and the next Rebuild renders it again.
  FCache.erase(FCache.begin() + index);
  FIcons.erase(FIcons.begin() + index);
}

void TSVGImageList2::Clear() {
  FCache.clear();
  FIcons.clear();
  // The list fills again from its source; it stays empty only when Rebuild stops early, for want
  // of a source or because the store is busy.
  Rebuild();
}

TIcon TSVGImageList2::MakeIcon(TSVGDocument& Doc) {
  const TDocumentOpacity opacity(Doc, FOpacity / 255.0f);
  // Renders from the document at the list's size, so an icon can be had even for an item not yet
  // in the cache.
  TAMGPBitmap bitmap(static_cast<unsigned>(FWidth), static_cast<unsigned>(FHeight));
  DrawSVGToImage(bitmap, &Doc);
  TIcon icon = bitmap.SaveToIcon();
  icon.Image = icon.Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return icon;
}

void TSVGImageList2::GetIcon(int Index, TIcon& Image) {
  TSVGDocument* doc = GetImages(Index);
  if (!doc) throw EListError::IndexOutOfBounds(Index);
  Image = MakeIcon(*doc);
}

void TSVGImageList2::PaintTo(HDC DC, int Index, double X, double Y, double Width, double Height) {
  // The cache, not the store, says what can be drawn: the store may have
  // grown since the last rebuild.
  if (!DC || Index < 0 || Index >= ImageCount() || !FCache[static_cast<std::size_t>(Index)]) return;
  TAMGPBitmap& bitmap = *FCache[static_cast<std::size_t>(Index)];
  const auto f = [](double v) { return static_cast<float>(v); };
  const TRectF dest{f(X), f(Y), f(X + Width), f(Y + Height)};
  // The source rectangle has the size asked for, not the bitmap's, so it maps one to one onto the
  // destination instead of stretching the picture.
  const TRectF source{0, 0, f(Width), f(Height)};
  TGPCanvas canvas(DC);
  canvas.SetCompositingQuality(gdip::CompositingQualityHighQuality);
  canvas.SetSmoothingMode(gdip::SmoothingModeAntiAlias);
  const float opacity = FOpacity / 255.0f;
  if (FGrayed)
    canvas.DrawImageGS(bitmap, dest, source, opacity);
  else
    canvas.DrawImage(bitmap, dest, source, opacity);
}

void TSVGImageList2::PaintTo(HDC DC, const QString& Name, double X, double Y, double Width, double Height) {
  // An unknown name gives -1, for which the other overload draws nothing.
  PaintTo(DC, IndexOf(Name), X, Y, Width, Height);
}

void TSVGImageList2::DoDraw(int Index, TCanvas& Canvas, int X, int Y, int, bool Enabled) {
  // A disabled item is drawn grey at half the opacity: 255 >> 1 is 127. PaintTo reads both fields,
  // so they are changed just for this call.
  const TRestore<std::uint8_t> opacity(FOpacity, Enabled ? FOpacity : static_cast<std::uint8_t>(FOpacity >> 1));
  const TRestore<bool> grayed(FGrayed, !Enabled);
  PaintTo(Canvas.Handle(), Index, X, Y, FWidth, FHeight);
}

QPixmap TSVGImageList2::DrawnPixmap(int Index, bool Enabled) {
  TDeviceContext dc(FWidth, FHeight);
  TCanvas canvas(&dc);
  // Reads the cached bitmap, so Rebuild must have filled this item's slot before it asks for the
  // pixmap.
  DoDraw(Index, canvas, 0, 0, 0, Enabled);
  return QPixmap::fromImage(dc.Snapshot());
}

QIcon TSVGImageList2::Icon(int Index) const {
  if (Index < 0 || Index >= static_cast<int>(FIcons.size())) return QIcon();
  return FIcons[static_cast<std::size_t>(Index)];
}

void TSVGImageList2::Rebuild() {
  // Stops before anything is cleared, so a busy store leaves the last pictures in use.
  if (FDestroying || !FSource || FSource->Busy()) return;
  FIcons.clear();
  FCache.clear();
  const int count = FSource->Count();
  FCache.resize(static_cast<std::size_t>(count));
  FIcons.resize(static_cast<std::size_t>(count));
  // The slots exist but stay null at zero size; PaintTo checks for that, and Icon returns null
  // icons.
  if (FWidth <= 0 || FHeight <= 0) return;
  for (int i = 0; i < count; ++i) {
    TSVGDocument& doc = FSource->Items().GetItem(i)->SVG();
    auto bitmap = std::make_unique<TAMGPBitmap>(static_cast<unsigned>(FWidth), static_cast<unsigned>(FHeight));
    {
      // The inner block ends the opacity change as soon as this document is rendered.
      const TDocumentOpacity opacity(doc, FOpacity / 255.0f);
      DrawSVGToImage(*bitmap, &doc);
    }
    FCache[static_cast<std::size_t>(i)] = std::move(bitmap);
  }
  // The icons are the list's own draws: enabled, and grey at half opacity.
  for (int i = 0; i < count; ++i) {
    QIcon icon;
    icon.addPixmap(DrawnPixmap(i, true), QIcon::Normal);
    icon.addPixmap(DrawnPixmap(i, false), QIcon::Disabled);
    FIcons[static_cast<std::size_t>(i)] = icon;
  }
}

void TSVGImageList2::Assign(const TPersistent* Source) {
  const auto* list = dynamic_cast<const TSVGImageList2*>(Source);
  if (!list) {
    TPersistent::Assign(Source);
    return;
  }
  // Emptied here because Rebuild may stop early, and the old pictures would then not match the new
  // size and opacity.
  FCache.clear();
  FIcons.clear();
  FOpacity = list->FOpacity;
  // The sizes are taken as they are: they are already in pixels.
  FWidth = list->FWidth;
  FHeight = list->FHeight;
  // A list without a store passes on its size and opacity only; this one keeps its own source.
  if (list->Source()) FSource = list->Source();
  Rebuild();
}

void TSVGImageList2::AssignTo(TPersistent* Dest) const {
  if (auto* list = dynamic_cast<TSVGImageList2*>(Dest)) {
    // Hands the work to the other list's Assign, so the copying rules stand in one place.
    list->Assign(this);
    return;
  }
  TPersistent::AssignTo(Dest);
}

}  // namespace mevane
