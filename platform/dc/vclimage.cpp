/*
 * Implements pictures that can hold a graphic of any registered format, the built-in PNG format,
 * and a control that paints a picture. One shared registry maps an extension or a class name to a
 * factory; TPicture gets an empty graphic from it, lets that graphic read its data and only then
 * takes it over. Changes travel upwards through OnChange: a graphic notifies the picture that
 * holds it, and the picture notifies the control, which repaints. Painting runs the other way,
 * from the control's paint event through a temporary device context to the graphic's Draw.
 */
#include "platform/dc/vclimage.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace mevane {

namespace {

struct TFileFormat {
  QString Extension;  // lower case, without the dot
  QString Description;
  QString ClassName;
  TPicture::TGraphicFactory Factory;
};

// Built on first use, so a format may be registered during static initialisation elsewhere. The
// reference is to the live list, which registering and unregistering edit in place.
std::vector<TFileFormat>& FileFormats() {
  static std::vector<TFileFormat> formats{{QStringLiteral("png"), QStringLiteral("Portable Network Graphics"),
                                           QStringLiteral("TPngImage"), [] { return std::make_unique<TPngImage>(); }}};
  return formats;
}

// Takes what follows the last dot: "a.b.PNG" gives "png", and a name without a dot gives an empty
// string.
QString ExtensionOf(const QString& FileName) { return QFileInfo(FileName).suffix().toLower(); }

// Opens a picture file for reading: regular files within the size cap only.
void OpenPictureFile(QFile& File) {
  const QFileInfo info(File.fileName());
  if (!info.isFile() || info.size() > MaxPictureFileSize || !File.open(QIODevice::ReadOnly))
    throw EInvalidGraphic(FormatMessage("Cannot open the picture file %s", qPrintable(File.fileName())));
}

}  // namespace

// ---- TGraphic ---------------------------------------------------------------

std::unique_ptr<TGraphic> TGraphic::Clone() const {
  // NewInstance picks the actual class and Assign fills it. A format that handles its own class in
  // neither Assign nor AssignTo makes this raise EConvertError.
  std::unique_ptr<TGraphic> copy = NewInstance();
  copy->Assign(this);
  return copy;
}

// An override handles the sources it knows and passes the rest here. Source then gets its turn
// through AssignTo, so either class of a pair can supply the conversion.
void TGraphic::Assign(const TGraphic* Source) {
  if (!Source) throw EConvertError(FormatMessage("Cannot assign a nil to a %s", ClassName()));
  Source->AssignTo(this);
}

void TGraphic::AssignTo(TGraphic* Dest) const {
  throw EConvertError(FormatMessage("Cannot assign a %s to a %s", ClassName(), Dest ? Dest->ClassName() : "nil"));
}

void TGraphic::SetSize(int AWidth, int AHeight) {
  SetWidth(AWidth);
  SetHeight(AHeight);
}

void TGraphic::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  Changed();
}

void TGraphic::LoadFromFile(const QString& FileName) {
  QFile file(FileName);
  OpenPictureFile(file);
  LoadFromStream(file);
}

void TGraphic::SaveToFile(const QString& FileName) const {
  QFile file(FileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw EInvalidGraphic(FormatMessage("Cannot create the picture file %s", qPrintable(FileName)));
  SaveToStream(file);
}

void TGraphic::Changed() {
  if (OnChange) OnChange(this);
}

// ---- TPngImage --------------------------------------------------------------

void TPngImage::Assign(const TGraphic* Source) {
  if (const auto* png = dynamic_cast<const TPngImage*>(Source)) {
    SetImage(png->FImage);
    return;
  }
  TGraphic::Assign(Source);
}

void TPngImage::SetImage(const QImage& Value) {
  // Keeps FImage either null or premultiplied ARGB, whatever format came in. Assigning, loading
  // and resizing all end here, so they share this one notification.
  FImage = Value.isNull() ? QImage() : Value.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  Changed();
}

void TPngImage::Draw(TCanvas& ACanvas, const TRect& Rect) {
  if (FImage.isNull() || !ACanvas.Handle()) return;
  QImage surface = ACanvas.Handle()->Image();
  QPainter painter(&surface);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRect(Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top), FImage);
}

