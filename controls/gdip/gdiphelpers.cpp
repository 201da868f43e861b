#include "controls/gdip/gdiphelpers.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace mevane {

namespace {

struct SystemColorRole {
  QPalette::ColorGroup Group;
  QPalette::ColorRole Role;
};

// System colour indexes as the class library numbers them, mapped onto the
// palette roles that play the same part on this desktop.
SystemColorRole RoleOfSystemColor(int Index) {
  using P = QPalette;
  switch (Index) {
    case 0:
      return {P::Active, P::Button};  // scroll bar
    case 1:
      return {P::Active, P::Window};  // desktop
    case 2:
      return {P::Active, P::Highlight};  // active caption
    case 3:
      return {P::Inactive, P::Mid};  // inactive caption
    case 4:
      return {P::Active, P::Window};  // menu
    case 5:
      return {P::Active, P::Base};  // window
    case 6:
      return {P::Active, P::Shadow};  // window frame
    case 7:
      return {P::Active, P::WindowText};  // menu text
    case 8:
      return {P::Active, P::Text};  // window text
    case 9:
      return {P::Active, P::HighlightedText};  // caption text
    case 10:
      return {P::Active, P::Window};  // active border
    case 11:
      return {P::Inactive, P::Window};  // inactive border
    case 12:
      return {P::Active, P::Mid};  // application work space
    case 13:
      return {P::Active, P::Highlight};  // highlight
    case 14:
      return {P::Active, P::HighlightedText};  // highlight text
    case 15:
      return {P::Active, P::Button};  // button face
    case 16:
      return {P::Active, P::Dark};  // button shadow
    case 17:
      return {P::Disabled, P::Text};  // grey text
    case 18:
      return {P::Active, P::ButtonText};  // button text
    case 19:
      return {P::Inactive, P::WindowText};  // inactive caption text
    case 20:
      return {P::Active, P::Light};  // button highlight
    case 21:
      return {P::Active, P::Shadow};  // 3D dark shadow
    case 22:
      return {P::Active, P::Midlight};  // 3D light
    case 23:
      return {P::Active, P::ToolTipText};  // info text
    case 24:
      return {P::Active, P::ToolTipBase};  // info background
    case 26:
      return {P::Active, P::Link};  // hot light
    case 27:
      return {P::Active, P::Highlight};  // gradient active caption
    case 28:
      return {P::Inactive, P::Mid};  // gradient inactive caption
    case 29:
      return {P::Active, P::Highlight};  // menu highlight
    case 30:
      return {P::Active, P::Window};  // menu bar
    default:
      return {P::Active, P::NColorRoles};
  }
}

int Channel(TColor Color, int Shift) { return (static_cast<std::uint32_t>(Color) >> Shift) & 0xFF; }

}  // namespace

TColor ColorToRGB(TColor Color) {
  const auto value = static_cast<std::uint32_t>(Color);
  if ((value & 0xFF000000u) != 0xFF000000u) return static_cast<TColor>(value & 0x00FFFFFFu);
  const SystemColorRole role = RoleOfSystemColor(static_cast<int>(value & 0xFFu));
  if (role.Role == QPalette::NColorRoles) return clBlack;  // no such system colour
  const QPalette palette =
      qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::palette() : QPalette();
  const QColor c = palette.color(role.Group, role.Role);
  return static_cast<TColor>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

TColor DarkenColor(TColor Color, int Percent) {
  const TColor rgb = ColorToRGB(Color);
  const std::int64_t factor = 100 - static_cast<std::int64_t>(Percent);
  auto darken = [factor](int channel) {
    const double scaled = std::nearbyint(static_cast<double>(channel * factor) / 100.0);
    return static_cast<int>(std::clamp(scaled, 0.0, 255.0));
  };
  return static_cast<TColor>(darken(Channel(rgb, 0)) | (darken(Channel(rgb, 8)) << 8) |
                             (darken(Channel(rgb, 16)) << 16));
}

GpARGB ColorToARGB(std::uint8_t Alpha, TColor Color) {
  const TColor rgb = ColorToRGB(Color);
  return (static_cast<GpARGB>(Alpha) << 24) | (static_cast<GpARGB>(Channel(rgb, 0)) << 16) |
         (static_cast<GpARGB>(Channel(rgb, 8)) << 8) | static_cast<GpARGB>(Channel(rgb, 16));
}

std::unique_ptr<TGPGraphicsPath> RoundRectPath(const GpRect& Rect, int CornerSize, TAnchors Corners) {
  auto path = std::make_unique<TGPGraphicsPath>(gdip::FillModeAlternate);
  const auto L = static_cast<float>(Rect.X);
  const auto T = static_cast<float>(Rect.Y);
  const auto R = static_cast<float>(static_cast<std::int64_t>(Rect.X) + Rect.Width);
  const auto B = static_cast<float>(static_cast<std::int64_t>(Rect.Y) + Rect.Height);
  const auto s = static_cast<float>(CornerSize);
  if (Corners.Contains(akTop))
    path->AddArc(L, T, s, s, 180, 90);
  else
    path->AddLine(L, T, L + 1, T);
  if (Corners.Contains(akRight))
    path->AddArc(R - s, T, s, s, 270, 90);
  else
    path->AddLine(R - s, T, R, T);
  if (Corners.Contains(akBottom))
    path->AddArc(R - s, B - s, s, s, 0, 90);
  else
    path->AddLine(R, B - s, R, B);
  if (Corners.Contains(akLeft))
    path->AddArc(L, B - s, s, s, 90, 90);
  else
    path->AddLine(R - s, B, L, B);
  path->CloseFigure();
  return path;
}

std::unique_ptr<TGPGraphicsPath> RoundRectPathAll(const GpRect& Rect, int CornerDiameter) {
  return RoundRectPath(Rect, CornerDiameter / 2, AllCorners);
}

}  // namespace mevane
