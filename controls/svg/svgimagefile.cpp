/*
 * Holds an SVG document as a picture that can be loaded, stored, drawn and turned into PNG. The
 * document and its size sit in a TSVGSharedImage that assigned pictures share, while each picture
 * owns the bitmap it renders into. Loading parses the text, takes the natural size and fills the
 * bitmap; Draw fills it again only when the target's pixel size differs. ReadData and WriteData
 * wrap the same source text in a length prefix. A static object at the end enters the format in
 * the picture registry.
 */
#include "controls/svg/svgimagefile.h"

#include <QBuffer>
#include <QtEndian>
#include <array>
#include <cmath>
#include <limits>

#include "graphics/canvas/gpcanvas.h"
#include "svg/elements/svgrender.h"
#include "svg/values/xmlnode.h"

namespace mevane {

namespace {

// A float size as a whole number of pixels: halves to even, non-finite
// values as 0, huge ones at the edge of the integer range.
int RoundedSize(float Value) {
  if (!std::isfinite(Value)) return 0;
  const double r = std::nearbyint(static_cast<double>(Value));
  // The clamp is done in double, which holds both integer limits exactly, because converting an
  // out-of-range value to int is undefined.
  return static_cast<int>(std::clamp(r, static_cast<double>(std::numeric_limits<int>::min()),
                                     static_cast<double>(std::numeric_limits<int>::max())));
}

void ReadExactly(QIODevice& Stream, char* Data, qint64 Size) {
  if (Stream.read(Data, Size) != Size) throw EReadError("Stream read error");
}

// Bitmap encoded as PNG and read back into Png.
void LoadAsPng(TAMGPBitmap& Bitmap, TPngImage& Png) {
  TAMGPImageCodecInfo encoder{};
  GetEncoderInfo(4, encoder);
  QBuffer stream;
  stream.open(QIODevice::ReadWrite);
  Bitmap.SaveToStream(stream, encoder.Clsid, nullptr);
  // Saving leaves the position at the end of the data, so the reader has to start again from the
  // beginning.
  stream.seek(0);
  Png.LoadFromStream(stream);
}

}  // namespace

// FImage stays null until something is assigned, loaded, cleared or sized, so the methods that
// read it test it first.
TSVGImageFile::TSVGImageFile() : FBitmap(std::make_unique<TAMGPBitmap>()) {}

TSVGImageFile::~TSVGImageFile() = default;

// Starts a fresh shared image instead of emptying the old one, so pictures that share the old
// document keep it.
void TSVGImageFile::NewImage() { FImage = std::make_shared<TSVGSharedImage>(); }

int TSVGImageFile::BufferSide(double Value) {
  if (!std::isfinite(Value) || Value <= 0) return 0;
  // Capped before the conversion to int. A side of 0.4 rounds to 0 and counts as nothing to
  // render; 10000 becomes 8192.
  return static_cast<int>(std::min(std::nearbyint(Value), static_cast<double>(MaxSVGBufferSide)));
}

// It is const because the buffer is only a cache of the document. It renders without comparing
// sizes, so a caller that wants to reuse the buffer, as Draw does, makes that check itself.
void TSVGImageFile::RenderBuffer(double W, double H) const {
  TSVGDocument* doc = Document();
  const int w = BufferSide(W);
  const int h = BufferSide(H);
  if (!doc || w == 0 || h == 0) {
    FBitmap->SetSize(0, 0);
    FBufferWidth = FBufferHeight = 0;
    return;
  }
  FBitmap->SetSize(static_cast<unsigned>(w), static_cast<unsigned>(h));
  FBufferWidth = w;
  FBufferHeight = h;
  DrawSVGToImage(*FBitmap, doc);
}

void TSVGImageFile::Assign(const TGraphic* Source) {
  if (!Source) {
    NewImage();
    Changed();
    return;
  }
  if (const auto* svg = dynamic_cast<const TSVGImageFile*>(Source)) {
    // Only the pointer is taken, so both pictures now read one document and one size, and a later
    // SetSize on either shows in both.
    if (svg != this) FImage = svg->FImage;
    Changed();
    return;
  }
  TGraphic::Assign(Source);
}

void TSVGImageFile::AssignTo(TGraphic* Dest) const {
  if (auto* png = dynamic_cast<TPngImage*>(Dest)) {
    // Leaves the buffer at the natural size, so the next Draw at another size renders again.
    RenderBuffer(FImage ? FImage->FWidth : 0, FImage ? FImage->FHeight : 0);
    LoadAsPng(*FBitmap, *png);
    return;
  }
  TGraphic::AssignTo(Dest);
}

void TSVGImageFile::AssignTo(TImage& Dest) const {
  TPngImage png;
  LoadAsPng(*FBitmap, png);
  Dest.Picture().SetGraphic(&png);
}

void TSVGImageFile::Draw(TCanvas& ACanvas, const TRect& Rect) {
  if (!Document() || !ACanvas.Handle()) return;
  const TRectF r{static_cast<float>(Rect.Left), static_cast<float>(Rect.Top), static_cast<float>(Rect.Right),
                 static_cast<float>(Rect.Bottom)};
  const int w = BufferSide(r.Width());
  const int h = BufferSide(r.Height());
  if (w == 0 || h == 0) return;
  // The sides are compared after rounding and capping, as RenderBuffer records them. A target
  // 20000 wide therefore matches its 8192 wide buffer on the next draw, and DrawBitmapInRect fits
  // that bitmap to the full rectangle.
  if (w != FBufferWidth || h != FBufferHeight) RenderBuffer(r.Width(), r.Height());
  TGPCanvas canvas(ACanvas);
  DrawBitmapInRect(canvas, *FBitmap, r, 1, idmFit);
}

int TSVGImageFile::GetWidth() const {
  if (!FImage) return 0;
  // A size given before a document exists is kept apart from the document's own, and which of the
  // two is reported depends on FSVG alone.
  return RoundedSize(FImage->FSVG ? FImage->FWidth : FImage->FTempWidth);
}

int TSVGImageFile::GetHeight() const {
  if (!FImage) return 0;
  return RoundedSize(FImage->FSVG ? FImage->FHeight : FImage->FTempHeight);
}

void TSVGImageFile::DoSetWidth(int Value) {
  if (!FImage) NewImage();
  (FImage->FSVG ? FImage->FWidth : FImage->FTempWidth) = static_cast<float>(Value);
}

void TSVGImageFile::DoSetHeight(int Value) {
  if (!FImage) NewImage();
  (FImage->FSVG ? FImage->FHeight : FImage->FTempHeight) = static_cast<float>(Value);
}

void TSVGImageFile::SetSize(int AWidth, int AHeight) {
  DoSetWidth(AWidth);
  DoSetHeight(AHeight);
}

void TSVGImageFile::LoadFromStream(QIODevice& Stream) {
  NewImage();
  FImage->FSVG = std::make_unique<TSVGDocument>(nullptr);
  TSVGDocument& doc = *FImage->FSVG;
  doc.LoadFromStream(Stream);
  // The view box wins over the width and height attributes: a 24 x 24 view box on a document 100
  // wide gives a natural width of 24.
  if (doc.ViewBoxSpecified()) {
    FImage->FWidth = doc.ViewBox().Width();
    FImage->FHeight = doc.ViewBox().Height();
  } else {
    FImage->FWidth = doc.Width();
    FImage->FHeight = doc.Height();
  }
  // Needed even when the size is unchanged: Draw compares sizes only and would go on showing the
  // previous document's pixels.
  RenderBuffer(FImage->FWidth, FImage->FHeight);
  Changed();
}

void TSVGImageFile::SaveToStream(QIODevice& Stream) const {
  if (TSVGDocument* doc = Document()) {
    const QByteArray& text = doc->Source.data();
    if (Stream.write(text) != text.size()) throw EReadError("Stream write error");
  }
}

void TSVGImageFile::ReadData(QIODevice& Stream) {
  std::array<char, 4> field{};
  const qint64 got = Stream.read(field.data(), 4);
  // No bytes at all, like a size of 0, is a picture without a document.
  if (got == 0) {
    Clear();
    return;
  }
  // One to three bytes are a broken prefix, and so is a failed read, which returns -1.
  if (got != 4) throw EReadError("Stream read error");
  const std::int32_t size = qFromLittleEndian<std::int32_t>(field.data());
  if (size == 0) {
    Clear();
    return;
  }
  // The size is checked against what the stream holds before anything is
  // allocated for it.
  const qint64 left = Stream.isSequential() ? Stream.bytesAvailable() : Stream.size() - Stream.pos();
  if (size < 0 || size > left || size > TXMLDocument::MaxDocumentSize) throw EReadError("Stream read error");
  QByteArray text(size, Qt::Uninitialized);
  ReadExactly(Stream, text.data(), size);
  // The parser gets a buffer of exactly this picture's bytes, so it can't run on into whatever
  // follows them in the stream.
  QBuffer memory(&text);
  memory.open(QIODevice::ReadOnly);
  LoadFromStream(memory);
}

void TSVGImageFile::WriteData(QIODevice& Stream) const {
  const TSVGDocument* doc = Document();
  const QByteArray text = doc ? doc->Source.data() : QByteArray();
  std::array<char, 4> field{};
  // The prefix is written even for an empty text, as four zero bytes, which ReadData turns back
  // into a picture without a document.
  qToLittleEndian<std::int32_t>(static_cast<std::int32_t>(text.size()), field.data());
  if (Stream.write(field.data(), 4) != 4 || Stream.write(text) != text.size())
    throw EReadError("Stream write error");
}

void TSVGImageFile::Clear() {
  NewImage();
  Changed();
}

void TSVGImageFile::LoadFromClipboardFormat() {
  throw EInvalidGraphicOperation("Unsupported operation for SVG");
}

void TSVGImageFile::SaveToClipboardFormat() const {
  throw EInvalidGraphicOperation("Unsupported operation for SVG");
}

void RegisterSVGImageFileFormat() {
  TPicture::RegisterFileFormat(QStringLiteral("svg"), QStringLiteral("Scalable Vector Graphics File"),
                               QStringLiteral("TSVGImageFile"), [] { return std::make_unique<TSVGImageFile>(); });
}

// The name must equal the class name given at registration, or the entry would not be found.
void UnregisterSVGImageFileFormat() { TPicture::UnregisterGraphicClass(QStringLiteral("TSVGImageFile")); }

namespace {

// Enters the format whenever this unit is part of the program.
const struct TSVGImageFileRegistration {
  // Runs during static initialisation, normally before main, so the registry has to be usable that
  // early.
  TSVGImageFileRegistration() { RegisterSVGImageFileFormat(); }
  ~TSVGImageFileRegistration() { UnregisterSVGImageFileFormat(); }
} Registration;

}  // namespace

}  // namespace mevane