void TPngImage::LoadFromStream(QIODevice& Stream) {
  QImageReader reader(&Stream, "png");
  QImage image = reader.read();
  if (image.isNull())
    throw EInvalidGraphic(FormatMessage("Not a valid PNG picture: %s", qPrintable(reader.errorString())));
  SetImage(image);
}

void TPngImage::SaveToStream(QIODevice& Stream) const {
  if (FImage.isNull()) return;
  if (!FImage.save(&Stream, "PNG")) throw EInvalidGraphic("Cannot write the PNG picture");
}

// Changes the canvas size without scaling: 100x50 resized to 80x60 loses the 20 rightmost columns
// and gains 10 transparent rows at the bottom. Negative sizes count as 0, and an unchanged size
// sends no notification.
void TPngImage::Resize(int AWidth, int AHeight) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  if (AWidth == FImage.width() && AHeight == FImage.height()) return;
  if (AWidth == 0 || AHeight == 0) {
    SetImage(QImage());
    return;
  }
  QImage resized(AWidth, AHeight, QImage::Format_ARGB32_Premultiplied);
  if (resized.isNull()) throw EInvalidGraphic("Out of memory while resizing a PNG picture");
  resized.fill(Qt::transparent);
  if (!FImage.isNull()) {
    QPainter painter(&resized);
    // Source mode copies the old pixels with their alpha instead of blending them. The enclosing
    // block ends the painter before the image is handed on.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, FImage);
  }
  SetImage(resized);
}

void TPngImage::DoSetWidth(int Value) { Resize(Value, FImage.height()); }
void TPngImage::DoSetHeight(int Value) { Resize(FImage.width(), Value); }
// Sets both sides in one step. The inherited version, setting one after the other, could not size
// an empty picture: a width of 20 with height 0 leaves it empty, and so does the height that
// follows.
void TPngImage::SetSize(int AWidth, int AHeight) { Resize(AWidth, AHeight); }

// ---- TPicture ---------------------------------------------------------------

void TPicture::Take(std::unique_ptr<TGraphic> Graphic) {
  FGraphic = std::move(Graphic);
  // The handler holds this picture's address, which stays valid because a picture can be neither
  // copied nor moved. Replacing the graphic destroys the old one, so pointers obtained from
  // Graphic() end here.
  if (FGraphic) FGraphic->OnChange = [this](TGraphic*) { Changed(); };
  Changed();
}

// The clone is made before Take releases the old graphic, so a picture can be given its own
// graphic.
void TPicture::SetGraphic(const TGraphic* Value) { Take(Value ? Value->Clone() : nullptr); }

void TPicture::Changed() {
  if (OnChange) OnChange(this);
}

void TPicture::LoadFromFile(const QString& FileName) {
  std::unique_ptr<TGraphic> graphic = CreateGraphicForExtension(ExtensionOf(FileName));
  if (!graphic)
    throw EInvalidGraphic(FormatMessage("Unknown picture file extension (.%s)", qPrintable(ExtensionOf(FileName))));
  // Loads while the graphic is still local: if this throws, the held graphic stays and no change
  // is signalled.
  graphic->LoadFromFile(FileName);
  Take(std::move(graphic));
}

void TPicture::SaveToFile(const QString& FileName) const {
  if (FGraphic) FGraphic->SaveToFile(FileName);
}

void TPicture::ReadData(QIODevice& Stream) {
  char length = 0;
  if (!Stream.getChar(&length)) throw EInvalidGraphic("The stored picture ends early");
  // Plain char may be signed, in which case a length of 200 would read as -56.
  const auto count = static_cast<unsigned char>(length);
  if (count == 0) {
    Take(nullptr);
    return;
  }
  const QByteArray name = Stream.read(count);
  if (name.size() != count) throw EInvalidGraphic("The stored picture ends early");
  std::unique_ptr<TGraphic> graphic = CreateGraphic(QString::fromLatin1(name));
  if (!graphic) throw EInvalidGraphic(FormatMessage("Unknown picture format %s", name.constData()));
  graphic->ReadData(Stream);
  Take(std::move(graphic));
}

void TPicture::WriteData(QIODevice& Stream) const {
  if (!FGraphic) {
    Stream.putChar(0);
    return;
  }
  // For a PNG this gives the byte 9, the nine letters of "TPngImage" and then the PNG data. The
  // length must fit in one byte, hence the cut at 255.
  const QByteArray name(FGraphic->ClassName());
  Stream.putChar(static_cast<char>(std::min<qsizetype>(name.size(), 255)));
  Stream.write(name.left(255));
  FGraphic->WriteData(Stream);
}

