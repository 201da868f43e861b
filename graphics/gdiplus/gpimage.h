#pragma once
// TAMGPImage: a native GDI+ image loaded from a file or stream, with its
// size, resolution, format and flags, thumbnails, rotation, and saving
// through GDI+'s encoders. TAMGPBitmap: a 32-bit ARGB bitmap the program
// draws into, with pixels, locked pixel data and conversion to and from the
// class-library stand-ins (TBitmap, TIcon), and drawing on it through
// premultiplied pixels. TAMGPPremultipliedBitmap: a 32-bit bitmap of
// premultiplied pixels.
//
// Streams reach GDI+ through the library's delegate loaders: the stream is
// read into a buffer the image keeps, and GDI+ decodes from that buffer
// during the load call. Images have no owner canvas.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "graphics/gdiplus/gpobject.h"

namespace mevane {

using TAMGPImageCodecInfo = GpImageCodecInfo;
using TAMGPImageCodecInfos = std::vector<TAMGPImageCodecInfo>;
enum TGPImageCodecFlag : std::uint8_t {
  icfEncoder,
  icfDecoder,
  icfSupportBitmap,
  icfSupportVector,
  icfSeekableEncode,
  icfBlockingDecode,
  icfBuiltin,
  icfSystem,
  icfUser
};

class TAMGPImage;
// The counted interface to an image: the last reference frees it.
using IAMGPImage = TGPRef<TAMGPImage>;
inline constexpr TGUID IID_IAMGPImage = {0x91966290, 0xF9BF, 0x408F, {0xB8, 0x28, 0xAE, 0x1B, 0x49, 0x6E, 0x47, 0x16}};

class TAMGPImage : public TAMGPGraphicsObject {
 public:
  // An image without native image (Clone and the thumbnails fill one in).
  TAMGPImage();
  TAMGPImage(const QString& Filename, bool useEmbeddedColorManagement);
  TAMGPImage(QIODevice& Stream, bool useEmbeddedColorManagement);
  ~TAMGPImage() override;
  const char* ClassName() const override { return "TAMGPImage"; }

  GpImage* NativeImage() { return static_cast<GpImage*>(GetHandle()); }
  void FreeHandle() override;
  void Assign(const TAMGPGraphicsObject& Source) override;
  // From the class library's pictures: their PNG form is decoded.
  void Assign(const TBitmap& Source);
  void Assign(const TIcon& Source);
  void Assign(const IAMGPImage& Source);
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override;

  virtual void LoadFromFile(const QString& Filename);
  virtual void LoadFromStream(QIODevice& Stream);
  void SaveToFile(const QString& Filename, const TGUID& Clsid, const TGPEncoderParameters* Params);
  void SaveToStream(QIODevice& Stream, const TGUID& Clsid, const TGPEncoderParameters* Params);
  // Chooses the encoder whose extension list holds the file's extension.
  void SaveToFile(const QString& Filename);

  std::unique_ptr<TAMGPImage> Clone() const;
  IAMGPImage CloneI() const;
  std::unique_ptr<TAMGPImage> GetThumbnail(unsigned Width, unsigned Height, GpImageAbort AbortFunction = nullptr,
                                           void* AbortData = nullptr);
  IAMGPImage GetThumbnailI(unsigned Width, unsigned Height);
  IAMGPImage GetThumbnailAbort(unsigned Width, unsigned Height, GpImageAbort AbortFunction, void* AbortData);
  void RotateFlip(int aRotateFlipType);

  bool EmbeddedColorManagement() const { return FEmbeddedColorManagement; }
  void SetEmbeddedColorManagement(bool Value);
  unsigned GetWidth();
  unsigned GetHeight();
  unsigned Width() { return GetWidth(); }
  unsigned Height() { return GetHeight(); }
  TGPImageType ImageType();
  TGPImageFlags Flags();
  float HorizontalResolution();
  float VerticalResolution();
  TGUID RawFormat();
  TAMGPPixelFormatRec PixelFormat();
  TGPPixelFormatFlags PixelFormatFlags();
  int BitsPerPixel();
  TRect GetBounds();

  static int IndexOfCodec(const TAMGPImageCodecInfos& Codecs, const TGUID& aCodec);

  // The canvas drawing into this image, kept until FreeHandle (made by
  // ImageCanvas of graphics/gpcanvas.h).
  IGPObjectOwner* CanvasIfMade() const { return FCanvas.get(); }
  void SetCanvas(std::unique_ptr<IGPObjectOwner> Canvas) { FCanvas = std::move(Canvas); }

 protected:
  explicit TAMGPImage(bool useEmbeddedColorManagement);
  std::unique_ptr<TAMGPGraphicsObject> NewInstance(IGPObjectOwner*) const override {
    return std::make_unique<TAMGPImage>();
  }
  // Takes over a native image made elsewhere.
  void SetNative(GpImage* Native);
  // Reads the rest of Stream into the buffer the image keeps and decodes it.
  GpImage* DecodeStream(QIODevice& Stream);

  bool FEmbeddedColorManagement = false;
  // The canvas drawing into this image (made by the canvas layer); it goes
  // before the native image it draws on.
  std::unique_ptr<IGPObjectOwner> FCanvas;

