#pragma once
// Stand-ins for the class library's pictures and its image control:
// TGraphic (the base of every picture format: size, transparency, streams,
// drawing onto a class-library canvas), TPngImage (PNG pictures, decoded by
// Qt into a premultiplied QImage), TPicture (holds one graphic of any
// registered format, loads files by extension and streams its graphic
// with the format's class name) and TImage (the graphic control that shows
// a picture).
//
// Other picture formats derive from TGraphic and register themselves with
// TPicture::RegisterFileFormat (extension, description, class name and a
// factory); TPicture finds them by extension when loading a file and by
// class name when reading stored picture data. Main thread only.

#include <QIODevice>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/dc/vclcanvas.h"
#include "platform/qt/vclcontrols.h"

namespace mevane {

// A picture that cannot be read; an operation a format does not support.
class EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};
class EInvalidGraphicOperation : public Exception {
 public:
  using Exception::Exception;
};

// Files a picture loads are regular files of at most this size.
inline constexpr qint64 MaxPictureFileSize = 64 * 1024 * 1024;

class TGraphic {
 public:
  using TNotifyEvent = std::function<void(TGraphic* Sender)>;

  TGraphic() = default;
  virtual ~TGraphic() = default;
  TGraphic(const TGraphic&) = delete;
  TGraphic& operator=(const TGraphic&) = delete;

  virtual const char* ClassName() const = 0;
  // The "virtual constructor": a new, empty graphic of the actual class.
  virtual std::unique_ptr<TGraphic> NewInstance() const = 0;
  // A new graphic of the same class assigned from this one.
  std::unique_ptr<TGraphic> Clone() const;

  // Copies Source when this class knows how; otherwise Source's AssignTo is
  // asked, which raises EConvertError "Cannot assign a %s to a %s".
  virtual void Assign(const TGraphic* Source);
  virtual void AssignTo(TGraphic* Dest) const;

  // Paints the picture into Rect of the canvas.
  virtual void Draw(TCanvas& ACanvas, const TRect& Rect) = 0;

  bool Empty() const { return GetEmpty(); }
  int Width() const { return GetWidth(); }
  int Height() const { return GetHeight(); }
  void SetWidth(int Value) { DoSetWidth(Value); }
  void SetHeight(int Value) { DoSetHeight(Value); }
  virtual void SetSize(int AWidth, int AHeight);
  bool Transparent() const { return GetTransparent(); }
  void SetTransparent(bool Value);
  virtual bool GetSupportsPartialTransparency() const { return false; }

  virtual void LoadFromStream(QIODevice& Stream) = 0;
  virtual void SaveToStream(QIODevice& Stream) const = 0;
  // Regular files of at most MaxPictureFileSize bytes; raises EInvalidGraphic
  // for anything else.
  virtual void LoadFromFile(const QString& FileName);
  virtual void SaveToFile(const QString& FileName) const;
  // The graphic's part of stored picture data: by default its stream form.
  virtual void ReadData(QIODevice& Stream) { LoadFromStream(Stream); }
  virtual void WriteData(QIODevice& Stream) const { SaveToStream(Stream); }

  TNotifyEvent OnChange;

 protected:
  virtual bool GetEmpty() const = 0;
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  virtual void DoSetWidth(int Value) = 0;
  virtual void DoSetHeight(int Value) = 0;
  virtual bool GetTransparent() const { return FTransparent; }
  virtual void Changed();

 private:
  bool FTransparent = false;
};

// A PNG picture. Its pixels are a premultiplied ARGB QImage.
class TPngImage : public TGraphic {
 public:
  const char* ClassName() const override { return "TPngImage"; }
  std::unique_ptr<TGraphic> NewInstance() const override { return std::make_unique<TPngImage>(); }

  void Assign(const TGraphic* Source) override;
  void Draw(TCanvas& ACanvas, const TRect& Rect) override;
  void SetSize(int AWidth, int AHeight) override;
  bool GetSupportsPartialTransparency() const override { return FImage.hasAlphaChannel(); }
  // Raises EInvalidGraphic for data that is not a PNG picture.
  void LoadFromStream(QIODevice& Stream) override;
  void SaveToStream(QIODevice& Stream) const override;

  const QImage& Image() const { return FImage; }
  void SetImage(const QImage& Value);

 protected:
  bool GetEmpty() const override { return FImage.isNull(); }
  int GetWidth() const override { return FImage.width(); }
  int GetHeight() const override { return FImage.height(); }
  // The picture is cropped or padded with transparent pixels.
  void DoSetWidth(int Value) override;
  void DoSetHeight(int Value) override;
  bool GetTransparent() const override { return FImage.hasAlphaChannel(); }

 private:
  void Resize(int AWidth, int AHeight);
  QImage FImage;
};

class TPicture {
 public:
  using TNotifyEvent = std::function<void(TPicture* Sender)>;
  using TGraphicFactory = std::function<std::unique_ptr<TGraphic>()>;

  TPicture() = default;
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;

  // The picture's graphic, nil while it is empty.
  TGraphic* Graphic() const { return FGraphic.get(); }
  // Holds a copy of Value (nil empties the picture).
  void SetGraphic(const TGraphic* Value);
  void Assign(const TPicture& Source) { SetGraphic(Source.Graphic()); }
  int Width() const { return FGraphic ? FGraphic->Width() : 0; }
  int Height() const { return FGraphic ? FGraphic->Height() : 0; }

  // Loads a file with the format registered for its extension (letter case
  // ignored); raises EInvalidGraphic for an unknown extension. On failure
  // the picture keeps what it had.
  void LoadFromFile(const QString& FileName);
  void SaveToFile(const QString& FileName) const;

  // Stored picture data: a length byte and the graphic's class name, then
  // the graphic's own data; an empty picture stores a zero length byte.
  // Reading raises EInvalidGraphic for a class name no format registered.
  void ReadData(QIODevice& Stream);
  void WriteData(QIODevice& Stream) const;

  // The picture-format registry (PNG is registered from the start).
  static void RegisterFileFormat(const QString& Extension, const QString& Description, const QString& ClassName,
                                 const TGraphicFactory& Factory);
  static void UnregisterGraphicClass(const QString& ClassName);
  // A new graphic of the registered class of that name, or nil.
  static std::unique_ptr<TGraphic> CreateGraphic(const QString& ClassName);
  // A new graphic of the class registered for the extension, or nil.
  static std::unique_ptr<TGraphic> CreateGraphicForExtension(const QString& Extension);

  TNotifyEvent OnChange;

 private:
  void Take(std::unique_ptr<TGraphic> Graphic);
  void Changed();
  std::unique_ptr<TGraphic> FGraphic;
};

// The image control: shows its picture at its natural size in the top-left
// corner, stretched to the control (Stretch), scaled down or stretched with
// its aspect ratio kept (Proportional) and centred (Center).
class TImage : public TGraphicControl {
 public:
  explicit TImage(QWidget* AParent = nullptr);
  ~TImage() override;

  TPicture& Picture() { return FPicture; }
  const TPicture& Picture() const { return FPicture; }
  void SetPicture(const TPicture& Value) { FPicture.Assign(Value); }
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  bool Proportional() const { return FProportional; }
  void SetProportional(bool Value);

  // Where the picture is painted, in client coordinates.
  TRect DestRect() const;

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  TPicture FPicture;
  bool FStretch = false;
  bool FCenter = false;
  bool FProportional = false;
};

}  // namespace mevane
