/*
 * Shows path data in a control from two copies: FData holds the path as given, FCurrent the path
 * as displayed. UpdateCurrent derives the second from the first, applying the transform, the wrap
 * mode and room for the stroke. It runs when the data, wrap mode, stroke, transform or size
 * changes, and painting and hit testing call EnsureCurrent before they read FCurrent.
 */
#include "svg/shapes/gppathshape.h"

#include <algorithm>
#include <cmath>

namespace mevane {

namespace {

bool IsFiniteRect(const TRectF& R) {
  return std::isfinite(R.Left) && std::isfinite(R.Top) && std::isfinite(R.Right) && std::isfinite(R.Bottom);
}

// The factor that stretches Extent onto Target; 1 where it cannot (a zero
// extent, as of a horizontal or vertical line, or an overflowing ratio).
float StretchFactor(float Target, float Extent) {
  // Written as a negation so that a NaN extent also gives 1.
  if (!(Extent > 0)) return 1;
  const float factor = Target / Extent;
  return std::isfinite(factor) ? factor : 1;
}

// Saves the canvas state and restores it on every exit.
class TStateGuard {
 public:
  explicit TStateGuard(TGPCanvas& Canvas) : canvas_(Canvas), state_(Canvas.SaveState()) {}
  ~TStateGuard() { canvas_.RestoreState(state_); }
  // A copy would restore the same saved state twice.
  TStateGuard(const TStateGuard&) = delete;
  TStateGuard& operator=(const TStateGuard&) = delete;

