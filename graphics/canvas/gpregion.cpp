/*
 * Wraps native GDI+ regions in an owned object, and gives the clip of the owner's graphics the
 * same interface. A plain region creates its native handle only when first asked for it; its
 * operations reach the library through NativeRegion, which also merges any convex figures still
 * waiting in FGathered. A canvas region has a nil handle, so its methods either call the clip
 * functions on the owner's graphics or work on a snapshot of the clip. Changes to the clip obtain
 * their graphics from GraphicsToClip, which tells the canvas beforehand. Paths pass through
 * RuleFreeFigures first, so that the fill rule in force cannot alter their area.
 */
#include "graphics/canvas/gpregion.h"

#include <algorithm>

#include "graphics/canvas/gpcanvas.h"
#include "graphics/gdiplus/gppath.h"
#include "graphics/geometry/geometry.h"

namespace mevane {

namespace {

// GDI+ wants origin and size where TRect holds corners: Left 10, Top 20, Right 50, Bottom 80
// becomes X 10, Y 20, Width 40, Height 60.
GpRect ToGPRect(const TRect& R) { return {R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top}; }

// The way back, from origin and size to corners: X 10 with Width 40 gives Right 50.
TRectF FromGPRectF(const GpRectF& R) { return {R.X, R.Y, R.X + R.Width, R.Y + R.Height}; }

// A cast only: no region is copied and ownership does not move.
GpRegion* AsRegion(HRGN h) { return reinterpret_cast<GpRegion*>(h); }

// The turn of a path that is one closed convex figure (see ConvexTurn); 0
// for any other path.
int ConvexFigureTurn(const TAMGPPathData& Data) {
  // The low three bits of a GDI+ point type tell what the point is, 0 being the start of a figure;
  // the high bit closes the figure at that point.
  constexpr std::uint8_t TypeMask = 0x07, CloseFlag = 0x80;
  if (Data.Points.size() < 3 || Data.Points.size() != Data.Kinds.size()) return 0;
  // The search begins at 1 because the first point is itself a start. A start anywhere later means
  // a second figure, and two figures can overlap or nest, where the fill rules differ.
  for (std::size_t i = 1; i < Data.Kinds.size(); ++i)
    if ((Data.Kinds[i].aKind & TypeMask) == 0) return 0;
  if (!(Data.Kinds.back().aKind & CloseFlag)) return 0;
  // Control points of curves are handed over along with the end points, so a curved figure is
  // judged by its control polygon.
  return ConvexTurn(Data.Points);
}

// The path as the library's regions and clips take it: they fill a path
// under whatever rule the native graphics last filled with (a clip of one
// path) or non-zero (regions made of several), never under its own. One
// convex figure fills alike under either; any other path is given as the
// figures of its area (see FlattenToArea), flattened finely for its size,
// as the region may be scaled up later. Nil: Path itself will do.
std::unique_ptr<TAMGPPath> RuleFreeFigures(TAMGPPath& Path) {
  // The caller gets nil and goes on with its own path, which saves the clone and the flattening.
  if (ConvexFigureTurn(Path.GetPathData()) != 0) return nullptr;
  const TRectF bounds = Path.GetPointBounds();
  const float extent = std::max(bounds.Width(), bounds.Height());
  // Written as a negation so that a NaN extent ends here as well as a zero one; either would give
  // a useless tolerance below.
  if (!(extent > 0)) return nullptr;
  std::unique_ptr<TAMGPPath> figures = Path.Clone();
  // The tolerance follows the larger side up to a cap: an extent of 100 gives about 0.098, and
  // from 256 upwards it stays at 0.25.
  figures->FlattenToArea(std::min(0.25f, extent / 1024));
  return figures;
}

}  // namespace

// Nil is accepted because GetHRGN returns it for an infinite region. The status of the deletion is
// ignored.
void DeleteHRGN(HRGN Region) {
  if (Region) GdipDeleteRegion(AsRegion(Region));
}

// ---- TAMGPRegion ------------------------------------------------------------------

IGPObjectOwner* TAMGPRegion::CheckOwner(IGPObjectOwner* AOwner, const char* Name) {
  // Called inside the constructors' initialiser lists, so a missing owner raises before the base
  // object is built and with the name of the class under construction.
  if (!AOwner) throw EGDIPException(FormatMessage("%s has no owner", Name));
  return AOwner;
}

TAMGPRegion::TAMGPRegion(IGPObjectOwner* AOwner) : TAMGPGraphicsObject(CheckOwner(AOwner, "TAMGPRegion")) {}

TAMGPRegion::TAMGPRegion(IGPObjectOwner* AOwner, HRGN aRegion)
    : TAMGPGraphicsObject(CheckOwner(AOwner, "TAMGPRegion")) {
  TAMGPRegion::Assign(aRegion);
}

// Nil does not mean an infinite region here, as it does for an HRGN: it selects the branch that
// copies the owner's current clip.
TAMGPRegion::TAMGPRegion(IGPObjectOwner* AOwner, GpRegion* aRegion)
    : TAMGPGraphicsObject(CheckOwner(AOwner, "TAMGPRegion")) {
  if (aRegion) {
    TAMGPRegion::Assign(aRegion);
    return;
  }
  // The owner's graphics first: when it cannot be made, no region is left
  // behind.
  GpGraphics* graphics = AOwner->Handle();
  GpRegion* region = nullptr;
  CheckGPStatus(GdipCreateRegion(&region));
  const GpStatus status = GdipGetClip(graphics, region);
  if (status != Ok && status != InvalidParameter) GdipDeleteRegion(region);
  CheckGPStatus(status);
  TakeNative(region);
}

TAMGPRegion::TAMGPRegion(IGPObjectOwner* AOwner, const TRect& aRect)
    : TAMGPGraphicsObject(CheckOwner(AOwner, "TAMGPRegion")) {
  const GpRect r = ToGPRect(aRect);
  GpRegion* region = nullptr;
  CheckGPStatus(GdipCreateRegionRectI(&r, &region));
  TakeNative(region);
}

TAMGPRegion::TAMGPRegion(IGPObjectOwner* AOwner, const TRectF& aRect)
    : TAMGPGraphicsObject(CheckOwner(AOwner, "TAMGPRegion")) {
  // Combine asks for the native region, which creates an infinite one on the spot; cmReplace then
  // leaves just the rectangle.
  TAMGPRegion::Combine(aRect, cmReplace);
}

TAMGPRegion::TAMGPRegion(IGPObjectOwner* AOwner, TAMGPPath& aPath)
    : TAMGPGraphicsObject(CheckOwner(AOwner, "TAMGPRegion")) {
  TAMGPRegion::Combine(aPath, cmReplace);
}

TAMGPRegion::TAMGPRegion(IGPObjectOwner* AOwner, const std::vector<std::uint8_t>& Data)
    : TAMGPGraphicsObject(CheckOwner(AOwner, "TAMGPRegion")) {
  GpRegion* region = nullptr;
  // Empty data leaves the region nil, and GetHandle later turns that into an infinite region.
  if (!Data.empty()) CheckGPStatus(GdipCreateRegionRgnData(Data.data(), static_cast<int>(Data.size()), &region));
  TakeNative(region);
}

// The derived part is already gone when this runs, so the call names this class's version
// outright. For a canvas region it finds FHandle nil and deletes nothing.
TAMGPRegion::~TAMGPRegion() { TAMGPRegion::FreeHandle(); }

// Takes ownership of Native. FreeHandle also drops the gathered figures and the known-empty mark,
// which described the old region and would otherwise be applied to the new one. Nil is allowed and
// stands for an infinite region still to be made.
void TAMGPRegion::TakeNative(GpRegion* Native) {
  FreeHandle();
  FHandle = Native;
}

// The one gate to the native region. A missing region is created infinite, and gathered figures
// are merged before the pointer is handed out, so callers see the complete area. Code that reads
// FHandle directly would miss figures still waiting.
void* TAMGPRegion::GetHandle() {
  if (!FHandle) {
    GpRegion* region = nullptr;
    CheckGPStatus(GdipCreateRegion(&region));
    FHandle = region;
  }
  if (FGathered) MergeGatheredFigures();
  return FHandle;
}

void TAMGPRegion::MergeGatheredFigures() {
  // Moving the path out first ends the gathering, so the merge happens once and a nested GetHandle
  // would not start it again.
  const std::unique_ptr<TAMGPPath> gathered = std::move(FGathered);
  // Overlapping figures unite only under the non-zero rule.
  const std::unique_ptr<TAMGPPath> figures = RuleFreeFigures(*gathered);
  // FHandle can be used directly because GetHandle, the caller, has just made sure it exists.
  // Gathering starts only after Clear, so the figures are united with an empty region.
  CheckGPStatus(
      GdipCombineRegionPath(static_cast<GpRegion*>(FHandle), (figures ? *figures : *gathered).NativePath(), cmUnion));
}

// Adds a copy of the path to FGathered without touching the native region. False means the path is
// not one convex figure; nothing has changed then, and the caller must unite it the ordinary way.
bool TAMGPRegion::UniteConvexFigure(TAMGPPath& aPath) {
  const int turn = ConvexFigureTurn(aPath.GetPathData());
  if (turn == 0) return false;
  std::unique_ptr<TAMGPPath> figure = aPath.Clone();
  // All gathered figures must turn the same way. Under the non-zero rule two overlapping figures
  // of equal turn count 1 + 1 = 2 and stay filled, while opposite turns count 1 - 1 = 0 and would
  // cut a hole where they overlap.
  if (turn < 0) figure->Reverse();
  if (!FGathered) {
    figure->SetFillMode(fmNonZero);
    FGathered = std::move(figure);
  } else {
    FGathered->Append(*figure, false);
  }
  return true;
}

// Returns the object to its initial state: the next GetHandle creates an infinite region, whatever
// the area was before.
void TAMGPRegion::FreeHandle() {
  FGathered.reset();
  FKnownEmpty = false;
  if (FHandle) {
    GdipDeleteRegion(static_cast<GpRegion*>(FHandle));
    FHandle = nullptr;
  }
  TAMGPGraphicsObject::FreeHandle();
}

// The result is borrowed: it lives as long as Other, or as long as Keep when that was filled, so
// Keep must outlast its use. Callers also read Keep to learn whether Other was a canvas region.
GpRegion* TAMGPRegion::RegionOf(TAMGPRegion& Other, std::unique_ptr<TAMGPRegion>& Keep) {
  if (!Other.IsCanvasRegion()) return Other.NativeRegion();
  Keep = Other.Clone();
  return Keep->NativeRegion();
}

void TAMGPRegion::Assign(const TAMGPGraphicsObject& Source) {
  auto* source = dynamic_cast<const TAMGPRegion*>(&Source);
  if (!source) {
    TAMGPGraphicsObject::Assign(Source);
    return;
  }
  std::unique_ptr<TAMGPRegion> keep;
  // The const_cast is needed because asking for the native region may create it or merge gathered
  // figures; the area of the source stays the same.
  GpRegion* native = RegionOf(const_cast<TAMGPRegion&>(*source), keep);
  GpRegion* copy = nullptr;
  // The copy is made before TakeNative frees the old region, so a region can be assigned to
  // itself.
  CheckGPStatus(GdipCloneRegion(native, &copy));
  TakeNative(copy);
  Changed();
}

void TAMGPRegion::Assign(GpRegion* aRegion) {
  GpRegion* copy = nullptr;
  if (aRegion) CheckGPStatus(GdipCloneRegion(aRegion, &copy));
  TakeNative(copy);
}

void TAMGPRegion::Assign(HRGN aRegion) {
  // A nil handle stands for the infinite region.
  GpRegion* region = nullptr;
  if (aRegion)
    CheckGPStatus(GdipCreateRegionHrgn(aRegion, &region));
  else
    CheckGPStatus(GdipCreateRegion(&region));
  TakeNative(region);
}

// NativeRegion never returns nil for a plain region, so the constructor copies it and does not
// fall into its clip snapshot branch.
std::unique_ptr<TAMGPRegion> TAMGPRegion::Clone() {
  return std::make_unique<TAMGPRegion>(RequireOwner(), NativeRegion());
}

void TAMGPRegion::Clear() {
  // Dropped before NativeRegion is called, which would otherwise merge the figures into a region
  // about to be emptied.
  FGathered.reset();
  CheckGPStatus(GdipSetEmpty(NativeRegion()));
  Changed();
  // Must follow Changed, which resets the mark. It lets the next union of a convex figure start
  // gathering.
  FKnownEmpty = true;
}

void TAMGPRegion::MakeInfinite() {
  CheckGPStatus(GdipSetInfinite(NativeRegion()));
  Changed();
}

void TAMGPRegion::Combine(const TRect& aRect, TGPRegionCombineMode Mode) {
  const GpRect r = ToGPRect(aRect);
  CheckGPStatus(GdipCombineRegionRectI(NativeRegion(), &r, Mode));
  Changed();
}

void TAMGPRegion::Combine(const TRectF& aRect, TGPRegionCombineMode Mode) {
  const GpRectF r = RectFToGPRectF(aRect);
  CheckGPStatus(GdipCombineRegionRect(NativeRegion(), &r, Mode));
  Changed();
}

void TAMGPRegion::Combine(TAMGPPath& aPath, TGPRegionCombineMode Mode) {
  // After Clear, the first convex union starts FGathered, and its presence keeps this route open
  // once Changed has reset FKnownEmpty. Uniting three circles thus costs one native merge, at the
  // next use of the region. A figure that is not convex, or another mode, goes below, where
  // NativeRegion merges what was gathered; later unions then take the plain route until the next
  // Clear.
  if (Mode == cmUnion && (FKnownEmpty || FGathered) && UniteConvexFigure(aPath)) {
    Changed();
    return;
  }
  const std::unique_ptr<TAMGPPath> figures = RuleFreeFigures(aPath);
  CheckGPStatus(GdipCombineRegionPath(NativeRegion(), (figures ? *figures : aPath).NativePath(), Mode));
  Changed();
}

void TAMGPRegion::Combine(TAMGPRegion& aRegion, TGPRegionCombineMode Mode) {
  std::unique_ptr<TAMGPRegion> keep;
  // When aRegion is this region, this call has already merged its gathered figures, so both
  // arguments below are the same finished native region.
  GpRegion* other = RegionOf(aRegion, keep);
  CheckGPStatus(GdipCombineRegionRegion(NativeRegion(), other, Mode));
  Changed();
}

void TAMGPRegion::Translate(int DX, int DY) {
  CheckGPStatus(GdipTranslateRegionI(NativeRegion(), DX, DY));
  Changed();
}

void TAMGPRegion::Translate(float DX, float DY) {
  CheckGPStatus(GdipTranslateRegion(NativeRegion(), DX, DY));
  Changed();
}

void TAMGPRegion::ApplyMatrix(const TMatrix& aMatrix) {
  TGPMatrixHandle matrix = MatrixToGPMatrix(aMatrix);
  CheckGPStatus(GdipTransformRegion(NativeRegion(), matrix.get()));
  Changed();
}

TRectF TAMGPRegion::GetBounds() {
  GpRectF r{};
  CheckGPStatus(GdipGetRegionBounds(NativeRegion(), OwnerGraphics(), &r));
  return FromGPRectF(r);
}

bool TAMGPRegion::IsEmpty() {
  GpBOOL result = 0;
  CheckGPStatus(GdipIsEmptyRegion(NativeRegion(), OwnerGraphics(), &result));
  return result != 0;
}

bool TAMGPRegion::IsInfinite() {
  GpBOOL result = 0;
  CheckGPStatus(GdipIsInfiniteRegion(NativeRegion(), OwnerGraphics(), &result));
  return result != 0;
}

bool TAMGPRegion::IsVisible(const TPoint& aPoint) {
  GpBOOL result = 0;
  CheckGPStatus(GdipIsVisibleRegionPointI(NativeRegion(), aPoint.X, aPoint.Y, OwnerGraphics(), &result));
  return result != 0;
}

bool TAMGPRegion::IsVisible(const TPointF& aPoint) {
  GpBOOL result = 0;
  CheckGPStatus(GdipIsVisibleRegionPoint(NativeRegion(), aPoint.X, aPoint.Y, OwnerGraphics(), &result));
  return result != 0;
}

// True as soon as some part of the rectangle lies in the region; it need not be wholly inside.
bool TAMGPRegion::IsVisible(const TRect& aRect) {
  GpBOOL result = 0;
  const GpRect r = ToGPRect(aRect);
  CheckGPStatus(GdipIsVisibleRegionRectI(NativeRegion(), r.X, r.Y, r.Width, r.Height, OwnerGraphics(), &result));
  return result != 0;
}

bool TAMGPRegion::IsVisible(const TRectF& aRect) {
  GpBOOL result = 0;
  const GpRectF r = RectFToGPRectF(aRect);
  CheckGPStatus(GdipIsVisibleRegionRect(NativeRegion(), r.X, r.Y, r.Width, r.Height, OwnerGraphics(), &result));
  return result != 0;
}

HRGN TAMGPRegion::GetHRGN() {
  GpHRGN h = nullptr;
  CheckGPStatus(GdipGetRegionHRgn(NativeRegion(), OwnerGraphics(), &h));
  return static_cast<HRGN>(h);
}

std::vector<std::uint8_t> TAMGPRegion::GetData() {
  unsigned size = 0;
  CheckGPStatus(GdipGetRegionDataSize(NativeRegion(), &size));
  std::vector<std::uint8_t> data(size);
  if (size == 0) return data;
  unsigned filled = 0;
  CheckGPStatus(GdipGetRegionData(NativeRegion(), data.data(), size, &filled));
  // The smaller of the two counts is kept, so the result is cut to the bytes written and never
  // grows past the buffer.
  data.resize(std::min(filled, size));
  return data;
}

TGPRegionScans TAMGPRegion::GetRegionScans() {
  TGPMatrixHandle matrix = MatrixToGPMatrix(RequireOwner()->Matrix());
  unsigned count = 0;
  // The count and the scans must be taken with the same matrix, as the number of rectangles
  // depends on the transform.
  CheckGPStatus(GdipGetRegionScansCount(NativeRegion(), &count, matrix.get()));
  std::vector<GpRectF> rects(count);
  int filled = 0;
  if (count > 0) CheckGPStatus(GdipGetRegionScans(NativeRegion(), rects.data(), &filled, matrix.get()));
  // The library reports a signed count; clamping keeps it between 0 and the allocated number, so a
  // negative value cannot become a huge size.
  rects.resize(static_cast<std::size_t>(std::clamp(filled, 0, static_cast<int>(count))));
  TGPRegionScans scans;
  scans.reserve(rects.size());
  for (const GpRectF& r : rects) scans.push_back({r.X, r.Y, r.Width, r.Height});
  return scans;
}

bool TAMGPRegion::Equals(TAMGPGraphicsObject* Obj) {
  auto* other = dynamic_cast<TAMGPRegion*>(Obj);
  // An object that is not a region, nil included, compares unequal here.
  if (!other) return Obj == this;
  std::unique_ptr<TAMGPRegion> keep;
  GpRegion* native = RegionOf(*other, keep);
  GpBOOL result = 0;
  CheckGPStatus(GdipIsEqualRegion(NativeRegion(), native, OwnerGraphics(), &result));
  return result != 0;
}

// ---- TGPCanvasRegion ------------------------------------------------------------

TGPCanvasRegion::TGPCanvasRegion(IGPObjectOwner* AOwner) : TAMGPRegion(CheckOwner(AOwner, "TGPCanvasRegion")) {}

// Use this for changes of the clip and OwnerGraphics for queries. The graphics are fetched first,
// so a lost owner raises before the canvas is told of a change. The notice must come before the
// clip call, while the old clip can still be kept for open saves.
GpGraphics* TGPCanvasRegion::GraphicsToClip() {
  GpGraphics* graphics = OwnerGraphics();
  if (auto* canvas = dynamic_cast<TGPCanvas*>(Owner())) canvas->ClipWillChange();
  return graphics;
}

void TGPCanvasRegion::Assign(const TAMGPGraphicsObject& Source) {
  auto* source = dynamic_cast<const TAMGPRegion*>(&Source);
  if (!source) {
    TAMGPRegion::Assign(Source);
    return;
  }
  // The clip already is what would be assigned, so neither a snapshot nor a notice to the canvas
  // is needed.
  if (source == this) return;
  std::unique_ptr<TAMGPRegion> keep;
  GpRegion* native = RegionOf(const_cast<TAMGPRegion&>(*source), keep);
  // The region replaces the clip at its own position; the half-pixel move belongs to Combine.
  CheckGPStatus(GdipSetClipRegion(GraphicsToClip(), native, cmReplace));
}

void TGPCanvasRegion::Assign(GpRegion* aRegion) {
  CheckGPStatus(GdipSetClipRegion(GraphicsToClip(), aRegion, cmReplace));
}

void TGPCanvasRegion::Assign(HRGN aRegion) {
  // A nil handle is the infinite region: no clipping.
  if (!aRegion)
    CheckGPStatus(GdipResetClip(GraphicsToClip()));
  else
    CheckGPStatus(GdipSetClipHrgn(GraphicsToClip(), aRegion, cmReplace));
}

// Gives a plain region detached from the canvas: changing the copy leaves the clip alone.
std::unique_ptr<TAMGPRegion> TGPCanvasRegion::Clone() { return Snapshot(); }

// Unlike the base class, where Clear leaves an empty area, this removes the clipping altogether.
void TGPCanvasRegion::Clear() { CheckGPStatus(GdipResetClip(GraphicsToClip())); }

// Clear, or assigning a nil HRGN, is the way to lift the clip.
void TGPCanvasRegion::MakeInfinite() { throw EInvalidOperation(SInvalidCanvasOperation); }

void TGPCanvasRegion::Combine(const TRect& aRect, TGPRegionCombineMode Mode) {
  CheckGPStatus(GdipSetClipRectI(GraphicsToClip(), aRect.Left, aRect.Top, aRect.Right - aRect.Left,
                                 aRect.Bottom - aRect.Top, Mode));
}

void TGPCanvasRegion::Combine(const TRectF& aRect, TGPRegionCombineMode Mode) {
  const GpRectF r = RectFToGPRectF(aRect);
  CheckGPStatus(GdipSetClipRect(GraphicsToClip(), r.X, r.Y, r.Width, r.Height, Mode));
}

// An owner that is not a canvas gives false, and figures then clip exactly where they are.
bool TGPCanvasRegion::FiguresAreOffset() const {
  const auto* canvas = dynamic_cast<const TGPCanvas*>(Owner());
  return canvas && canvas->FillsAreOffset();
}

// Figures (paths, and regions, which are made of them) clip where they
// would fill: the library moves unscaled fills by half a pixel but sets
// clips where they are, which left a step where a clipped edge met an
// unclipped one. Rectangles stay on the pixel grid, where images and text
// are drawn and controls are bounded; a clip already set (the clip with
// itself, another canvas's clip) is on the fills' footing already.
void TGPCanvasRegion::Combine(TAMGPPath& aPath, TGPRegionCombineMode Mode) {
  GpGraphics* graphics = GraphicsToClip();
  std::unique_ptr<TAMGPPath> figures = RuleFreeFigures(aPath);
  if (FiguresAreOffset()) {
    // RuleFreeFigures returns nil for a path usable as it is; it is cloned here so that the move
    // does not shift the caller's path.
    if (!figures) figures = aPath.Clone();
    figures->ApplyMatrix(TranslationMatrix(kLibraryFillOffset, kLibraryFillOffset));
  }
  CheckGPStatus(GdipSetClipPath(graphics, (figures ? *figures : aPath).NativePath(), Mode));
}

void TGPCanvasRegion::Combine(TAMGPRegion& aRegion, TGPRegionCombineMode Mode) {
  if (&aRegion == this) {
    // The clip with itself: take a snapshot first.
    std::unique_ptr<TAMGPRegion> snapshot = Snapshot();
    // The clip is on the fills' footing already, so the snapshot goes back without the offset.
    CheckGPStatus(GdipSetClipRegion(GraphicsToClip(), snapshot->NativeRegion(), Mode));
    return;
  }
  std::unique_ptr<TAMGPRegion> keep;
  GpRegion* native = RegionOf(aRegion, keep);
  // A filled keep means aRegion was another canvas's clip, which carries the offset already and
  // must not be moved twice. A plain region is moved in a copy, so the caller's stays put.
  if (!keep && FiguresAreOffset()) {
    keep = aRegion.Clone();
    keep->Translate(kLibraryFillOffset, kLibraryFillOffset);
    native = keep->NativeRegion();
  }
  CheckGPStatus(GdipSetClipRegion(GraphicsToClip(), native, Mode));
}

void TGPCanvasRegion::Translate(int DX, int DY) { CheckGPStatus(GdipTranslateClipI(GraphicsToClip(), DX, DY)); }

void TGPCanvasRegion::Translate(float DX, float DY) { CheckGPStatus(GdipTranslateClip(GraphicsToClip(), DX, DY)); }

void TGPCanvasRegion::ApplyMatrix(const TMatrix& aMatrix) {
  // The clip itself is transformed (a canvas region has no region of its
  // own for the plain operation to work on).
  std::unique_ptr<TAMGPRegion> snapshot = Snapshot();
  snapshot->ApplyMatrix(aMatrix);
  // The transformed snapshot replaces the clip; combining in another mode would mix it with the
  // untransformed one.
  CheckGPStatus(GdipSetClipRegion(GraphicsToClip(), snapshot->NativeRegion(), cmReplace));
  Changed();
}

TRectF TGPCanvasRegion::GetBounds() {
  GpRectF r{};
  CheckGPStatus(GdipGetClipBounds(OwnerGraphics(), &r));
  return {r.X, r.Y, r.X + r.Width, r.Y + r.Height};
}

bool TGPCanvasRegion::IsEmpty() {
  GpBOOL result = 0;
  CheckGPStatus(GdipIsClipEmpty(OwnerGraphics(), &result));
  return result != 0;
}

// Asks the graphics, not a region, so the answer is for the visible clip: a point outside the
// drawing surface is not visible even without clipping.
bool TGPCanvasRegion::IsVisible(const TPoint& aPoint) {
  GpBOOL result = 0;
  CheckGPStatus(GdipIsVisiblePointI(OwnerGraphics(), aPoint.X, aPoint.Y, &result));
  return result != 0;
}

bool TGPCanvasRegion::IsVisible(const TPointF& aPoint) {
  GpBOOL result = 0;
  CheckGPStatus(GdipIsVisiblePoint(OwnerGraphics(), aPoint.X, aPoint.Y, &result));
  return result != 0;
}

bool TGPCanvasRegion::IsVisible(const TRect& aRect) {
  GpBOOL result = 0;
  CheckGPStatus(GdipIsVisibleRectI(OwnerGraphics(), aRect.Left, aRect.Top, aRect.Right - aRect.Left,
                                   aRect.Bottom - aRect.Top, &result));
  return result != 0;
}

bool TGPCanvasRegion::IsVisible(const TRectF& aRect) {
  GpBOOL result = 0;
  const GpRectF r = RectFToGPRectF(aRect);
  CheckGPStatus(GdipIsVisibleRect(OwnerGraphics(), r.X, r.Y, r.Width, r.Height, &result));
  return result != 0;
}

// The temporary snapshot ends with this statement, but the handle is a separate object that the
// caller must free.
HRGN TGPCanvasRegion::GetHRGN() { return Snapshot()->GetHRGN(); }

std::vector<std::uint8_t> TGPCanvasRegion::GetData() { return Snapshot()->GetData(); }

TGPRegionScans TGPCanvasRegion::GetRegionScans() { return Snapshot()->GetRegionScans(); }

bool TGPCanvasRegion::Equals(TAMGPGraphicsObject* Obj) {
  if (Obj == this) return true;
  // Needed because this object's own native region is nil. If Obj is a canvas region too, the base
  // comparison takes a second snapshot, of that clip.
  return Snapshot()->Equals(Obj);
}

}  // namespace mevane
