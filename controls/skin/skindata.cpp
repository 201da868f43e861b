#include "controls/skin/skindata.h"

#include <QColor>
#include <QFile>
#include <QPainter>
#include <algorithm>

// The sprite's resource lives in this static library; referencing its
// initialiser keeps the linker from dropping it. Registered once.
static void InitSkinResource() {
  static const bool registered = [] {
    Q_INIT_RESOURCE(skin);
    return true;
  }();
  (void)registered;
}

namespace mevane {

QColor ColorToQColor(TColor Color) { return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF); }

EResNotFound::EResNotFound(const QString& Name)
    : Exception(FormatMessage("Resource %s not found", Name.toUtf8().constData())) {}

namespace Res {

void LoadGraphic(const QString& AName, QImage& AGraphic) {
  InitSkinResource();
  QFile file(QStringLiteral(":/") + AName);
  if (AName.isEmpty() || !file.open(QIODevice::ReadOnly)) throw EResNotFound(AName);
  QImage image;
  if (!image.loadFromData(file.readAll(), "PNG"))
    throw EInvalidGraphic("Invalid graphic in resource " + AName.toStdString());
  AGraphic = std::move(image);
}

void LoadBitmap(const QString& AName, QImage& ABitmap) {
  try {
    QImage png;
    LoadGraphic(AName, png);
    // Premultiplied ARGB is what the blend reads fastest; the PNG's own
    // alpha stays.
    ABitmap = png.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  } catch (const Exception&) {
    // A missing or broken sprite leaves the skin with backgrounds only.
  }
}

}  // namespace Res

namespace SkinData {

namespace {

// A function-local image: it is created on first use and outlives every
// skin, and a QImage (unlike a QPixmap) may be destroyed after the
// application object.
QImage& SharedSprite() {
  static QImage sprite;
  static const bool loaded = [] {
    Res::LoadBitmap(skSpriteName, sprite);
    return true;
  }();
  (void)loaded;
  return sprite;
}

QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top); }

// Blends the W x H cell at (SX, SY) of the sprite, centred in R.
void DrawCentredCell(QPainter& DC, const TRect& R, int SX, int SY, int W, int H) {
  const int x = R.Left + (R.Right - R.Left - W) / 2;
  const int y = R.Top + (R.Bottom - R.Top - H) / 2;
  AlphaBlit(DC, x, y, SkinBitmap(), {SX, SY, SX + W, SY + H}, 255);
}

}  // namespace

const QImage& SkinBitmap() { return SharedSprite(); }

void LoadSkin(const QString& AName) {
  QImage sprite;
  Res::LoadBitmap(AName, sprite);
  SharedSprite() = std::move(sprite);
}

void DrawButton(QPainter& DC, TFormButtonKind AKind, TSkinIndicator AState, const TRect& R) {
  DrawButtonBackground(DC, AState, R, 255);
  DrawCentredCell(DC, R, skGlyphSize * static_cast<int>(AKind), 0, skGlyphSize, skGlyphSize);
}

void DrawButtonBackground(QPainter& DC, TSkinIndicator AState, const TRect& R, int /*Opacity*/) {
  TColor color;
  switch (AState) {
    case siInactive:
      return;
    case siPressed:
    case siSelected:
      color = skPressedColor;
      break;
    case siHover:
    case siHoverSelected:
      color = skHoverColor;
      break;
    default:
      color = skFrameColor;
      break;
  }
  DC.fillRect(ToQRect(R), ColorToQColor(color));
}

void DrawElement(QPainter& DC, TSkinToolbarElement AItem, const TRect& R) {
  DrawCentredCell(DC, R, skElementWidth * static_cast<int>(AItem), skGlyphSize, skElementWidth, skElementHeight);
}

void DrawIcon(QPainter& DC, const TRect& R, int Opacity, const QImage& Bitmap) {
  if (Bitmap.isNull()) return;
  const int x = R.Left + (R.Right - R.Left - Bitmap.width()) / 2;
  const int y = R.Top + (R.Bottom - R.Top - Bitmap.height()) / 2;
  AlphaBlit(DC, x, y, Bitmap, {0, 0, Bitmap.width(), Bitmap.height()}, Opacity);
}

void AlphaBlit(QPainter& DC, int X, int Y, const QImage& Bitmap, const TRect& Source, int Opacity) {
  if (Bitmap.isNull() || IsRectEmpty(Source)) return;
  DC.save();
  DC.setCompositionMode(QPainter::CompositionMode_SourceOver);
  DC.setOpacity(std::clamp(Opacity, 0, 255) / 255.0);
  DC.drawImage(QPoint(X, Y), Bitmap, ToQRect(Source));
  DC.restore();
}

}  // namespace SkinData

}  // namespace mevane