 private:
  TGPCanvas& canvas_;
  TGPCanvasSaveState* state_;
};

}  // namespace

TCGPCustomPath::TCGPCustomPath(QWidget* AParent)
    : TCGPShape(AParent), FData(std::make_unique<TAMPathData>()), FCurrent(std::make_unique<TAMPathData>()) {
  FData->OnChanged = [this](TAMPathData*) { DataChanged(); };
}

// Unhooked first, so that no change reported during destruction reaches a control already partly
// gone.
TCGPCustomPath::~TCGPCustomPath() { FData->OnChanged = nullptr; }

void TCGPCustomPath::SetWrapMode(TAMPathWrapMode Value) {
  if (Value == FWrapMode) return;
  FWrapMode = Value;
  UpdateCurrent();
  update();
}

void TCGPCustomPath::DataChanged() {
  UpdateCurrent();
  update();
}

void TCGPCustomPath::ShapeChanged(const void* Sender) {
  // The stroke decides the shape rectangle and the transform is baked into
  // the displayed path: both rebuild it.
  if (Sender == &Stroke() || Sender == &Transform()) UpdateCurrent();
  TCGPShape::ShapeChanged(Sender);
}

void TCGPCustomPath::resizeEvent(QResizeEvent* Event) {
  TCGPShape::resizeEvent(Event);
  UpdateCurrent();
}

// Edits made through this reference last only until the next UpdateCurrent, which overwrites
// FCurrent from FData.
TAMPathData& TCGPCustomPath::Current() {
  EnsureCurrent();
  return *FCurrent;
}

void TCGPCustomPath::EnsureCurrent() {
  // Catches a size change whose resize event has not arrived yet, as Qt delays it for a hidden
  // widget.
  if (size() != FBuiltSize) UpdateCurrent();
}

void TCGPCustomPath::UpdateCurrent() {
  if (!FData || !FCurrent) return;
  // Noted before the early returns, so an empty path is not rebuilt on every call at the same
  // size.
  FBuiltSize = size();
  if (FData->IsEmpty()) {
    FCurrent->Clear();
    return;
  }
  FCurrent->Assign(*FData);
  const TMatrix& own = Transform().Matrix();
  // Applied before the bounds are taken: fitting, stretching and tiling all work on the
  // transformed path.
  if (!IsIdentityMatrix(own)) FCurrent->ApplyMatrix(own);
  TRectF R = FCurrent->GetBounds();
  const TRectF S = ShapeRect();
  if (!IsFiniteRect(R)) return;  // nothing sensible to fit; shown as it is
  bool moved = false;
  switch (FWrapMode) {
    case TAMPathWrapMode::pwOriginal:
      break;
    case TAMPathWrapMode::pwFit:
      FitRectF(R, S, false);
      FCurrent->FitToRect(R);
      break;
    case TAMPathWrapMode::pwStretch:
      FCurrent->Translate(-R.Left, -R.Top);
      // Each axis has its own factor: bounds 20 wide in a shape rectangle 100 wide give 5. A
      // horizontal line keeps factor 1 vertically.
      FCurrent->Scale(StretchFactor(S.Width(), R.Width()), StretchFactor(S.Height(), R.Height()));
      moved = true;
      break;
    case TAMPathWrapMode::pwTile:
      FCurrent->Translate(-R.Left, -R.Top);
      moved = true;
      break;
  }
  // A path moved to the origin keeps its stroke inside; one that stays where
  // it is (or is centred) must not move.
  if (moved && Stroke().Kind() != bkNone) {
    // With a thickness of 4 the path moves by 2, the part of the stroke that lies outside its
    // outline.
    const float half = Stroke().Thickness() / 2;
    FCurrent->Translate(half, half);
  }
}

int TCGPCustomPath::TileCount(float Extent, float TileExtent) {
  if (!(TileExtent > 0) || !std::isfinite(TileExtent) || !std::isfinite(Extent)) return 1;
  const float ratio = Extent / TileExtent;
  // Must precede the cast below, since converting a float beyond int's range is undefined.
  if (!std::isfinite(ratio) || ratio >= MaxTilesPerAxis) return MaxTilesPerAxis;
  // Rounding plus one never leaves a gap at the far edge: 100 / 30 gives 3 + 1 = 4 tiles, 100 / 60
  // gives 3, one of them spare.
  return std::clamp(static_cast<int>(std::nearbyint(ratio)) + 1, 1, MaxTilesPerAxis);
}

void TCGPCustomPath::PaintClipped(TGPCanvas& Canvas, float Opacity) {
  TStateGuard guard(Canvas);
  Canvas.ClipRegion().Combine(MakeRectF(0, 0, static_cast<float>(width()), static_cast<float>(height())), cmReplace);
  Canvas.FillPath(*FCurrent, Opacity);
  Canvas.DrawPath(*FCurrent, Opacity);
}

void TCGPCustomPath::PaintTiles(TGPCanvas& Canvas, float Opacity) {
  TStateGuard guard(Canvas);
  Canvas.ClipRegion().Combine(MakeRectF(0, 0, static_cast<float>(width()), static_cast<float>(height())), cmReplace);
  const TRectF R = FCurrent->GetBounds();
  const TRectF S = ShapeRect();
  const int columns = TileCount(static_cast<float>(width()), R.Width());
  const int rows = TileCount(static_cast<float>(height()), R.Height());
  TAMPathData tile;
  for (int c = 0; c < columns; ++c) {
    for (int r = 0; r < rows; ++r) {
      tile.Assign(*FCurrent);
      // Each tile starts from a fresh copy, so offsets do not add up. With S.Left 2 and a width of
      // 20 the step is 24, and the columns are shifted by 2, 26 and 50.
      tile.Translate(S.Left + (2 * S.Left + R.Width()) * static_cast<float>(c),
                     S.Top + (2 * S.Top + R.Height()) * static_cast<float>(r));
      Canvas.FillPath(tile, Opacity);
      Canvas.DrawPath(tile, Opacity);
    }
  }
}

void TCGPCustomPath::PaintShape(TGPCanvas& Canvas, const TMatrix& Matrix, float Opacity) {
  if (!IsIdentityMatrix(Matrix)) Canvas.SetMatrix(Matrix);
  EnsureCurrent();
  if (FCurrent->IsEmpty()) return;
  switch (FWrapMode) {
    case TAMPathWrapMode::pwOriginal:
      PaintClipped(Canvas, Opacity);
      break;
    case TAMPathWrapMode::pwTile:
      PaintTiles(Canvas, Opacity);
      break;
    case TAMPathWrapMode::pwFit:
    case TAMPathWrapMode::pwStretch:
      // No clip is set here, as UpdateCurrent has already sized the path to the shape rectangle.
      Canvas.FillPath(*FCurrent, Opacity);
      Canvas.DrawPath(*FCurrent, Opacity);
      break;
  }
}

bool TCGPCustomPath::PointInObject(float X, float Y) {
  EnsureCurrent();
  // FCurrent holds a single tile, so testing against it would miss the repeats; the base class
  // decides instead.
  if (FCurrent->IsEmpty() || FWrapMode == TAMPathWrapMode::pwTile) return TCGPShape::PointInObject(X, Y);
  return FCurrent->PointInPath(X, Y);
}

TCSVGPath::TCSVGPath(QWidget* AParent) : TCGPPathShape(AParent) { SetWrapMode(TAMPathWrapMode::pwOriginal); }

}  // namespace mevane
