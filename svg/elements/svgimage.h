#pragma once
// TSVGImage: the "image" element. It shows a raster file or another SVG
// file, named by a file name (embedded data and "#id" references are not
// read), rendered once into a bitmap and drawn stretched to the element's
// width and height through the canvas's world transform.
//
// Files are read only as the owner document allows (svgdocument.h): regular
// files of at most MaxImageFileSize bytes, relative names against the
// document's folder, nothing for a document without folder. A raster file's
// declared pixel size is checked before it is decoded, and an SVG file is
// rendered at its viewBox size; either may have at most MaxImagePixels
// pixels. Elements that name the same file show one shared picture, decoded
// once, and the pictures shown by a file's elements (with those of the SVG
// files they load) have at most MaxDocumentImagePixels pixels together; an
// image past that shows nothing. An SVG file loads into a document of its
// own whose elements and images count into the load of the file that names
// it; a file that names itself (directly or through further images) loads
// nothing the second time.
//
// Main thread only.

#include <QString>
#include <memory>

#include "graphics/gdiplus/gpimage.h"
#include "svg/elements/svgcontainers.h"

namespace mevane {

class TSVGImage : public TSVGCustomViewBox {
 public:
  static constexpr qint64 MaxImageFileSize = 32 * 1024 * 1024;
  static constexpr std::uint64_t MaxImagePixels = 4096ull * 4096ull;
  static constexpr int MaxImageSide = 16384;
  static constexpr std::uint64_t MaxDocumentImagePixels = 4 * MaxImagePixels;

  explicit TSVGImage(ISVGOwner* aOwner);
  ~TSVGImage() override;

  QString Reference() const { return FReference; }
  void SetReference(const QString& Value);
  // The loaded picture, nil when nothing is loaded.
  TAMGPBitmap* Bitmap() const { return FBitmap.get(); }
  // (Re)loads the bitmap from Reference.
  virtual void LoadImage();

  std::unique_ptr<TSVGElement> Create(ISVGOwner* aOwner) const override;
  TSVGElementType SVGType() const override { return etImage; }
  void ReadAttributes(const TXMLNode& Node) override;
  void PlaceControl(TControl* Control, TMatrix& aMatrix, const TSVGControlElementEvent& Callback,
                    TRectF& aRect) override;
  void AssignToControl(TControl* Dest) override;
  void AssignProperties(const TPersistent* Source) override;
  using TSVGCustomViewBox::Draw;
  void Draw(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) override;
  // The bitmap stretched onto (0, 0, width, height) of the element's box;
  // true when it was drawn.
  bool DrawShape(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) override;

 private:
  // The file Reference names, or empty when it names none that may be read.
  QString ResolveFileName() const;
  std::unique_ptr<TAMGPBitmap> LoadRaster(const QByteArray& Data) const;
  std::unique_ptr<TAMGPBitmap> LoadSVG(const QByteArray& Data, const QString& FileName);
  // Whether a picture of Width x Height pixels may be made.
  bool PixelsAllowed(double Width, double Height) const;

  QString FReference;
  // Shared with the other elements that show the same picture.
  std::shared_ptr<TAMGPBitmap> FBitmap;
};

}  // namespace mevane