void TPicture::RegisterFileFormat(const QString& Extension, const QString& Description, const QString& ClassName,
                                  const TGraphicFactory& Factory) {
  std::vector<TFileFormat>& formats = FileFormats();
  const QString ext = Extension.toLower();
  // An extension has one entry at most, so registering it again replaces the earlier format,
  // including the built-in PNG one.
  std::erase_if(formats, [&](const TFileFormat& f) { return f.Extension == ext; });
  formats.push_back({ext, Description, ClassName, Factory});
}

// Removes the class under every extension it was registered for. Graphics already created are not
// affected.
void TPicture::UnregisterGraphicClass(const QString& ClassName) {
  std::erase_if(FileFormats(), [&](const TFileFormat& f) { return f.ClassName == ClassName; });
}

std::unique_ptr<TGraphic> TPicture::CreateGraphic(const QString& ClassName) {
  for (const TFileFormat& f : FileFormats())
    if (f.ClassName == ClassName) return f.Factory();
  return nullptr;
}

std::unique_ptr<TGraphic> TPicture::CreateGraphicForExtension(const QString& Extension) {
  const QString ext = Extension.toLower();
  for (const TFileFormat& f : FileFormats())
    if (f.Extension == ext) return f.Factory();
  return nullptr;
}

// ---- TImage -----------------------------------------------------------------

TImage::TImage(QWidget* AParent) : TGraphicControl(AParent) {
  resize(105, 105);
  FPicture.OnChange = [this](TPicture*) { update(); };
}

// Detaches the picture first, so that no change during teardown calls update() on a control that
// is being destroyed.
TImage::~TImage() { FPicture.OnChange = nullptr; }

void TImage::SetStretch(bool Value) {
  if (Value == FStretch) return;
  FStretch = Value;
  update();
}

void TImage::SetCenter(bool Value) {
  if (Value == FCenter) return;
  FCenter = Value;
  update();
}

void TImage::SetProportional(bool Value) {
  if (Value == FProportional) return;
  FProportional = Value;
  update();
}

TRect TImage::DestRect() const {
  int w = FPicture.Width();
  int h = FPicture.Height();
  const int cw = width();
  const int ch = height();
  // Proportional alone only shrinks; with Stretch it also enlarges. The smaller ratio makes both
  // sides fit: a 200x100 picture in a 100x100 control has ratios 0.5 and 1, so it becomes 100x50.
  if (FStretch || (FProportional && (w > cw || h > ch))) {
    if (FProportional && w > 0 && h > 0) {
      const double scale = std::min(static_cast<double>(cw) / w, static_cast<double>(ch) / h);
      w = static_cast<int>(std::lround(w * scale));
      h = static_cast<int>(std::lround(h * scale));
    } else {
      w = cw;
      h = ch;
    }
  }
  TRect r{0, 0, w, h};
  if (FCenter) {
    // The offsets turn negative for a picture larger than the control, which then shows its
    // middle. The 100x50 result above gets dx 0 and dy 25, giving {0, 25, 100, 75}.
    const int dx = (cw - w) / 2;
    const int dy = (ch - h) / 2;
    r = {dx, dy, dx + w, dy + h};
  }
  return r;
}

void TImage::paintEvent(QPaintEvent* Event) {
  TGraphic* graphic = FPicture.Graphic();
  const QRect area = Event->rect().intersected(rect());
  if (!graphic || graphic->Empty() || area.isEmpty()) return;
  // The surface covers only the area being painted.
  TDeviceContext dc(area.width(), area.height());
  TCanvas canvas(&dc);
  TRect dest = DestRect();
  // Shifts from client coordinates to the surface, whose origin is the corner of the painted area.
  // With the area starting at (10, 20), {0, 25, 100, 75} becomes {-10, 5, 90, 55}; drawing the
  // surface back at area.topLeft() undoes the shift.
  dest = {dest.Left - area.left(), dest.Top - area.top(), dest.Right - area.left(), dest.Bottom - area.top()};
  graphic->Draw(canvas, dest);
  QPainter painter(this);
  painter.drawImage(area.topLeft(), dc.Image());
}

}  // namespace mevane
