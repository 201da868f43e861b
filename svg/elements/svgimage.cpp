#include "svg/elements/svgimage.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <cmath>

#include "platform/core/rounding.h"
#include "platform/dc/vclimage.h"
#include "svg/elements/svgdocument.h"
#include "svg/shapes/svgcontrols.h"
#include "svg/values/svgxmlreaders.h"

namespace mevane {

namespace {

bool IsSVGFile(const QString& FileName) {
  return QFileInfo(FileName).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0;
}

// libgdiplus refuses a singular or non-finite world transform and would
// draw with the previous one instead.
bool Invertible(const TMatrix& M) {
  const double det = static_cast<double>(M.m11) * M.m22 - static_cast<double>(M.m12) * M.m21;
  return std::isfinite(det) && std::fabs(det) > 1e-12 && std::isfinite(M.m31) && std::isfinite(M.m32);
}

}  // namespace

TSVGImage::TSVGImage(ISVGOwner* aOwner) : TSVGCustomViewBox(aOwner) {
  FAspectRatio->SetSlice(false);
  FAspectRatio->SetAlign(saXMidYMid);
}

TSVGImage::~TSVGImage() = default;

std::unique_ptr<TSVGElement> TSVGImage::Create(ISVGOwner* aOwner) const { return std::make_unique<TSVGImage>(aOwner); }

void TSVGImage::SetReference(const QString& Value) {
  if (Value == FReference) return;
  FReference = Value;
  LoadImage();
  Changed();
}

void TSVGImage::ReadAttributes(const TXMLNode& Node) {
  TSVGCustomViewBox::ReadAttributes(Node);
  ReadAttribute(Node, QStringLiteral("href"), QString(), FReference, QStringLiteral("xlink"));
  if (FReference.isEmpty()) ReadAttribute(Node, QStringLiteral("href"), QString(), FReference);
  LoadImage();
}

QString TSVGImage::ResolveFileName() const {
  const QString reference = FReference.trimmed();
  // "#id" names an element, "data:" embedded data: neither is a file.
  if (reference.isEmpty() || reference.startsWith(u'#') ||
      reference.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
    return {};
  // An absolute name is the same file whatever the document was read from.
  if (QDir::isAbsolutePath(reference)) return QDir::cleanPath(reference);
  TSVGDocument* doc = RootDocumentOf(Owner());
  // A relative name needs the folder of a document file: one from a stream
  // or a text has none, and names no file that way.
  const QString folder = doc ? doc->BaseFolder() : QString();
  if (folder.isEmpty()) return {};
  return QFileInfo(QDir(folder), reference).absoluteFilePath();
}

void TSVGImage::LoadImage() {
  FBitmap.reset();
  const QString fileName = ResolveFileName();
  if (fileName.isEmpty()) return;
  TSVGDocument* doc = RootDocumentOf(Owner());
  if (doc && !doc->NoteLoadedImage()) return;
  try {
    // An SVG file is rendered at its viewBox size, or at this element's
    // when it has none: that size is part of what is shared.
    const bool svg = IsSVGFile(fileName);
    QString key = QFileInfo(fileName).canonicalFilePath();
    if (svg) key += QStringLiteral("|%1x%2").arg(FViewBox.Width()).arg(FViewBox.Height());
    if (doc) FBitmap = doc->SharedImage(key);
    if (FBitmap) return;
    const QByteArray data = ReadRegularFile(fileName, MaxImageFileSize);
    if (svg)
      FBitmap = LoadSVG(data, fileName);
    else
      FBitmap = LoadRaster(data);
    if (doc && FBitmap) doc->ShareImage(key, FBitmap);
  } catch (const ESVGLimitExceeded&) {
    // The caps of the whole load fail the load.
    throw;
  } catch (const std::exception&) {
    // An unreadable or undecodable file leaves the image without picture.
    FBitmap.reset();
  }
}

bool TSVGImage::PixelsAllowed(double Width, double Height) const {
  if (!(Width >= 1) || !(Height >= 1) || Width > MaxImageSide || Height > MaxImageSide ||
      Width * Height > static_cast<double>(MaxImagePixels))
    return false;
  TSVGDocument* doc = RootDocumentOf(Owner());
  return !doc || doc->ImagePixelsAllowed(static_cast<std::uint64_t>(Width * Height));
}

std::unique_ptr<TAMGPBitmap> TSVGImage::LoadRaster(const QByteArray& Data) const {
  QByteArray bytes = Data;
  QBuffer stream(&bytes);
  stream.open(QIODevice::ReadOnly);
  {
    // The header's pixel size, before anything is decoded: a small file
    // can declare a huge picture.
    QImageReader reader(&stream);
    const QSize size = reader.size();
    if (!size.isValid() || !PixelsAllowed(size.width(), size.height())) return nullptr;
  }
  stream.seek(0);
  auto bitmap = std::make_unique<TAMGPBitmap>();
  bitmap->LoadFromStream(stream);
  if (bitmap->Width() == 0 || bitmap->Height() == 0) return nullptr;
  return bitmap;
}

std::unique_ptr<TAMGPBitmap> TSVGImage::LoadSVG(const QByteArray& Data, const QString& FileName) {
  TSVGDocument* owner = RootDocumentOf(Owner());
  const QString canonical = QFileInfo(FileName).canonicalFilePath();
  if (owner && owner->IsLoadingImageFile(canonical)) return nullptr;
  TSVGDocument doc(nullptr);
  doc.SetLoadParent(owner, canonical);
  doc.LoadFromData(Data, QFileInfo(FileName).absolutePath());
  const TRectF box = doc.ViewBoxSpecified() ? doc.ViewBox() : FViewBox;
  const double w = std::trunc(box.Width());
  const double h = std::trunc(box.Height());
  if (!PixelsAllowed(w, h)) return nullptr;
  auto bitmap = std::make_unique<TAMGPBitmap>(static_cast<unsigned>(w), static_cast<unsigned>(h));
  TGPCanvas& canvas = ImageCanvas(*bitmap);
  canvas.Clear(0);
  canvas.SetSmoothingMode(2);
  const TRectF r{0, 0, box.Width(), box.Height()};
  const TMatrix m = doc.GetViewMatrix(doc.FitToRect(r), r);
  doc.Draw(m, canvas, r);
  return bitmap;
}

void TSVGImage::Draw(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) {
  // An image is drawn only where SVG would render it (display, visibility,
  // conditional attributes), like every other element.
  TSVGGraphicElement::Draw(aMatrix, Canvas, aRect);
}

bool TSVGImage::DrawShape(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) {
  (void)aRect;
  const TRectF box = BoundsRect();
  if (!FBitmap || !(box.Width() > 0) || !(box.Height() > 0)) return false;
  // The bitmap is stretched onto the parallelogram that the box becomes
  // under the element's drawing matrix (after the box's own corner); the
  // canvas's world transform applies on top, as to every image.
  const TMatrix m = MatrixMultiply(TranslationMatrix(X(), Y()), aMatrix);
  if (!Invertible(m) || !Invertible(MatrixMultiply(m, Canvas.Matrix()))) return false;
  const auto corner = [&m](float x, float y) { return VectorToPointF(TransformVector(m, MakeVector(x, y, 1))); };
  const TGPPoints points{corner(0, 0), corner(box.Width(), 0), corner(0, box.Height())};
  const float w = static_cast<float>(FBitmap->Width());
  const float h = static_cast<float>(FBitmap->Height());
  Canvas.DrawImage(*FBitmap, points, TRectF{0, 0, w, h}, GetAbsoluteOpacity() * Brush().Opacity());
  return true;
}

void TSVGImage::PlaceControl(TControl* Control, TMatrix& aMatrix, const TSVGControlElementEvent& Callback,
                             TRectF& aRect) {
  TSVGCustomViewBox::PlaceControl(Control, aMatrix, Callback, aRect);
  const TRectF box = BoundsRect();
  Control->setGeometry(ControlCoordinate(box.Left), ControlCoordinate(box.Top), ControlCoordinate(box.Width()),
                       ControlCoordinate(box.Height()));
}

void TSVGImage::AssignToControl(TControl* Dest) {
  if (auto* image = dynamic_cast<TImage*>(Dest); image && FBitmap) {
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    TAMGPImageCodecInfo png{};
    GetEncoderInfo(4, png);
    FBitmap->SaveToStream(stream, png.Clsid, nullptr);
    stream.seek(0);
    TPngImage picture;
    picture.LoadFromStream(stream);
    image->Picture().SetGraphic(&picture);
  }
  TSVGCustomViewBox::AssignToControl(Dest);
}

void TSVGImage::AssignProperties(const TPersistent* Source) {
  if (const auto* image = dynamic_cast<const TSVGImage*>(Source)) FReference = image->FReference;
  TSVGCustomViewBox::AssignProperties(Source);
}

}  // namespace mevane
