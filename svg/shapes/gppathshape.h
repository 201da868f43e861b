#pragma once
// The path shape controls: a TAMPathData shown in one of four wrap modes.
//
// The control keeps the path as given (Data) and the path as displayed
// (Current), rebuilt from Data, the own transform, the shape rectangle and
// the stroke whenever one of them, the wrap mode or the size changes. The
// own transform is baked into the displayed path in every mode, so painting
// applies only the parent shape's matrix and the transform acts once.
//   pwOriginal  the path where it is (clipped to the control);
//   pwFit       scaled down proportionally into the shape rectangle, centred;
//   pwStretch   moved to the origin and stretched onto the shape rectangle;
//   pwTile      moved to the origin and repeated over the control (clipped).
// Stretch and tile move a stroked path by half the stroke so that the stroke
// stays inside; a zero or non-finite extent is left unscaled, and tiling
// repeats at most MaxTilesPerAxis times per axis.

#include <memory>

#include "graphics/geometry/pathdata.h"
#include "svg/shapes/gpshape.h"

namespace mevane {

enum class TAMPathWrapMode : std::uint8_t { pwOriginal, pwFit, pwStretch, pwTile };

class TCGPCustomPath : public TCGPShape {
 public:
  static constexpr int MaxTilesPerAxis = 256;

  explicit TCGPCustomPath(QWidget* AParent = nullptr);
  ~TCGPCustomPath() override;

  TAMPathData& Data() { return *FData; }
  const TAMPathData& Data() const { return *FData; }
  // Copies Value; the copy's change rebuilds and repaints.
  void SetData(const TAMPathData& Value) { FData->Assign(Value); }
  // The path as displayed, in client coordinates (rebuilt first when the
  // size changed while the control was hidden: Qt delivers the resize
  // event only once it is shown).
  TAMPathData& Current();
  TAMPathWrapMode WrapMode() const { return FWrapMode; }
  void SetWrapMode(TAMPathWrapMode Value);

  // Rebuilds the displayed path.
  void UpdateCurrent();

  // The hit test of the displayed path's interior; the rectangle in pwTile
  // and while there is no path.
  bool PointInObject(float X, float Y) override;
  using TCGPShape::PointInObject;

  // How many tiles cover Extent with tiles TileExtent wide: Round(Extent /
  // TileExtent) + 1, one for a zero or non-finite tile, at most
  // MaxTilesPerAxis.
  static int TileCount(float Extent, float TileExtent);

 protected:
  void ShapeChanged(const void* Sender) override;
  void PaintShape(TGPCanvas& Canvas, const TMatrix& Matrix, float Opacity) override;
  // The own transform is already in the displayed path.
  TMatrix PaintMatrix() const override { return ParentMatrix(); }
  void resizeEvent(QResizeEvent* Event) override;

 private:
  void DataChanged();
  void EnsureCurrent();
  void PaintClipped(TGPCanvas& Canvas, float Opacity);
  void PaintTiles(TGPCanvas& Canvas, float Opacity);

  std::unique_ptr<TAMPathData> FData;
  std::unique_ptr<TAMPathData> FCurrent;
  TAMPathWrapMode FWrapMode = TAMPathWrapMode::pwStretch;
  QSize FBuiltSize;
};

// The path shape as placed by hand: stretches its path by default.
class TCGPPathShape : public TCGPCustomPath {
 public:
  using TCGPCustomPath::TCGPCustomPath;
};

// The path control of generated documents: the path stays at its
// coordinates (pwOriginal).
class TCSVGPath : public TCGPPathShape {
 public:
  explicit TCSVGPath(QWidget* AParent = nullptr);
};

}  // namespace mevane
