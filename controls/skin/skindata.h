#pragma once
// The caption skin's colours, its sprite and its drawing routines.
//
// The sprite is an 80 x 32 PNG with alpha in the Qt resource "MySkin": its
// top row holds five 16 x 16 glyphs indexed by TFormButtonKind (minimise,
// maximise, restore, close, help), its second row (y 16) two 9 x 16 glyphs
// indexed by TSkinToolbarElement (splitter, pop-down arrow), white on
// transparent. It is loaded on first use into one image that all skins share;
// a missing or unreadable sprite leaves that image empty, and the buttons then
// show only their backgrounds. Main thread only, like all drawing.

#include <QImage>
#include <QString>

#include "controls/skin/skingeometry.h"
#include "platform/core/exceptions.h"
#include "platform/core/types.h"
#include "platform/qt/vclgraphics.h"

class QColor;
class QPainter;

namespace mevane {

enum TSkinIndicator { siInactive, siHover, siPressed, siSelected, siHoverSelected };
enum TSkinToolbarElement { steSplitter, stePopdown };

// Colours as GDI colour values (0x00BBGGRR).
inline constexpr TColor skFrameColor = 0xBF7B18;    // RGB (24, 123, 191)
inline constexpr TColor skPressedColor = 0xE3BDA3;  // RGB (163, 189, 227)
inline constexpr TColor skHoverColor = 0xF2D5C2;    // RGB (194, 213, 242)
inline constexpr TColor skClientColor = 0xF0F0F0;
inline constexpr TColor skCaptionTextColor = 0xFFFFFF;

QColor ColorToQColor(TColor Color);

// The name of the sprite resource.
inline const QString skSpriteName = QStringLiteral("MySkin");
inline constexpr int skGlyphSize = 16;
inline constexpr int skElementWidth = 9;
inline constexpr int skElementHeight = 16;

// A named program resource that does not exist.
class EResNotFound : public Exception {
 public:
  explicit EResNotFound(const QString& Name);
};

// Resource data that is not a readable image.
class EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

// Program resources: the Qt resources of the program, by name (":/" + name).
namespace Res {
// Loads Graphic from the resource; a missing resource raises EResNotFound, one
// that is not a readable image EInvalidGraphic.
void LoadGraphic(const QString& AName, QImage& AGraphic);
// Loads a PNG resource into a 32-bit image with alpha. Any failure leaves
// ABitmap as it was.
void LoadBitmap(const QString& AName, QImage& ABitmap);
}  // namespace Res

namespace SkinData {
// The shared sprite, loaded from "MySkin" on first use; empty when that failed.
const QImage& SkinBitmap();
// Replaces the shared sprite with the resource AName (empty when it cannot be
// loaded). Skins repaint with it at their next paint.
void LoadSkin(const QString& AName = skSpriteName);

// The button's background, then its 16 x 16 glyph, fully opaque, centred in R.
void DrawButton(QPainter& DC, TFormButtonKind AKind, TSkinIndicator AState, const TRect& R);
// siInactive: nothing; siPressed, siSelected: pressed colour; siHover,
// siHoverSelected: hover colour; any other value: the frame colour. Opacity
// is not used.
void DrawButtonBackground(QPainter& DC, TSkinIndicator AState, const TRect& R, int Opacity);
// The 9 x 16 glyph of AItem, opaque, centred in R.
void DrawElement(QPainter& DC, TSkinToolbarElement AItem, const TRect& R);
// The whole Bitmap blended with Opacity (0..255), centred in R.
void DrawIcon(QPainter& DC, const TRect& R, int Opacity, const QImage& Bitmap);
// Source-over blend of the Source rectangle of Bitmap to (X, Y) at a constant
// Opacity (0..255), with the bitmap's own alpha.
void AlphaBlit(QPainter& DC, int X, int Y, const QImage& Bitmap, const TRect& Source, int Opacity);
}  // namespace SkinData

}  // namespace mevane
