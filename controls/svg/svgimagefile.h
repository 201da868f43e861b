#pragma once
// TSVGImageFile: the picture format for SVG documents, so that a picture
// holder (TPicture, TImage) loads, stores, draws and converts ".svg" files.
// Pictures assigned from one another share one document (TSVGSharedImage);
// each keeps its own rendered bitmap as a drawing buffer, rendered again
// only when it is drawn at another size. The buffer is at most
// MaxSVGBufferSide pixels a side; a size that is not a positive finite
// number renders nothing.
//
// "Data" (the stored form inside a picture holder): int32 N, little-endian
// and signed, then N bytes of the document's source text; a picture without
// a document stores N = 0, and a value of N = 0 or no bytes at all reads as
// such a picture.
//
// RegisterSVGImageFileFormat enters "svg" ("Scalable Vector Graphics File")
// into the picture-format registry; the program calls it at start-up (it
// is also entered when this unit is linked in), and
// UnregisterSVGImageFileFormat withdraws it.
//
// Main thread only.

#include <memory>

#include "graphics/gdiplus/gpimage.h"
#include "graphics/geometry/pathdata.h"
#include "platform/dc/vclimage.h"
#include "svg/elements/svgdocument.h"

namespace mevane {

inline constexpr int MaxSVGBufferSide = 8192;

// The document and its natural size, shared by assigned pictures.
struct TSVGSharedImage {
  std::unique_ptr<TSVGDocument> FSVG;  // nil until a stream is loaded
  float FWidth = 0;
  float FHeight = 0;
  // The size given while there is no document.
  float FTempWidth = 0;
  float FTempHeight = 0;
};

class TSVGImageFile : public TGraphic {
 public:
  TSVGImageFile();
  ~TSVGImageFile() override;

  const char* ClassName() const override { return "TSVGImageFile"; }
  std::unique_ptr<TGraphic> NewInstance() const override { return std::make_unique<TSVGImageFile>(); }

  // Another SVG picture (or nil): share its document; else the assignment
  // error.
  void Assign(const TGraphic* Source) override;
  // Into a PNG picture: the document rendered at its natural size.
  void AssignTo(TGraphic* Dest) const override;
  // Into an image control: the buffer as it is, as a PNG picture.
  void AssignTo(TImage& Dest) const;

  void Draw(TCanvas& ACanvas, const TRect& Rect) override;
  // Changes the reported size only; nothing is drawn anew.
  void SetSize(int AWidth, int AHeight) override;
  bool GetSupportsPartialTransparency() const override { return true; }

  // Raises the SVG engine's error for a text that is no SVG document; the
  // picture then holds a document that did not load.
  void LoadFromStream(QIODevice& Stream) override;
  void SaveToStream(QIODevice& Stream) const override;
  // Raises EReadError for a size that is negative or longer than the data.
  void ReadData(QIODevice& Stream) override;
  void WriteData(QIODevice& Stream) const override;
  void Clear();

  // Raise EInvalidGraphicOperation "Unsupported operation for SVG".
  [[noreturn]] void LoadFromClipboardFormat();
  [[noreturn]] void SaveToClipboardFormat() const;

  // The shared document (nil without one), and the buffer.
  TSVGDocument* Document() const { return FImage && FImage->FSVG ? FImage->FSVG.get() : nullptr; }
  TAMGPBitmap& Buffer() const { return *FBitmap; }
  bool Buffered() const { return fBuffered; }

 protected:
  bool GetEmpty() const override { return !FImage; }
  int GetWidth() const override;
  int GetHeight() const override;
  void DoSetWidth(int Value) override;
  void DoSetHeight(int Value) override;
  bool GetTransparent() const override { return true; }

 private:
  void NewImage();
  // Renders the document into the buffer at W x H (capped); a size that
  // is not positive and finite leaves the buffer empty.
  void RenderBuffer(double W, double H) const;
  // The size the buffer takes for a drawing of W x H.
  static int BufferSide(double Value);

  bool fBuffered = true;
  std::unique_ptr<TAMGPBitmap> FBitmap;
  std::shared_ptr<TSVGSharedImage> FImage;
  // The size the buffer was last rendered at (0 x 0: nothing rendered).
  mutable int FBufferWidth = 0;
  mutable int FBufferHeight = 0;
};

void RegisterSVGImageFileFormat();
void UnregisterSVGImageFileFormat();

}  // namespace mevane
