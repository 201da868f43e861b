/*
 * Wraps native GDI+ images and bitmaps: loading, saving, copying, pixel access and drawing. An
 * object owns one native handle, and loads, copies and resizes replace it through FreeHandle,
 * which also drops the canvas, the kept stream bytes and a bitmap's lock. Streams go through
 * callbacks that find their buffer in a thread-local pointer, set only for the length of one
 * library call. Bulk access to a bitmap's pixels pairs LockBits with UnlockBits; DrawPremultiplied
 * builds on them to draw on a second image over the same memory, then turns the pixels back to
 * straight alpha.
 */
#include "graphics/gdiplus/gpimage.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/core/rounding.h"

namespace mevane {

// These name file formats and are matched against a codec's FormatID. Saving takes the codec's
// Clsid instead, which has to be looked up in the encoder list. The five differ only in the low
// byte of the first field.
const TGUID ImageFormatBMP = {0xB96B3CAB, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const TGUID ImageFormatJPEG = {0xB96B3CAE, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const TGUID ImageFormatGIF = {0xB96B3CB0, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const TGUID ImageFormatTIFF = {0xB96B3CB1, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const TGUID ImageFormatPNG = {0xB96B3CAF, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

namespace {

// ---- the delegate stream of the current load or save ------------------------
// The library's stream callbacks carry no context, so the buffer of the one
// call in progress on this thread is found here.

struct TDelegateStream {
  // A load sets In and a save sets Out; one of them must be set, as Size falls back on Out without
  // a check. Pos is the single position shared by reading, writing and seeking.
  const QByteArray* In = nullptr;
  QByteArray* Out = nullptr;
  long Pos = 0;
  long Size() const { return In ? static_cast<long>(In->size()) : static_cast<long>(Out->size()); }
};
thread_local TDelegateStream* currentStream = nullptr;

// Makes a stream the current one for a block. The earlier pointer is put back on the way out, also
// when CheckGPStatus throws, so no callback is left with a pointer to a dead local and nested
// calls on one thread work.
class TDelegateScope {
 public:
  explicit TDelegateScope(TDelegateStream& s) : saved_(currentStream) { currentStream = &s; }
  ~TDelegateScope() { currentStream = saved_; }

 private:
  TDelegateStream* saved_;
};

// Copies from the current position without moving it, so the bytes looked at here are read again
// by the decoder. Near the end it returns fewer bytes than asked for.
int StreamGetHeader(std::uint8_t* buffer, int size) {
  TDelegateStream* s = currentStream;
  if (!s || !s->In || size <= 0) return 0;
  const long n = std::min<long>(size, s->Size() - s->Pos);
  if (n <= 0) return 0;
  std::memcpy(buffer, s->In->constData() + s->Pos, static_cast<std::size_t>(n));
  return static_cast<int>(n);
}

// Returns the count really copied: with 10 bytes in the buffer and Pos at 8, a request for 4 gives
// 2 and moves Pos to 10, and the next one gives 0. With peek set, Pos stays. During a save there
// is no In, so it returns 0.
int StreamGetBytes(std::uint8_t* buffer, int size, GpBOOL peek) {
  TDelegateStream* s = currentStream;
  if (!s || !s->In || size <= 0) return 0;
  const long n = std::min<long>(size, s->Size() - s->Pos);
  if (n <= 0) return 0;
  std::memcpy(buffer, s->In->constData() + s->Pos, static_cast<std::size_t>(n));
  if (!peek) s->Pos += n;
  return static_cast<int>(n);
}

// The whence values follow the C library: 0 from the start, 1 from the current position, 2 from
// the end. A target before the start becomes 0. Returns the new position, or -1 when no stream is
// current.
long StreamSeek(int offset, int whence) {
  TDelegateStream* s = currentStream;
  if (!s) return -1;
  long base = 0;
  if (whence == 1) base = s->Pos;
  if (whence == 2) base = s->Size();
  long target = std::max<long>(base + offset, 0);
  // A reader cannot go past the end; a writer may (the gap is zero-filled).
  if (s->In) target = std::min(target, s->Size());
  s->Pos = target;
  return s->Pos;
}

// Writes at Pos, so after a seek back the bytes already there are overwritten, and the buffer
// grows only when the write ends past it: with 100 bytes and Pos at 90, writing 20 makes it 110.
int StreamPutBytes(std::uint8_t* buffer, int size) {
  TDelegateStream* s = currentStream;
  if (!s || !s->Out || size <= 0) return 0;
  const long end = s->Pos + size;
  if (end > s->Out->size()) s->Out->resize(end);
  std::memcpy(s->Out->data() + s->Pos, buffer, static_cast<std::size_t>(size));
  s->Pos = end;
  return size;
}

// The buffer is a local of the load or save in progress, so there is nothing to close, but the
// library call takes a callback for it.
void StreamClose() {}

long StreamSize() { return currentStream ? currentStream->Size() : 0; }

// ---- codec lists ---------------------------------------------------------------

struct TCodecList {
  std::vector<std::uint8_t> Buffer;  // the records' texts and signatures point in here
  TAMGPImageCodecInfos Codecs;
};

// Asks for the sizes first and then for the records. The byte size covers more than the records,
// since their texts lie in the same block; a size too small for count records leaves the list
// empty. Codecs holds copies whose pointers still lead into Buffer, so Buffer must not be changed
// or freed while Codecs is in use.
void FillCodecs(TCodecList& list, GpStatus (*sizeOf)(unsigned*, unsigned*),
                GpStatus (*get)(unsigned, unsigned, GpImageCodecInfo*)) {
  unsigned count = 0, size = 0;
  CheckGPStatus(sizeOf(&count, &size));
  if (count == 0 || size < count * sizeof(GpImageCodecInfo)) return;
  list.Buffer.assign(size, 0);
  CheckGPStatus(get(count, size, reinterpret_cast<GpImageCodecInfo*>(list.Buffer.data())));
  const auto* records = reinterpret_cast<const GpImageCodecInfo*>(list.Buffer.data());
  list.Codecs.assign(records, records + count);
}

TCodecList& Encoders() {
  static TCodecList list;
  // Filled on first use and kept for the life of the process. A list that came back empty is asked
  // for again on the next call.
  if (list.Codecs.empty()) FillCodecs(list, GdipGetImageEncodersSize, GdipGetImageEncoders);
  return list;
}

TCodecList& Decoders() {
  static TCodecList list;
  if (list.Codecs.empty()) FillCodecs(list, GdipGetImageDecodersSize, GdipGetImageDecoders);
  return list;
}

QString Text16(const GpWCHAR* text) {
  if (!text) return {};
  return QString::fromUtf16(text);
}

// ---- premultiplied drawing ---------------------------------------------------------

// 2^32 / a rounded up (0 for a = 0): multiplying a numerator below 2^16 by
// it and keeping the high half divides by a exactly.
constexpr std::array<std::uint64_t, 256> Reciprocals() {
  std::array<std::uint64_t, 256> r{};
  // Adding a - 1 before dividing rounds up. For a = 3 this gives 1431655766, for a = 128 exactly
  // 2^25. Rounding down instead would make exact multiples come out one too small.
  for (std::uint64_t a = 1; a < 256; ++a) r[a] = ((std::uint64_t{1} << 32) + a - 1) / a;
  return r;
}
constexpr std::array<std::uint64_t, 256> reciprocals = Reciprocals();

// A premultiplied pixel as a straight-alpha one: each channel C * 255 / A
// rounded to nearest, at most 255. Alpha 0 and 255 keep the pixel as it is.
inline void Unpremultiply(std::uint32_t& Pixel) {
  const std::uint32_t a = Pixel >> 24;
  if (a == 0 || a == 255) return;
  const std::uint64_t reciprocal = reciprocals[a];
  // The largest numerator is 255 * 255 + 127 = 65152, within the 2^16 the table allows. Adding a /
  // 2 does the rounding: c = 64 with a = 128 gives 16384 / 128 = 128. A channel above its alpha,
  // which is no valid premultiplied value, would pass 255 (c = 200 gives 398) and is cut so that
  // it cannot spill into the next channel.
  const auto channel = [&](int shift) {
    const std::uint64_t c = (Pixel >> shift) & 0xFF;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(((c * 255 + a / 2) * reciprocal) >> 32, 255)) << shift;
  };
  Pixel = (a << 24) | channel(16) | channel(8) | channel(0);
}

// Width premultiplied pixels turned into straight-alpha ones in place. Most
// pixels of a picture are transparent or opaque: runs of sixteen of those
// are found two pixels at a time, each alpha byte having every bit equal to
// the one below it, and left alone. The test runs in general-purpose
// registers: legacy vector instructions slow down where earlier code has
// left the vector registers' upper halves in use, as libraries in this
// process do.
void UnpremultiplyRow(std::uint32_t* Row, std::size_t Width) {
  constexpr std::size_t run = 16;
  // Selects the upper seven bits of both alpha bytes. The lowest alpha bit is left out because
  // after the shift it is compared with a bit of the red channel, or with nothing of its own
  // pixel.
  constexpr std::uint64_t alphaBits = 0xFE000000FE000000;
  // The end of the last full run: a width of 37 gives 32 pixels in runs and 5 handled singly at
  // the end.
  std::uint32_t* const runsEnd = Row + Width / run * run;
  for (std::uint32_t* p = Row; p != runsEnd; p += run) {
    std::uint64_t steps = 0;
    for (std::size_t i = 0; i < run; i += 2) {
      std::uint64_t twoPixels;
      // Copied rather than read through a cast pointer, which would break the aliasing rules and
      // could be misaligned.
      std::memcpy(&twoPixels, p + i, sizeof twoPixels);
      // A bit of the result is set where a bit differs from the one below it. Alpha 0xFF or 0x00
      // leaves nothing under the mask, while 0x80 leaves its top bit. The results of the run are
      // gathered, so one test covers all sixteen pixels.
      steps |= twoPixels ^ (twoPixels << 1);
    }
    if ((steps & alphaBits) == 0) continue;
    // One partly transparent pixel sends the whole run here; Unpremultiply itself skips the
    // transparent and opaque ones among them.
    for (std::size_t i = 0; i < run; ++i) Unpremultiply(p[i]);
  }
  for (std::uint32_t* p = runsEnd; p != Row + Width; ++p) Unpremultiply(*p);
}

}  // namespace

const TAMGPImageCodecInfos& GetImageEncoders() { return Encoders().Codecs; }
const TAMGPImageCodecInfos& GetImageDecoders() { return Decoders().Codecs; }

// Format is an index into the table below, whose order is therefore part of the contract. An index
// out of range and a format with no encoder give the same exception. The texts in Info still point
// into the encoder list's buffer.
void GetEncoderInfo(int Format, TAMGPImageCodecInfo& Info) {
  static const TGUID* const formats[] = {&ImageFormatBMP, &ImageFormatJPEG, &ImageFormatGIF, &ImageFormatTIFF,
                                         &ImageFormatPNG};
  if (Format < 0 || Format > 4) throw EGDIPException(std::string("Invalid codec specified"));
  const TAMGPImageCodecInfos& encoders = GetImageEncoders();
  const int index = TAMGPImage::IndexOfCodec(encoders, *formats[Format]);
  if (index < 0) throw EGDIPException(std::string("Invalid codec specified"));
  Info = encoders[static_cast<std::size_t>(index)];
}

// ---- TAMGPImage -----------------------------------------------------------------

TAMGPImage::TAMGPImage() : TAMGPImage(false) {}

TAMGPImage::TAMGPImage(bool useEmbeddedColorManagement)
    : TAMGPGraphicsObject(nullptr), FEmbeddedColorManagement(useEmbeddedColorManagement) {}

// The delegated constructor has finished by the time the load runs, so if the load throws, the
// destructor still runs and frees what was taken.
TAMGPImage::TAMGPImage(const QString& Filename, bool useEmbeddedColorManagement)
    : TAMGPImage(useEmbeddedColorManagement) {
  TAMGPImage::LoadFromFile(Filename);
}

TAMGPImage::TAMGPImage(QIODevice& Stream, bool useEmbeddedColorManagement) : TAMGPImage(useEmbeddedColorManagement) {
  TAMGPImage::LoadFromStream(Stream);
}

TAMGPImage::~TAMGPImage() { TAMGPImage::FreeHandle(); }

void TAMGPImage::FreeHandle() {
  // The canvas draws on the native image: it goes first.
  FCanvas.reset();
  if (FHandle) {
    GdipDisposeImage(static_cast<GpImage*>(FHandle));
    FHandle = nullptr;
  }
  // Cleared only after the image is disposed of, because DecodeStream keeps these bytes for an
  // image that may still be alive until then.
  FStreamData.clear();
  TAMGPGraphicsObject::FreeHandle();
}

// Takes ownership of Native and releases what was held before. Null is allowed and leaves the
// object without an image. FStreamData is cleared on the way, so bytes that belong to the new
// image must be put back afterwards.
void TAMGPImage::SetNative(GpImage* Native) {
  FreeHandle();
  FHandle = Native;
}

HRESULT TAMGPImage::QueryInterface(const TGUID& IID, void** Obj) {
  // Without a place for the result nobody would release the reference.
  if (IID == IID_IAMGPImage && Obj) {
    _AddRef();
    *Obj = this;
    return S_OK;
  }
  return TAMGPGraphicsObject::QueryInterface(IID, Obj);
}

void TAMGPImage::LoadFromFile(const QString& Filename) {
  // The old image goes first, so a failed load leaves the object empty rather than with its former
  // picture.
  FreeHandle();
  GpImage* image = nullptr;
  if (FEmbeddedColorManagement)
    CheckGPStatus(GdipLoadImageFromFileICM(GPText(Filename), &image));
  else
    CheckGPStatus(GdipLoadImageFromFile(GPText(Filename), &image));
  // CheckGPStatus lets some statuses pass, so a call that got through it may still have made no
  // image.
  if (!image) throw EGDIPException(static_cast<int>(UnknownImageFormat));
  FHandle = image;
}

// Reads the rest of the device into memory and decodes from there. The image returned is not yet
// owned by this object: the caller must pass it to SetNative. The bytes are already in FStreamData
// by then.
GpImage* TAMGPImage::DecodeStream(QIODevice& Stream) {
  QByteArray data = Stream.readAll();
  TDelegateStream s;
  s.In = &data;
  GpImage* image = nullptr;
  {
    TDelegateScope scope(s);
    CheckGPStatus(GdipLoadImageFromDelegate_linux(StreamGetHeader, StreamGetBytes, StreamPutBytes, StreamSeek,
                                                  StreamClose, StreamSize, &image));
  }
  if (!image) throw EGDIPException(static_cast<int>(UnknownImageFormat));
  // Kept with the image for as long as it lives.
  FStreamData = std::move(data);
  return image;
}

void TAMGPImage::LoadFromStream(QIODevice& Stream) {
  FreeHandle();
  GpImage* image = DecodeStream(Stream);
  // SetNative frees the old handle and with it clears FStreamData, which already holds the new
  // image's bytes; they are set aside and put back after it.
  QByteArray keep = std::move(FStreamData);
  SetNative(image);
  FStreamData = std::move(keep);
}

void TAMGPImage::SaveToFile(const QString& Filename, const TGUID& Clsid, const TGPEncoderParameters* Params) {
  CheckGPStatus(GdipSaveImageToFile(NativeImage(), GPText(Filename), &Clsid, Params));
}

// The image is encoded in memory and then written in one go, so a failure in the encoder leaves
// the device untouched. A short write counts as an error.
void TAMGPImage::SaveToStream(QIODevice& Stream, const TGUID& Clsid, const TGPEncoderParameters* Params) {
  QByteArray data;
  TDelegateStream s;
  s.Out = &data;
  {
    TDelegateScope scope(s);
    CheckGPStatus(GdipSaveImageToDelegate_linux(NativeImage(), StreamGetBytes, StreamPutBytes, StreamSeek, StreamClose,
                                                StreamSize, &Clsid, Params));
  }
  if (Stream.write(data) != data.size()) throw EGDIPException(std::string("Cannot write the image to the stream"));
}

// Picks the encoder by the text after the last dot: "photo.jpeg" is looked up as "*.jpeg" and
// matches the entry "*.JPEG". The first encoder that lists it is used, with no parameters. A name
// without a suffix, or with one no encoder lists, throws.
void TAMGPImage::SaveToFile(const QString& Filename) {
  const QString suffix = QFileInfo(Filename).suffix();
  const QString ext = suffix.isEmpty() ? QString() : "." + suffix;
  if (!ext.isEmpty()) {
    // Whole entries of the encoder's list ("*.JPG;*.JPEG;..."), in any case.
    for (const TAMGPImageCodecInfo& codec : GetImageEncoders()) {
      const QStringList patterns = Text16(codec.FilenameExtension).split(u';');
      for (const QString& pattern : patterns) {
        if (pattern.trimmed().compare("*" + ext, Qt::CaseInsensitive) == 0) {
          SaveToFile(Filename, codec.Clsid, nullptr);
          return;
        }
      }
    }
  }
  throw EGDIPException(FormatMessage("No codec found for file ext \"%s\"", ext.toUtf8().constData()));
}

void TAMGPImage::Assign(const TAMGPGraphicsObject& Source) {
  if (&Source == this) return;
  const auto* src = dynamic_cast<const TAMGPImage*>(&Source);
  if (!src) AssignError(Source);
  // NativeImage is not a const method; the source is only read here.
  auto* source = const_cast<TAMGPImage*>(src);
  GpImage* clone = nullptr;
  // The clone is made before this object gives anything up, so a failed clone leaves it as it was.
  // A source without an image makes this one empty too.
  if (source->NativeImage()) CheckGPStatus(GdipCloneImage(source->NativeImage(), &clone));
  FEmbeddedColorManagement = src->FEmbeddedColorManagement;
  SetNative(clone);
}

namespace {
// Packs a picture as PNG in memory, which keeps its alpha, so that it can take the same way in as
// any stream. A null picture cannot be saved and throws.
QByteArray PngOf(const QImage& Picture) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!Picture.save(&buffer, "PNG")) throw EGDIPException(std::string("Cannot convert the picture"));
  return png;
}
}  // namespace

void TAMGPImage::Assign(const TBitmap& Source) {
  QByteArray png = PngOf(Source.Image);
  QBuffer buffer(&png);
  buffer.open(QIODevice::ReadOnly);
  LoadFromStream(buffer);
}

void TAMGPImage::Assign(const TIcon& Source) {
  QByteArray png = PngOf(Source.Image);
  QBuffer buffer(&png);
  buffer.open(QIODevice::ReadOnly);
  LoadFromStream(buffer);
}

// A null reference is ignored and leaves the current image in place.
void TAMGPImage::Assign(const IAMGPImage& Source) {
  if (!Source) return;
  const IAMGPImage hold = Source;  // the reference is held for the duration
  Assign(static_cast<const TAMGPGraphicsObject&>(*hold));
}

// The copy is a plain TAMGPImage, also when this object is of a derived class.
std::unique_ptr<TAMGPImage> TAMGPImage::Clone() const {
  auto copy = std::make_unique<TAMGPImage>();
  copy->Assign(*this);
  return copy;
}

IAMGPImage TAMGPImage::CloneI() const { return IAMGPImage(Clone()); }

std::unique_ptr<TAMGPImage> TAMGPImage::GetThumbnail(unsigned Width, unsigned Height, GpImageAbort AbortFunction,
                                                     void* AbortData) {
  auto thumb = std::make_unique<TAMGPImage>();
  GpImage* native = nullptr;
  CheckGPStatus(GdipGetImageThumbnail(NativeImage(), Width, Height, &native, AbortFunction, AbortData));
  thumb->SetNative(native);
  return thumb;
}

IAMGPImage TAMGPImage::GetThumbnailI(unsigned Width, unsigned Height) {
  return IAMGPImage(GetThumbnail(Width, Height));
}

IAMGPImage TAMGPImage::GetThumbnailAbort(unsigned Width, unsigned Height, GpImageAbort AbortFunction, void* AbortData) {
  return IAMGPImage(GetThumbnail(Width, Height, AbortFunction, AbortData));
}

void TAMGPImage::RotateFlip(int aRotateFlipType) { CheckGPStatus(GdipImageRotateFlip(NativeImage(), aRotateFlipType)); }

// An image already loaded stays as it is; the flag decides which library call the next load from a
// file makes.
void TAMGPImage::SetEmbeddedColorManagement(bool Value) {
  if (Value == FEmbeddedColorManagement) return;
  FEmbeddedColorManagement = Value;
  DoChange();
}

unsigned TAMGPImage::GetWidth() {
  // Starts at 0 so that a call which passes the check without filling it does not return garbage;
  // the getters below do the same.
  unsigned v = 0;
  CheckGPStatus(GdipGetImageWidth(NativeImage(), &v));
  return v;
}

unsigned TAMGPImage::GetHeight() {
  unsigned v = 0;
  CheckGPStatus(GdipGetImageHeight(NativeImage(), &v));
  return v;
}

TGPImageType TAMGPImage::ImageType() {
  int v = itUnknown;
  CheckGPStatus(GdipGetImageType(NativeImage(), &v));
  return static_cast<TGPImageType>(v);
}

TGPImageFlags TAMGPImage::Flags() {
  unsigned v = 0;
  CheckGPStatus(GdipGetImageFlags(NativeImage(), &v));
  return MaskToSet<TGPImageFlag, 32>(v, 18);
}

float TAMGPImage::HorizontalResolution() {
  float v = 0;
  CheckGPStatus(GdipGetImageHorizontalResolution(NativeImage(), &v));
  return v;
}

float TAMGPImage::VerticalResolution() {
  float v = 0;
  CheckGPStatus(GdipGetImageVerticalResolution(NativeImage(), &v));
  return v;
}

TGUID TAMGPImage::RawFormat() {
  TGUID v{};
  CheckGPStatus(GdipGetImageRawFormat(NativeImage(), &v));
  return v;
}

TAMGPPixelFormatRec TAMGPImage::PixelFormat() {
  TAMGPPixelFormatRec v;
  CheckGPStatus(GdipGetImagePixelFormat(NativeImage(), &v.PixelFormat));
  return v;
}

TGPPixelFormatFlags TAMGPImage::PixelFormatFlags() { return mevane::PixelFormatFlags(PixelFormat()); }

int TAMGPImage::BitsPerPixel() { return PixelFormatBitsPerPixel(PixelFormat()); }

TRect TAMGPImage::GetBounds() {
  GpRectF r{0, 0, 0, 0};
  GpUnit unit = 0;
  CheckGPStatus(GdipGetImageBounds(NativeImage(), &r, &unit));
  // The edges are cut toward zero, not the size: X 0.6 with width 10.6 gives left 0 and right 11.
  // The unit the library reports is not used.
  return {Trunc<int>(r.X), Trunc<int>(r.Y), Trunc<int>(r.X + r.Width), Trunc<int>(r.Y + r.Height)};
}

// Compares the format, not the Clsid, and returns the first match or -1.
int TAMGPImage::IndexOfCodec(const TAMGPImageCodecInfos& Codecs, const TGUID& aCodec) {
  for (std::size_t i = 0; i < Codecs.size(); ++i)
    if (Codecs[i].FormatID == aCodec) return static_cast<int>(i);
  return -1;
}

// ---- TAMGPPremultipliedBitmap ----------------------------------------------------

TAMGPPremultipliedBitmap::TAMGPPremultipliedBitmap(unsigned aWidth, unsigned aHeight, std::uint8_t* Pixels,
                                                   int Stride) {
  // Checked before the sizes are narrowed to int. With Pixels given, the bitmap is laid over the
  // caller's memory, which must outlive it; with null the library allocates its own and the stride
  // is passed as 0.
  TAMGPBitmap::CheckSize(aWidth, aHeight);
  GpBitmap* native = nullptr;
  CheckGPStatus(GdipCreateBitmapFromScan0(static_cast<int>(aWidth), static_cast<int>(aHeight), Pixels ? Stride : 0,
                                          PixelFormat32bppPARGB, Pixels, &native));
  SetNative(native);
}

// Returns the rows packed without gaps, pixel (x, y) at index y * w + x. The rows are copied one
// by one because the locked memory steps by its own Stride.
std::vector<std::uint32_t> TAMGPPremultipliedBitmap::PremultipliedPixels() {
  const unsigned w = GetWidth(), h = GetHeight();
  auto* bitmap = reinterpret_cast<GpBitmap*>(NativeImage());
  const GpRect whole{0, 0, static_cast<int>(w), static_cast<int>(h)};
  TAMGPBitmapData data{};
  CheckGPStatus(
      GdipBitmapLockBits(bitmap, &whole, SetToMask(TGPImageLockFlags{ilfRead}), PixelFormat32bppPARGB, &data));
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
  for (unsigned y = 0; y < h; ++y)
    std::memcpy(&pixels[static_cast<std::size_t>(y) * w],
                static_cast<const std::uint8_t*>(data.Scan0) + static_cast<std::ptrdiff_t>(y) * data.Stride,
                static_cast<std::size_t>(w) * 4);
  CheckGPStatus(GdipBitmapUnlockBits(bitmap, &data));
  return pixels;
}

// ---- TAMGPBitmap ----------------------------------------------------------------

TAMGPBitmap::TAMGPBitmap() { SetSize(0, 0); }

TAMGPBitmap::TAMGPBitmap(unsigned aWidth, unsigned aHeight) { SetSize(aWidth, aHeight); }

TAMGPBitmap::TAMGPBitmap(const QString& Filename, bool useEmbeddedColorManagement)
    : TAMGPImage(useEmbeddedColorManagement) {
  TAMGPBitmap::LoadFromFile(Filename);
}

TAMGPBitmap::TAMGPBitmap(QIODevice& Stream, bool useEmbeddedColorManagement) : TAMGPImage(useEmbeddedColorManagement) {
  TAMGPBitmap::LoadFromStream(Stream);
}

// A zero in either size gives a 1 by 1 bitmap: 0 by 50 does not become 1 by 50. The check comes
// before FreeHandle, so a refused size leaves the old bitmap in place. The old pixels are not
// carried over, which also holds for SetWidth and SetHeight.
void TAMGPBitmap::SetSize(unsigned aWidth, unsigned aHeight) {
  if (aWidth == 0 || aHeight == 0) aWidth = aHeight = 1;
  // Sizes reach here from documents.
  CheckSize(aWidth, aHeight);
  FreeHandle();
  GpBitmap* bitmap = nullptr;
  CheckGPStatus(GdipCreateBitmapFromScan0(static_cast<int>(aWidth), static_cast<int>(aHeight), 0, PixelFormat32bppARGB,
                                          nullptr, &bitmap));
  FHandle = bitmap;
}

// Takes 64-bit sizes so that the product of two 32-bit ones cannot wrap: 65536 by 65536 is 2^32
// here, but would be 0 in 32 bits and pass.
void TAMGPBitmap::CheckSize(std::uint64_t aWidth, std::uint64_t aHeight) {
  // 2^28 pixels are 1 GiB of 32-bit pixels.
  if (aWidth * aHeight > MaxBitmapPixels) throw EGDIPException(static_cast<int>(OutOfMemory));
}

void TAMGPBitmap::SetWidth(unsigned Value) {
  if (Value != GetWidth()) SetSize(Value, GetHeight());
}

void TAMGPBitmap::SetHeight(unsigned Value) {
  if (Value != GetHeight()) SetSize(GetWidth(), Value);
}

// The library sets both axes at once, so the other one is read and handed back unchanged.
void TAMGPBitmap::SetHorizontalResolution(float Value) { SetDPIResolution(Value, VerticalResolution()); }

void TAMGPBitmap::SetVerticalResolution(float Value) { SetDPIResolution(HorizontalResolution(), Value); }

void TAMGPBitmap::SetDPIResolution(float DPIx, float DPIy) {
  CheckGPStatus(GdipBitmapSetResolution(NativeImage(), DPIx, DPIy));
}

void TAMGPBitmap::LoadFromFile(const QString& Filename) {
  FreeHandle();
  GpBitmap* bitmap = nullptr;
  if (FEmbeddedColorManagement)
    CheckGPStatus(GdipCreateBitmapFromFileICM(GPText(Filename), &bitmap));
  else
    CheckGPStatus(GdipCreateBitmapFromFile(GPText(Filename), &bitmap));
  if (!bitmap) throw EGDIPException(static_cast<int>(UnknownImageFormat));
  FHandle = bitmap;
}

// The base class also accepts images that are not bitmaps, such as metafiles. The bitmap calls
// could not work on those, so they are released and the object is left empty.
void TAMGPBitmap::LoadFromStream(QIODevice& Stream) {
  TAMGPImage::LoadFromStream(Stream);
  if (FHandle && ImageType() != itBitmap) {
    FreeHandle();
    throw EGDIPException(static_cast<int>(UnknownImageFormat));
  }
}

void TAMGPBitmap::LoadFromQImage(const QImage& Picture) {
  const QImage argb = Picture.convertToFormat(QImage::Format_ARGB32);
  SetSize(static_cast<unsigned>(argb.width()), static_cast<unsigned>(argb.height()));
  // Comes after SetSize, so a null picture replaces the old content with a 1 by 1 bitmap and has
  // no rows to copy.
  if (argb.isNull()) return;
  TAMGPBitmapData data{};
  LockBits({0, 0, static_cast<float>(argb.width()), static_cast<float>(argb.height())}, {ilfWrite},
           {PixelFormat32bppARGB}, data);
  for (int y = 0; y < argb.height(); ++y)
    std::memcpy(static_cast<std::uint8_t*>(data.Scan0) + static_cast<std::ptrdiff_t>(y) * data.Stride,
                argb.constScanLine(y), static_cast<std::size_t>(argb.width()) * 4);
  UnlockBits(data);
}

QImage TAMGPBitmap::ToQImage() {
  const unsigned w = GetWidth(), h = GetHeight();
  QImage result(static_cast<int>(w), static_cast<int>(h), QImage::Format_ARGB32);
  // Qt gives a null image when it cannot allocate the pixels; leaving before the lock means there
  // is nothing to undo.
  if (result.isNull()) return result;
  TAMGPBitmapData data{};
  LockBits({0, 0, static_cast<float>(w), static_cast<float>(h)}, {ilfRead}, {PixelFormat32bppARGB}, data);
  for (int y = 0; y < result.height(); ++y)
    std::memcpy(result.scanLine(y),
                static_cast<const std::uint8_t*>(data.Scan0) + static_cast<std::ptrdiff_t>(y) * data.Stride,
                static_cast<std::size_t>(w) * 4);
  UnlockBits(data);
  return result;
}

void TAMGPBitmap::LoadFromBitmap(const TBitmap& Bitmap) { LoadFromQImage(Bitmap.Image); }

void TAMGPBitmap::LoadFromIcon(const TIcon& Icon) { LoadFromQImage(Icon.Image); }

void TAMGPBitmap::LoadFromResourceName(const QString& ResName) {
  // The name goes to QFile as it is, so it can be a Qt resource path or the path of an ordinary
  // file.
  QFile file(ResName);
  if (!file.open(QIODevice::ReadOnly)) throw EGDIPException(static_cast<int>(FileNotFound));
  LoadFromStream(file);
}

// Paints the picture over a filled ground, so BackgroundColor shows through wherever the pixels
// are transparent or translucent.
TBitmap TAMGPBitmap::SaveToBitmap(TAMGPColor BackgroundColor) {
  const QImage picture = ToQImage();
  TBitmap bitmap;
  bitmap.Image = QImage(picture.size(), QImage::Format_ARGB32);
  bitmap.Image.fill(QColor::fromRgba(BackgroundColor));
  QPainter painter(&bitmap.Image);
  painter.drawImage(0, 0, picture);
  return bitmap;
}

// Writes into the caller's bitmap, or makes one if the pointer is empty; the caller keeps
// ownership and the result refers to the same object.
TBitmap& TAMGPBitmap::SaveToBitmap(TAMGPColor BackgroundColor, std::unique_ptr<TBitmap>& Bitmap) {
  if (!Bitmap) Bitmap = std::make_unique<TBitmap>();
  *Bitmap = SaveToBitmap(BackgroundColor);
  return *Bitmap;
}

TIcon TAMGPBitmap::SaveToIcon() { return TIcon{ToQImage()}; }

TIcon& TAMGPBitmap::SaveToIcon(std::unique_ptr<TIcon>& Icon) {
  if (!Icon) Icon = std::make_unique<TIcon>();
  *Icon = SaveToIcon();
  return *Icon;
}

TAMGPColor TAMGPBitmap::Pixels(int X, int Y) {
  GpARGB color = 0;
  CheckGPStatus(GdipBitmapGetPixel(NativeImage(), X, Y, &color));
  return color;
}

void TAMGPBitmap::SetPixels(int X, int Y, TAMGPColor Value) {
  CheckGPStatus(GdipBitmapSetPixel(NativeImage(), X, Y, Value));
}

bool TAMGPBitmap::CanLockInFormat(const TAMGPPixelFormatRec& aFormat) {
  // What the library converts 32-bit pixels to and from.
  switch (aFormat.PixelFormat) {
    case 0x00021808:  // 24bppRGB
    case 0x00022009:  // 32bppRGB
    case PixelFormat32bppARGB:
    case PixelFormat32bppPARGB:
      return true;
    default:
      return false;
  }
}

// Gives the caller direct access to part of the pixels until UnlockBits. Data keeps the Stride of
// the whole bitmap, so rows must be stepped by Stride and not by the width of the part.
void TAMGPBitmap::LockBits(const TRectF& aRect, const TGPImageLockFlags& Flags, const TAMGPPixelFormatRec& aFormat,
                           TAMGPBitmapData& Data) {
  const TRect r = RectFToRect(aRect);
  const long w = static_cast<long>(r.Right) - r.Left, h = static_cast<long>(r.Bottom) - r.Top;
  const long width = GetWidth(), height = GetHeight();
  // The library would refuse these with a tolerated status and leave Data
  // unfilled (and, for some formats, the bitmap locked).
  if (!CanLockInFormat(aFormat) || r.Left < 0 || r.Top < 0 || w <= 0 || h <= 0 || r.Right > width || r.Bottom > height)
    throw EGDIPException(static_cast<int>(InvalidParameter));
  // FLock holds one record, so a second lock before the unlock is refused.
  if (FLock) throw EGDIPException(static_cast<int>(WrongState));
  // The library writes a locked part of a bitmap back to the wrong place,
  // so the whole bitmap is locked and the caller sees the part it asked
  // for. The record the lock filled is kept for the unlock.
  auto lock = std::make_unique<TAMGPBitmapData>();
  const GpRect whole{0, 0, static_cast<int>(width), static_cast<int>(height)};
  CheckGPStatus(GdipBitmapLockBits(NativeImage(), &whole, SetToMask(Flags), aFormat.PixelFormat, lock.get()));
  if (!lock->Scan0) throw EGDIPException(static_cast<int>(InvalidParameter));
  const int bytesPerPixel = PixelFormatBitsPerPixel(aFormat) / 8;
  Data = *lock;
  Data.Width = static_cast<std::uint32_t>(w);
  Data.Height = static_cast<std::uint32_t>(h);
  // The first pixel of the part asked for: with left 3, top 2, a stride of 400 and 4 bytes per
  // pixel it lies 2 * 400 + 3 * 4 = 812 bytes into the bitmap.
  Data.Scan0 = static_cast<std::uint8_t*>(lock->Scan0) + static_cast<std::ptrdiff_t>(r.Top) * lock->Stride +
               static_cast<std::ptrdiff_t>(r.Left) * bytesPerPixel;
  // Stored only once everything above has succeeded, so FLock being set means that the bitmap is
  // locked.
  FLock = std::move(lock);
}

void TAMGPBitmap::UnlockBits(TAMGPBitmapData& Data) {
  if (!FLock) throw EGDIPException(static_cast<int>(WrongState));
  // The unlock needs the record the library filled, as LockBits changed the size and start in the
  // caller's copy. It is taken out of FLock first, so the object counts as unlocked even if the
  // call throws.
  const std::unique_ptr<TAMGPBitmapData> lock = std::move(FLock);
  CheckGPStatus(GdipBitmapUnlockBits(NativeImage(), lock.get()));
  // The memory may not be touched after the unlock, so the caller's pointer to it is cleared.
  Data.Scan0 = nullptr;
}

// Replaces the whole content with what Draw paints, starting from full transparency. The bitmap
// stays locked while Draw runs, so a LockBits on it from inside throws. Draw must not keep the
// image it is given, which is gone when the inner block ends.
void TAMGPBitmap::DrawPremultiplied(const std::function<void(TAMGPImage&)>& Draw) {
  const unsigned w = GetWidth(), h = GetHeight();
  // Locked in its own format, the bitmap hands out its own pixels, which a
  // premultiplied image over the same memory draws on.
  TAMGPBitmapData pixels{};
  LockBits({0, 0, static_cast<float>(w), static_cast<float>(h)}, {ilfWrite}, {PixelFormat32bppARGB}, pixels);
  auto* const scan0 = static_cast<std::uint8_t*>(pixels.Scan0);
  const auto row = [&](unsigned y) {
    return reinterpret_cast<std::uint32_t*>(scan0 + std::ptrdiff_t{pixels.Stride} * y);
  };
  const auto clear = [&] {
    for (unsigned y = 0; y < h; ++y) std::fill_n(row(y), w, 0u);
  };
  try {
    clear();
    {
      TAMGPPremultipliedBitmap drawn(w, h, scan0, pixels.Stride);
      // The image over the memory has a resolution of its own; taking over this bitmap's keeps
      // drawing in physical units at the same scale.
      CheckGPStatus(GdipBitmapSetResolution(drawn.NativeImage(), HorizontalResolution(), VerticalResolution()));
      Draw(drawn);
      // The canvas and the image go before the pixels are read: what the
      // canvas drew is then all in them.
    }
    // Runs while the memory is still locked, so that the bitmap never holds premultiplied pixels
    // once it is released.
    for (unsigned y = 0; y < h; ++y) UnpremultiplyRow(row(y), w);
  } catch (...) {
    // A drawing cut short leaves a transparent bitmap, not premultiplied pixels.
    clear();
    UnlockBits(pixels);
    throw;
  }
  UnlockBits(pixels);
}

void TAMGPBitmap::FreeHandle() {
  // A bitmap dropped while locked takes its lock with it.
  if (FLock && FHandle) GdipBitmapUnlockBits(static_cast<GpImage*>(FHandle), FLock.get());
  FLock.reset();
  TAMGPImage::FreeHandle();
}

// Calls this class's FreeHandle while FLock still exists; when the base destructor runs, the lock
// record is already destroyed and only the base version can be reached.
TAMGPBitmap::~TAMGPBitmap() { TAMGPBitmap::FreeHandle(); }

}  // namespace mevane
