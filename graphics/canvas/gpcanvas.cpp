/*
 * Keeps the drawing settings as recorded fields beside a GDI+ graphics object that is made on
 * first need, from an image or a device context. Setters store a value in its record and push it
 * to the native object, and a newly made native object receives the records together. Saves of
 * settings and saves made by the library share one stack, FOpenSaves; restoring an entry drops it
 * and all entries above it. A settings save holds no clip at first, so ClipWillChange has to run
 * before the native clip changes.
 */
#include "graphics/canvas/gpcanvas.h"

#include <algorithm>

#include "graphics/geometry/pathdata.h"

namespace mevane {

namespace {

// The library antialiases only in HighQuality (2) and AntiAlias (4); the
// 8x8 mode (5) that SVG content asks for comes out aliased, so 4 is drawn.
constexpr int kSmoothingAntiAlias = 4;
constexpr int kSmoothingAntiAlias8x8 = 5;

// Translates on the way to the library only: the record keeps 5, so the mode that was asked for is
// what gets saved, restored and copied to other canvases.
int NativeSmoothingMode(int Mode) { return Mode == kSmoothingAntiAlias8x8 ? kSmoothingAntiAlias : Mode; }

// A bitmap wrapper over a native bitmap made elsewhere.
class TNativeBitmap : public TAMGPBitmap {
 public:
  explicit TNativeBitmap(GpBitmap* Native) { SetNative(Native); }
};

}  // namespace

// Both ClearType qualities give the same hint, and fqDefault, like a value outside the enum, ends
// at the system default.
TGPTextRenderingHint FontQualityHint(TFontQuality Quality) {
  switch (Quality) {
    case fqDraft:
      return trhSingleBitPerPixel;
    case fqProof:
      return trhAntiAlias;
    case fqNonAntialiased:
      return trhSingleBitPerPixelGridFit;
    case fqAntialiased:
      return trhAntiAliasGridFit;
    case fqClearType:
    case fqClearTypeNatural:
      return trhClearTypeGridFit;
    case fqDefault:
      break;
  }
  return trhSystemDefault;
}

// ---- TGPCanvasSaveState -------------------------------------------------------------

TGPCanvasSaveState::TGPCanvasSaveState(TGPCanvas* aCanvas) : FCanvas(aCanvas) {
  FFont = std::make_unique<TAMGPFont>(aCanvas);
  FFill = std::make_unique<TAMGPBrush>(aCanvas);
  FStroke = std::make_unique<TAMGPPen>(aCanvas);
}

TGPCanvasSaveState::~TGPCanvasSaveState() {
  FFont.reset();
  FFill.reset();
  FStroke.reset();
}

// The copies come first and the stack entry after them, so a copy that raises leaves no open save
// behind. FAssigned is set last: a state whose Assign failed still counts as free and can be used
// again.
void TGPCanvasSaveState::Assign(TGPCanvas& Source) {
  FFill->Assign(Source.Brush());
  FStroke->Assign(Source.Stroke());
  FFont->Assign(Source.Font());
  FSerial = Source.SaveSettings();
  FSaveState = 0;
  FAssigned = true;
}

// Puts the objects back from the copies, then has the canvas unwind its stack to this state's
// entry. With states A, B and C saved in that order, restoring A drops all three entries, and
// ReleaseDiscardedStates then marks B and C as free, so restoring them later does nothing.
void TGPCanvasSaveState::AssignTo(TGPCanvas& Dest) {
  if (!FAssigned) return;  // restored already, or discarded by an outer restore
  // Cleared before the work, so a second restore of the same state does nothing even if a step
  // below raises.
  FAssigned = false;
  Dest.Brush().Assign(*FFill);
  Dest.Stroke().Assign(*FStroke);
  Dest.Font().Assign(*FFont);
  Dest.RestoreNative(FSerial);
  Dest.ReleaseDiscardedStates();
}

// ---- construction ---------------------------------------------------------------------

TGPCanvas::TGPCanvas() = default;

// Makes no native graphics yet; GetHandle does that on first use. Because the delegated
// constructor has finished by then, the destructor runs if InitCanvas raises.
TGPCanvas::TGPCanvas(HDC aHandle) : TGPCanvas() {
  FHdc = aHandle;
  InitCanvas();
}

TGPCanvas::TGPCanvas(const TCanvas& Canvas) : TGPCanvas(Canvas.Handle()) {
  FBrush->Assign(Canvas.Brush);
  FPen->Assign(Canvas.Pen);
  FFont->Assign(Canvas.Font);
}

// Keeps the native image pointer alone. GetHandle uses it later, so the image must still hold that
// native image when the first drawing call or setting change comes.
TGPCanvas::TGPCanvas(TAMGPImage& Image) : TGPCanvas() {
  FImage = Image.NativeImage();
  InitCanvas();
}

// Sets the records without a library call; PushRecordedState carries them over once the native
// object exists.
void TGPCanvas::InitCanvas() {
  FCanvasSaveData.clear();
  FBrush = std::make_unique<TAMGPBrush>(this);
  FPen = std::make_unique<TAMGPPen>(this);
  FFont = std::make_unique<TAMGPFont>(this);
  FCompositingQuality = 0;
  FTextRenderingHint = trhSystemDefault;
  FInterpolationMode = 0;
  FSmoothingMode = 0;
  FPixelOffsetMode = 0;
  FPageScale = 1.0f;
  FPageUnit = uDisplay;
  FStringFormat = std::make_unique<TAMGPStringFormat>(this);
  FClipRegion = std::make_unique<TGPCanvasRegion>(this);
  FMatrix = IdentityMatrix;
}

// The save states and drawing objects were made with this canvas as their owner, so they go while
// the registry is still there to unregister from. FreeAll then takes what the registry still
// holds, and the graphics goes last; it is null if nothing ever needed it.
TGPCanvas::~TGPCanvas() {
  FCanvasSaveData.clear();
  FPen.reset();
  FFont.reset();
  FBrush.reset();
  FStringFormat.reset();
  FClipRegion.reset();
  FGPObjects.FreeAll(this);
  if (FHandle) GdipDeleteGraphics(FHandle);
}

// ---- owner contract and native object ----------------------------------------------------

void TGPCanvas::NotifyGPObject(TAMGPGraphicsObject* Obj, int Operation) {
  // Operation 0 registers the object, 1 unregisters it and cuts its link to this canvas; other
  // values and a null object are ignored.
  if (!Obj) return;
  if (Operation == 0) {
    FGPObjects.Add(Obj);
  } else if (Operation == 1) {
    FGPObjects.Remove(Obj);
    Obj->DetachOwner(this);
  }
}

// Returns the native graphics, making it on the first call. An image canvas draws on its image;
// the device context is used when there is no image.
GpGraphics* TGPCanvas::GetHandle() {
  if (FHandle) return FHandle;
  GpGraphics* graphics = nullptr;
  const GpStatus status =
      FImage ? GdipGetImageGraphicsContext(FImage, &graphics) : CreateGraphicsFromDC(FHdc, &graphics);
  CheckGPStatus(status);
  // A refusal the status check tolerates still leaves no graphics: that is
  // a failure here, or every later use would ask again.
  if (!graphics) throw EGDIPException(status == Ok ? static_cast<int>(GenericError) : status);
  // Stored before the push: each Apply method calls GetHandle itself, and with FHandle still null
  // that would make another graphics and recurse without end.
  FHandle = graphics;
  PushRecordedState();
  return FHandle;
}

GpGraphics* TGPCanvas::Ready() { return GetHandle(); }

// Makes the requested native objects now, so that a failure shows here and not halfway through a
// drawing call.
void TGPCanvas::RequiredState(const TCanvasStates& ReqState) {
  if (ReqState.Contains(csHandleValid)) GetHandle();
  if (ReqState.Contains(csBrushValid)) FBrush->GetHandle();
  if (ReqState.Contains(csFontValid)) FFont->GetHandle();
  if (ReqState.Contains(csPenValid)) FPen->GetHandle();
}

// Each Apply method sends one record to the native object and makes that object first if needed.
// The first changed setting on a new canvas therefore pushes all the records through GetHandle and
// then its own value once more.
void TGPCanvas::ApplyPixelOffsetMode() { CheckGPStatus(GdipSetPixelOffsetMode(GetHandle(), FPixelOffsetMode)); }
void TGPCanvas::ApplyTextRenderingHint() { CheckGPStatus(GdipSetTextRenderingHint(GetHandle(), FTextRenderingHint)); }
void TGPCanvas::ApplyCompositingQuality() {
  CheckGPStatus(GdipSetCompositingQuality(GetHandle(), FCompositingQuality));
}
void TGPCanvas::ApplySmoothingMode() {
  CheckGPStatus(GdipSetSmoothingMode(GetHandle(), NativeSmoothingMode(FSmoothingMode)));
}
void TGPCanvas::ApplyTextContrast() { CheckGPStatus(GdipSetTextContrast(GetHandle(), FTextContrast)); }
void TGPCanvas::ApplyCompositingMode() { CheckGPStatus(GdipSetCompositingMode(GetHandle(), FCompositingMode)); }
void TGPCanvas::ApplyInterpolationMode() { CheckGPStatus(GdipSetInterpolationMode(GetHandle(), FInterpolationMode)); }
void TGPCanvas::ApplyPageScale() { CheckGPStatus(GdipSetPageScale(GetHandle(), FPageScale)); }
void TGPCanvas::ApplyMatrix() { SetNativeWorld(GetHandle(), FMatrix); }

// Sets the native transform and leaves FMatrix alone, so callers can switch to the identity for a
// moment and come back from the record. One native matrix is kept and refilled, since the library
// copies its values. Only the six affine values are passed on.
void TGPCanvas::SetNativeWorld(GpGraphics* G, const TMatrix& M) {
  if (!FNativeWorld)
    FNativeWorld = MatrixToGPMatrix(M);
  else
    CheckGPStatus(GdipSetMatrixElements(FNativeWorld.get(), M.m11, M.m12, M.m21, M.m22, M.m31, M.m32));
  CheckGPStatus(GdipSetWorldTransform(G, FNativeWorld.get()));
}

// Pushes without comparing, for the moments when the native values are not known to match: a new
// graphics object, or records that were overwritten as a block.
void TGPCanvas::PushRecordedState() {
  ApplyPixelOffsetMode();
  ApplyTextRenderingHint();
  ApplyCompositingQuality();
  ApplySmoothingMode();
  ApplyTextContrast();
  ApplyCompositingMode();
  ApplyInterpolationMode();
  ApplyPageScale();
  // The matrix too: a matrix recorded before the native object existed
  // (by Assign) must reach it.
  ApplyMatrix();
}

// The settings that a save carries. A new setting has to be added here, in SetRecordedState and in
// PutBackSettings, or a restore will lose it. Clip, pen position, brush, pen and font are not part
// of it.
TGPCanvasSaveState::TRecordedState TGPCanvas::RecordedState() const {
  TGPCanvasSaveState::TRecordedState s;
  s.PixelOffsetMode = FPixelOffsetMode;
  s.TextRenderingHint = FTextRenderingHint;
  s.CompositingQuality = FCompositingQuality;
  s.Matrix = FMatrix;
  s.SmoothingMode = FSmoothingMode;
  s.TextContrast = FTextContrast;
  s.CompositingMode = FCompositingMode;
  s.InterpolationMode = FInterpolationMode;
  s.PageScale = FPageScale;
  s.PageUnit = FPageUnit;
  return s;
}

// Changes the records alone; with a live native object the caller must follow with
// PushRecordedState.
void TGPCanvas::SetRecordedState(const TGPCanvasSaveState::TRecordedState& s) {
  FPixelOffsetMode = s.PixelOffsetMode;
  FTextRenderingHint = s.TextRenderingHint;
  FCompositingQuality = s.CompositingQuality;
  FMatrix = s.Matrix;
  FSmoothingMode = s.SmoothingMode;
  FTextContrast = s.TextContrast;
  FCompositingMode = s.CompositingMode;
  FInterpolationMode = s.InterpolationMode;
  FPageScale = s.PageScale;
  FPageUnit = s.PageUnit;
}

// ---- settings ------------------------------------------------------------------------

void TGPCanvas::SetCompositingMode(TGPCompositingMode Value) {
  // The comparison is with the record, not with the native object. An unchanged value makes no
  // library call and no native object, but a mode set natively behind the record's back would go
  // unnoticed here. The setters below work the same way, except SetMatrix, which always pushes.
  if (Value == FCompositingMode) return;
  FCompositingMode = Value;
  ApplyCompositingMode();
}

void TGPCanvas::SetCompositingQuality(int Value) {
  if (Value == FCompositingQuality) return;
  FCompositingQuality = static_cast<std::int8_t>(Value);
  ApplyCompositingQuality();
}

void TGPCanvas::SetSmoothingMode(int Value) {
  // Compares the requested modes: going from 4 to 5 changes the record and pushes again, although
  // the library receives 4 both times.
  if (Value == FSmoothingMode) return;
  FSmoothingMode = static_cast<std::int8_t>(Value);
  ApplySmoothingMode();
}

void TGPCanvas::SetTextContrast(TGPTextContrast Value) {
  if (Value == FTextContrast) return;
  FTextContrast = Value;
  ApplyTextContrast();
}

void TGPCanvas::SetTextRenderingHint(TGPTextRenderingHint Value) {
  if (Value == FTextRenderingHint) return;
  FTextRenderingHint = Value;
  ApplyTextRenderingHint();
}

void TGPCanvas::SetPageScale(float Value) {
  if (Value == FPageScale) return;
  FPageScale = Value;
  ApplyPageScale();
}

void TGPCanvas::SetMatrix(const TMatrix& Value) {
  FMatrix = Value;
  ApplyMatrix();
}

float TGPCanvas::PixelsPerInchx() {
  // Starts at 0, so a failure that CheckGPStatus lets pass returns 0 and not an undefined value.
  float dpi = 0;
  CheckGPStatus(GdipGetDpiX(GetHandle(), &dpi));
  return dpi;
}

float TGPCanvas::PixelsPerInchy() {
  float dpi = 0;
  CheckGPStatus(GdipGetDpiY(GetHandle(), &dpi));
  return dpi;
}

TRect TGPCanvas::GetClipRect() { return RectFToRect(FClipRegion->GetBounds()); }

void TGPCanvas::Clear(TAMGPColor aColor) { CheckGPStatus(GdipGraphicsClear(GetHandle(), aColor)); }

// These four raise whatever their arguments are, before the native object is made or touched.
int TGPCanvas::GetCanvasOrientation() { throw EInvalidOperation(SInvalidCanvasOperation); }
TAMGPColor TGPCanvas::GetPixel(int, int) { throw EInvalidOperation(SInvalidCanvasOperation); }
void TGPCanvas::SetPixel(int, int, TAMGPColor) { throw EInvalidOperation(SInvalidCanvasOperation); }
void TGPCanvas::FloodFill(int, int, TColor, int) { throw EInvalidOperation(SInvalidCanvasOperation); }

// ---- copying settings -------------------------------------------------------------------

void TGPCanvas::Assign(TGPCanvas& Source) {
  if (&Source == this) return;
  SetRecordedState(Source.RecordedState());
  FPenPos = Source.FPenPos;
  // A live native object gets the copied modes and matrix at once, so the
  // records and the native state never drift apart; otherwise they are
  // pushed when it is made.
  if (FHandle) PushRecordedState();
  // The clip: a source without native object has none, and copying it
  // makes no native object on either side.
  if (Source.HandleAllocated())
    FClipRegion->Assign(Source.ClipRegion());
  else if (FHandle)
    FClipRegion->Clear();
  // The drawing objects are copied, but open saves are not: a state saved on Source cannot be
  // restored on this canvas.
  FStringFormat->Assign(Source.StringFormat());
  FPen->Assign(Source.Stroke());
  FFont->Assign(Source.Font());
  FBrush->Assign(Source.Brush());
}

// Reads the settings of a foreign graphics into the records, then brings the native object, if
// there is one, in line with them. A null source changes nothing.
void TGPCanvas::Assign(GpGraphics* Source) {
  if (!Source) return;
  int value = 0;
  CheckGPStatus(GdipGetPixelOffsetMode(Source, &value));
  FPixelOffsetMode = static_cast<std::int8_t>(value);
  // Set to 0 before each query, so a failure that the status check tolerates records 0 and not the
  // answer to the previous query.
  value = 0;
  CheckGPStatus(GdipGetTextRenderingHint(Source, &value));
  // Held to the enum's range before the cast: an answer of 7 would be recorded as 5. Contrast and
  // page unit are limited in the same way below.
  FTextRenderingHint = static_cast<TGPTextRenderingHint>(std::clamp(value, 0, 5));
  value = 0;
  CheckGPStatus(GdipGetCompositingQuality(Source, &value));
  FCompositingQuality = static_cast<std::int8_t>(value);
  value = 0;
  CheckGPStatus(GdipGetSmoothingMode(Source, &value));
  FSmoothingMode = static_cast<std::int8_t>(value);
  unsigned contrast = 0;
  CheckGPStatus(GdipGetTextContrast(Source, &contrast));
  FTextContrast = static_cast<TGPTextContrast>(std::min(contrast, 12u));
  value = 0;
  CheckGPStatus(GdipGetCompositingMode(Source, &value));
  FCompositingMode = value == cmSourceCopy ? cmSourceCopy : cmSourceOver;
  value = 0;
  CheckGPStatus(GdipGetInterpolationMode(Source, &value));
  FInterpolationMode = static_cast<std::int8_t>(value);
  float scale = 1.0f;
  CheckGPStatus(GdipGetPageScale(Source, &scale));
  FPageScale = scale;
  GpUnit unit = uDisplay;
  CheckGPStatus(GdipGetPageUnit(Source, &unit));
  FPageUnit = static_cast<TGPUnit>(std::clamp(unit, 0, 6));
  if (FHandle) {
    // Has to come before the clip is replaced, so open settings saves can still copy the old one.
    // It also has to come before FMatrix is overwritten below, because CopyNativeClip takes
    // FMatrix for the present native transform and sets it again afterwards.
    ClipWillChange();
    CheckGPStatus(GdipSetClipGraphics(FHandle, Source, cmReplace));
  }
  GpMatrix* native = nullptr;
  CheckGPStatus(GdipCreateMatrix2(1, 0, 0, 1, 0, 0, &native));
  // Owns the native matrix from here on, so it is freed if a later call raises.
  const TGPMatrixHandle matrix(native);
  CheckGPStatus(GdipGetWorldTransform(Source, matrix.get()));
  FMatrix = IdentityMatrix;
  GPMatrixToMatrix(matrix.get(), FMatrix);
  // The native matrix holds six values; the third column is set to that of a plain affine matrix.
  FMatrix.m13 = 0;
  FMatrix.m23 = 0;
  FMatrix.m33 = 1;
  // Keep the native object in line with what was just recorded.
  if (FHandle) PushRecordedState();
}

// ---- registry and helpers -------------------------------------------------------------

TAMGPPath* TGPCanvas::RSGPPath(const TAMPathData& Path) {
  // The path belongs to the canvas: the registry adopts it, and FOwned remembers that it may be
  // released through FreeGPObject. It lives until that call or until the canvas goes, so the
  // caller must not delete it. If the copy raises, the unique_ptr frees the path.
  auto path = std::make_unique<TAMGPPath>(this);
  path->Assign(Path);
  TAMGPPath* raw = path.get();
  FGPObjects.Adopt(std::move(path));
  FOwned.push_back(raw);
  return raw;
}

void TGPCanvas::FreeGPObject(TAMGPGraphicsObject* Obj) {
  auto it = std::find(FOwned.begin(), FOwned.end(), Obj);
  // Frees only objects that RSGPPath handed out and the registry still holds. The pointer is just
  // compared up to here, so null, an unknown object or one freed earlier does nothing.
  if (!Obj || it == FOwned.end() || !FGPObjects.Contains(Obj)) return;
  FOwned.erase(it);
  // The registry lets go when the object unregisters in its destructor.
  std::unique_ptr<TAMGPGraphicsObject> free(Obj);
}

// Makes a new bitmap that takes its resolution from this graphics; no pixels are copied from the
// canvas into it.
std::unique_ptr<TAMGPBitmap> TGPCanvas::MakeScreenshot(int Width, int Height) {
  // A size the library refuses (0 or negative) is left to it.
  if (Width > 0 && Height > 0) TAMGPBitmap::CheckSize(static_cast<unsigned>(Width), static_cast<unsigned>(Height));
  GpBitmap* bitmap = nullptr;
  CheckGPStatus(GdipCreateBitmapFromGraphics(Width, Height, GetHandle(), &bitmap));
  // A status that CheckGPStatus lets pass can still leave no bitmap, so the pointer is tested as
  // well.
  if (!bitmap) throw EGDIPException(static_cast<int>(InvalidParameter));
  return std::make_unique<TNativeBitmap>(bitmap);
}

// ---- save states -----------------------------------------------------------------------

namespace {

// The library refuses the 513th nested save; save states keep to the same
// depth.
constexpr std::size_t MaxOpenSaves = 512;

}  // namespace

// Makes a save in the library and puts its entry on the shared stack. Returns the serial that
// RestoreNative looks for and gives the library's own id through Id.
std::uint64_t TGPCanvas::SaveNative(GpGraphicsState& Id) {
  // Settings saves count too, although the library does not see them: 500 of them and 12 native
  // ones fill the stack.
  if (FOpenSaves.size() >= MaxOpenSaves) throw EGDIPException(static_cast<int>(OutOfMemory));
  GpGraphicsState state = 0;
  CheckGPStatus(GdipSaveGraphics(GetHandle(), &state));
  TOpenSave save;
  // Both kinds of save draw on one counter, so a serial names a single entry and the stack stays
  // in rising order.
  save.Serial = FNextSerial++;
  save.NativeId = state;
  FOpenSaves.push_back(std::move(save));
  Id = state;
  return FOpenSaves.back().Serial;
}

// Copies the records and makes no library save. The clip is not copied yet: ClipWillChange adds it
// when the clip is about to change, so a save with no clip change inside it costs no region.
std::uint64_t TGPCanvas::SaveSettings() {
  if (FOpenSaves.size() >= MaxOpenSaves) throw EGDIPException(static_cast<int>(OutOfMemory));
  // Runs before the entry is added, so a failure to make the native object leaves the stack as it
  // was.
  GetHandle();
  TOpenSave save;
  save.Serial = FNextSerial++;
  save.Recorded = RecordedState();
  FOpenSaves.push_back(std::move(save));
  return FOpenSaves.back().Serial;
}

// Unwinds the stack to the entry with this serial. Take entry 1 as a settings save with native
// saves 2 and 3 inside it: restoring 1 erases all three, has the library restore 2, which also
// drops 3, and then puts back the records of 1. Returns false when no open entry has the serial.
bool TGPCanvas::RestoreNative(std::uint64_t Serial) {
  auto it =
      std::find_if(FOpenSaves.begin(), FOpenSaves.end(), [Serial](const TOpenSave& s) { return s.Serial == Serial; });
  if (it == FOpenSaves.end()) return false;
  // Restoring the outermost of the library's saves at or inside this one
  // also discards the library's saves inside that.
  const auto native = std::find_if(it, FOpenSaves.end(), [](const TOpenSave& s) { return s.NativeId.has_value(); });
  // Id and entry are taken out before the erase, which invalidates both iterators.
  const std::optional<GpGraphicsState> nativeId = native == FOpenSaves.end() ? std::nullopt : native->NativeId;
  const TOpenSave save = std::move(*it);
  FOpenSaves.erase(it, FOpenSaves.end());
  if (nativeId) {
    CheckGPStatus(GdipRestoreGraphics(GetHandle(), *nativeId));
    // The library has just set its modes back to those of its own save, while the records still
    // hold the latest ones. The flag makes PutBackSettings push everything instead of trusting the
    // comparison.
    FNativeMayDiffer = true;
  }
  // A library save holds no records to put back. The flag stays set, so the next restore of a
  // settings save pushes every mode.
  if (save.NativeId) return true;
  GpGraphics* g = GetHandle();
  // The clip is copied and set back in device units: under a world
  // transform the library would carry it through the transform both ways.
  bool worldReset = false;
  // Held until the settings are back, so a refused clip cannot leave the identity transform or the
  // inner modes in place. An entry without a clip copy needs no clip call.
  GpStatus status = Ok;
  if (save.Clip) {
    worldReset = !(FMatrix == IdentityMatrix);
    if (worldReset) SetNativeWorld(g, IdentityMatrix);
    status = GdipSetClipRegion(g, save.Clip.get(), cmReplace);
  }
  PutBackSettings(save, worldReset);
  CheckGPStatus(status);
  return true;
}

// Sets back what differs from the records (which the native state follows),
// or everything when they may not match it.
void TGPCanvas::PutBackSettings(const TOpenSave& Save, bool WorldWasReset) {
  const TGPCanvasSaveState::TRecordedState& s = Save.Recorded;
  // Read once and cleared before the pushes, so the same answer holds for every setting below.
  const bool all = FNativeMayDiffer;
  FNativeMayDiffer = false;
  // Skips a setting whose record already has the saved value. If only the smoothing mode changed
  // since the save, the restore makes one library call for the modes, not eight.
  const auto putBack = [all, this](auto& Field, auto Value, void (TGPCanvas::*Apply)()) {
    if (!all && Field == Value) return;
    Field = Value;
    (this->*Apply)();
  };
  putBack(FPixelOffsetMode, s.PixelOffsetMode, &TGPCanvas::ApplyPixelOffsetMode);
  putBack(FTextRenderingHint, s.TextRenderingHint, &TGPCanvas::ApplyTextRenderingHint);
  putBack(FCompositingQuality, s.CompositingQuality, &TGPCanvas::ApplyCompositingQuality);
  putBack(FSmoothingMode, s.SmoothingMode, &TGPCanvas::ApplySmoothingMode);
  putBack(FTextContrast, s.TextContrast, &TGPCanvas::ApplyTextContrast);
  putBack(FCompositingMode, s.CompositingMode, &TGPCanvas::ApplyCompositingMode);
  putBack(FInterpolationMode, s.InterpolationMode, &TGPCanvas::ApplyInterpolationMode);
  putBack(FPageScale, s.PageScale, &TGPCanvas::ApplyPageScale);
  FPageUnit = s.PageUnit;  // recorded only, never pushed
  // After the clip was set under the identity, the native transform no longer matches the record,
  // so the matrix is pushed even when the two records are equal.
  if (all || WorldWasReset || !(FMatrix == s.Matrix)) {
    FMatrix = s.Matrix;
    ApplyMatrix();
  }
}

// Must be called before each change of the native clip. It hands the present clip to the open
// settings saves that have none yet; they can share one copy because the clip has not changed
// since any of them was made. With saves A and B open, the first change gives both the same
// region; if C is saved after that, the next change copies for C alone. Library saves are skipped
// because the library keeps their clip.
void TGPCanvas::ClipWillChange() {
  std::shared_ptr<GpRegion> copy;
  for (TOpenSave& save : FOpenSaves) {
    if (save.NativeId || save.Clip) continue;
    if (!copy) copy = CopyNativeClip();
    save.Clip = copy;
  }
}

std::shared_ptr<GpRegion> TGPCanvas::CopyNativeClip() {
  GpGraphics* g = GetHandle();
  GpRegion* region = nullptr;
  CheckGPStatus(GdipCreateRegion(&region));
  // Takes ownership before the next call that can raise, and deletes the region when the last save
  // sharing it is gone.
  std::shared_ptr<GpRegion> copy(region, [](GpRegion* r) { GdipDeleteRegion(r); });
  const bool moved = !(FMatrix == IdentityMatrix);
  if (moved) SetNativeWorld(g, IdentityMatrix);
  const GpStatus status = GdipGetClip(g, region);
  // The transform is set back before the status is checked, so a failed read of the clip does not
  // leave the canvas drawing under the identity.
  if (moved) SetNativeWorld(g, FMatrix);
  CheckGPStatus(status);
  return copy;
}

// Marks the save states whose stack entry is gone as free. Without this, SaveState could not reuse
// them, and a late restore would overwrite brush, pen and font although its settings can no longer
// be restored.
void TGPCanvas::ReleaseDiscardedStates() {
  for (const auto& state : FCanvasSaveData) {
    if (!state->FAssigned) continue;
    const bool open = std::any_of(FOpenSaves.begin(), FOpenSaves.end(),
                                  [&](const TOpenSave& s) { return s.Serial == state->FSerial; });
    if (!open) state->FAssigned = false;
  }
}

// Returns just the library's id; RestoreCurrentState finds the entry again by that id.
GpGraphicsState TGPCanvas::SaveCurrentState() {
  GpGraphicsState id = 0;
  SaveNative(id);
  return id;
}

void TGPCanvas::RestoreCurrentState(GpGraphicsState State) {
  // The innermost open save with this id; an id no save holds any more
  // (discarded by an outer restore) restores nothing.
  auto it = std::find_if(FOpenSaves.rbegin(), FOpenSaves.rend(),
                         [State](const TOpenSave& s) { return s.NativeId == State; });
  if (it == FOpenSaves.rend()) return;
  // This also drops settings saves made inside the native one, so their states have to be released
  // next.
  RestoreNative(it->Serial);
  ReleaseDiscardedStates();
}

std::unique_ptr<TGPCanvasSaveState> TGPCanvas::CreateSaveState() { return std::make_unique<TGPCanvasSaveState>(this); }

// Reuses the first free state and makes a new one when all are in use. The canvas owns the result,
// and its address stays the same when the list grows. Once restored or discarded, the same object
// may be handed out for a later save, so a caller should drop the pointer then.
TGPCanvasSaveState* TGPCanvas::SaveState() {
  for (const auto& state : FCanvasSaveData) {
    if (!state->Assigned()) {
      state->Assign(*this);
      return state.get();
    }
  }
  std::unique_ptr<TGPCanvasSaveState> state = CreateSaveState();
  state->Assign(*this);  // on failure the new state is freed here
  FCanvasSaveData.push_back(std::move(state));
  return FCanvasSaveData.back().get();
}

// Restores a state from this canvas's own list. The pointer is compared with the list before it is
// used, so null or another canvas's state changes nothing.
void TGPCanvas::RestoreState(TGPCanvasSaveState* State) {
  if (!State) return;
  const bool ours =
      std::any_of(FCanvasSaveData.begin(), FCanvasSaveData.end(), [State](const auto& s) { return s.get() == State; });
  if (ours) Assign(*State);
}

// ---- image canvas -------------------------------------------------------------------------

TGPCanvas& ImageCanvas(TAMGPImage& Image) {
  // Returns the canvas the image already has, so repeated calls share one set of settings and
  // saves. If there is none, or it is of another type, a new one is made and handed to the image.
  if (auto* canvas = dynamic_cast<TGPCanvas*>(Image.CanvasIfMade())) return *canvas;
  auto canvas = std::make_unique<TGPCanvas>(Image);
  // The reference is taken before the move, which leaves the unique_ptr empty.
  TGPCanvas& result = *canvas;
  Image.SetCanvas(std::move(canvas));
  return result;
}

}  // namespace mevane