 private:
  QByteArray FStreamData;
};

// A 32-bit bitmap of premultiplied pixels, the library's drawing form: its
// canvas draws without conversions. The library allocates the transparent
// pixels, or they are the caller's memory (Stride bytes a row), which must
// outlive the bitmap.
class TAMGPPremultipliedBitmap : public TAMGPImage {
 public:
  TAMGPPremultipliedBitmap(unsigned aWidth, unsigned aHeight, std::uint8_t* Pixels = nullptr, int Stride = 0);
  const char* ClassName() const override { return "TAMGPPremultipliedBitmap"; }
  // The pixels as drawn (premultiplied 0xAARRGGBB), row after row.
  std::vector<std::uint32_t> PremultipliedPixels();
};

// The encoder of a standard format: 0 BMP, 1 JPEG, 2 GIF, 3 TIFF, 4 PNG.
void GetEncoderInfo(int Format, TAMGPImageCodecInfo& Info);
const TAMGPImageCodecInfos& GetImageEncoders();
const TAMGPImageCodecInfos& GetImageDecoders();
// The image-format identifiers of the five standard formats.
extern const TGUID ImageFormatBMP, ImageFormatJPEG, ImageFormatGIF, ImageFormatTIFF, ImageFormatPNG;

class TAMGPBitmap : public TAMGPImage {
 public:
  static constexpr std::uint64_t MaxBitmapPixels = std::uint64_t{1} << 28;
  // Raises OutOfMemory for a surface beyond MaxBitmapPixels, before the
  // library tries to allocate it (its byte counts would overflow).
  static void CheckSize(std::uint64_t aWidth, std::uint64_t aHeight);
  // A 1 x 1 transparent bitmap.
  TAMGPBitmap();
  TAMGPBitmap(unsigned aWidth, unsigned aHeight);
  TAMGPBitmap(const QString& Filename, bool useEmbeddedColorManagement);
  TAMGPBitmap(QIODevice& Stream, bool useEmbeddedColorManagement);
  ~TAMGPBitmap() override;
  const char* ClassName() const override { return "TAMGPBitmap"; }
  void FreeHandle() override;

  // A new 32-bit ARGB surface (1 x 1 when either size is 0); pixels are lost.
  void SetSize(unsigned aWidth, unsigned aHeight);
  void SetWidth(unsigned Value);
  void SetHeight(unsigned Value);
  void SetHorizontalResolution(float Value);
  void SetVerticalResolution(float Value);
  void SetDPIResolution(float DPIx, float DPIy);

  void LoadFromFile(const QString& Filename) override;
  void LoadFromStream(QIODevice& Stream) override;
  void LoadFromBitmap(const TBitmap& Bitmap);
  void LoadFromIcon(const TIcon& Icon);
  // A picture from the program's resources (":/..." paths).
  void LoadFromResourceName(const QString& ResName);

  // The picture composed over BackgroundColor.
  TBitmap SaveToBitmap(TAMGPColor BackgroundColor = 0);
  // Into Bitmap, made when there is none; answers it.
  TBitmap& SaveToBitmap(TAMGPColor BackgroundColor, std::unique_ptr<TBitmap>& Bitmap);
  TIcon SaveToIcon();
  TIcon& SaveToIcon(std::unique_ptr<TIcon>& Icon);
  void AssignTo(TBitmap& Dest) { Dest = SaveToBitmap(0); }

  TAMGPColor Pixels(int X, int Y);
  void SetPixels(int X, int Y, TAMGPColor Value);

  // Locks the pixels of aRect (edges rounded to whole pixels) in aFormat;
  // Data must be handed back to UnlockBits as the lock filled it. Raises for
  // a rectangle outside the bitmap and for formats GDI+ cannot convert to.
  void LockBits(const TRectF& aRect, const TGPImageLockFlags& Flags, const TAMGPPixelFormatRec& aFormat,
                TAMGPBitmapData& Data);
  void UnlockBits(TAMGPBitmapData& Data);
  // The formats LockBits converts a bitmap's pixels to.
  static bool CanLockInFormat(const TAMGPPixelFormatRec& aFormat);

  // Runs Draw on a transparent premultiplied image of the bitmap's size and
  // resolution, then makes what it drew the bitmap's pixels, each channel
  // divided by alpha and rounded to nearest (premultiplying them again gives
  // back what was drawn). The library draws on a straight-alpha bitmap
  // through a premultiplied copy: it converts the whole bitmap when a canvas
  // is made on it, and back and forth again around every lock of its
  // pixels. This converts once.
  void DrawPremultiplied(const std::function<void(TAMGPImage&)>& Draw);

 protected:
  std::unique_ptr<TAMGPGraphicsObject> NewInstance(IGPObjectOwner*) const override {
    return std::make_unique<TAMGPBitmap>();
  }

 private:
  void LoadFromQImage(const QImage& Picture);
  QImage ToQImage();
  // The record of the lock in progress (one at a time).
  std::unique_ptr<TAMGPBitmapData> FLock;
};

}  // namespace mevane
