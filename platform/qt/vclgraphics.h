#pragma once
// Small stand-ins for the class library's graphics objects that the GDI+
// wrappers exchange settings and pictures with: colours in the class
// library's form (0x00BBGGRR), brush and pen styles, fonts, and bitmaps and
// icons held as QImage (ARGB32 premultiplied, like a device context here).

#include <QImage>
#include <QString>
#include <cstdint>

#include "platform/core/sets.h"

namespace mevane {

// Class-library colour: red in the low byte, blue in the third; the top byte
// is 0 for plain colours. clNone is the class library's "no colour".
using TColor = std::int32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clNone = 0x1FFFFFFF;

enum TBrushStyle : std::uint8_t {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};
enum TPenStyle : std::uint8_t {
  psSolid,
  psDash,
  psDot,
  psDashDot,
  psDashDotDot,
  psClear,
  psInsideFrame,
  psUserStyle,
  psAlternate
};
enum TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle, 8>;
enum TFontQuality : std::uint8_t {
  fqDefault,
  fqDraft,
  fqProof,
  fqNonAntialiased,
  fqAntialiased,
  fqClearType,
  fqClearTypeNatural
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

struct TPen {
  TColor Color = clBlack;
  TPenStyle Style = psSolid;
  int Width = 1;
};

struct TFont {
  QString Name = QStringLiteral("Tahoma");
  int Size = 8;  // points
  TFontStyles Style;
  TFontQuality Quality = fqDefault;
  TColor Color = clBlack;
};

// A picture the class library would hold as a device-dependent bitmap.
struct TBitmap {
  QImage Image;
};

// An icon: a picture with an alpha channel.
struct TIcon {
  QImage Image;
};

}  // namespace mevane
