#pragma once
// TAMGPRegion: a native GDI+ region built from rectangles, paths and other
// regions by the six combine modes, moved, transformed, tested and exported.
// TGPCanvasRegion: the canvas's ClipRegion; it has no region of its own and
// every operation reads or changes the clip of its owner's native graphics.
//
// Both always belong to an owner (the canvas), whose native graphics the
// region queries need. Operations that need the owner raise "%s has no
// owner" once the owner has gone. Where an operation takes another region
// and that region is a canvas region, the other canvas's current clip is
// used (through a snapshot).

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/gdiplus/gpobject.h"

namespace mevane {

class TAMGPPath;

// What a canvas raises (EInvalidOperation) for what it does not support.
inline constexpr const char* SInvalidCanvasOperation = "Invalid canvas operation";

// A GDI region handle. Here it is a GDI+ region in disguise: make and free
// it only through GDI+ (GetHRGN, DeleteHRGN). An infinite region is nil.
struct HRGN__;
using HRGN = HRGN__*;
void DeleteHRGN(HRGN Region);

class TAMGPRegion : public TAMGPGraphicsObject {
 public:
  // An infinite region (a canvas region: none of its own).
  explicit TAMGPRegion(IGPObjectOwner* AOwner);
  TAMGPRegion(IGPObjectOwner* AOwner, HRGN aRegion);
  // A copy of aRegion; with nil, a snapshot of the owner's current clip.
  TAMGPRegion(IGPObjectOwner* AOwner, GpRegion* aRegion);
  TAMGPRegion(IGPObjectOwner* AOwner, const TRect& aRect);
  TAMGPRegion(IGPObjectOwner* AOwner, const TRectF& aRect);
  TAMGPRegion(IGPObjectOwner* AOwner, TAMGPPath& aPath);
  // From the bytes GetData produced.
  TAMGPRegion(IGPObjectOwner* AOwner, const std::vector<std::uint8_t>& Data);
  ~TAMGPRegion() override;
  const char* ClassName() const override { return "TAMGPRegion"; }

  // A snapshot of Owner's current clip.
  static std::unique_ptr<TAMGPRegion> ClipSnapshot(IGPObjectOwner* AOwner) {
    return std::make_unique<TAMGPRegion>(AOwner, static_cast<GpRegion*>(nullptr));
  }

  void* GetHandle() override;
  GpRegion* NativeRegion() { return static_cast<GpRegion*>(GetHandle()); }
  void FreeHandle() override;
  void Assign(const TAMGPGraphicsObject& Source) override;
  virtual void Assign(GpRegion* aRegion);
  virtual void Assign(HRGN aRegion);
  virtual std::unique_ptr<TAMGPRegion> Clone();
  virtual void Clear();
  virtual void MakeInfinite();
  virtual void Combine(const TRect& aRect, TGPRegionCombineMode Mode);
  virtual void Combine(const TRectF& aRect, TGPRegionCombineMode Mode);
  virtual void Combine(TAMGPPath& aPath, TGPRegionCombineMode Mode);
  virtual void Combine(TAMGPRegion& aRegion, TGPRegionCombineMode Mode);
  virtual void Translate(int DX, int DY);
  virtual void Translate(float DX, float DY);
  virtual void ApplyMatrix(const TMatrix& aMatrix);
  virtual TRectF GetBounds();
  void SetBounds(const TRectF& Value) { Combine(Value, cmReplace); }
  TRectF Bounds() { return GetBounds(); }
  virtual bool IsEmpty();
  virtual bool IsInfinite();
  virtual bool IsVisible(const TPoint& aPoint);
  virtual bool IsVisible(const TPointF& aPoint);
  virtual bool IsVisible(const TRect& aRect);
  virtual bool IsVisible(const TRectF& aRect);
  // A new GDI region handle for the region; the caller frees it with
  // DeleteHRGN. Nil for an infinite region.
  virtual HRGN GetHRGN();
  virtual std::vector<std::uint8_t> GetData();
  // The region as rectangles under the owner's matrix; each element holds X,
  // Y, width and height in its four fields, as GDI+ reports them.
  virtual TGPRegionScans GetRegionScans();
  // Same area (for regions; identity for anything else).
  virtual bool Equals(TAMGPGraphicsObject* Obj);

 protected:
  std::unique_ptr<TAMGPGraphicsObject> NewInstance(IGPObjectOwner* AOwner) const override {
    return std::make_unique<TAMGPRegion>(AOwner);
  }
  // The owner's native graphics (raises without an owner).
  GpGraphics* OwnerGraphics() const { return RequireOwner()->Handle(); }
  // The native region standing for Other: its own, or a snapshot of a
  // canvas region's clip kept alive in Keep.
  static GpRegion* RegionOf(TAMGPRegion& Other, std::unique_ptr<TAMGPRegion>& Keep);
  void TakeNative(GpRegion* Native);
  // Raises "%s has no owner" (with the class being built) for a nil owner.
  static IGPObjectOwner* CheckOwner(IGPObjectOwner* AOwner, const char* Name);
  void Changed() {
    FKnownEmpty = false;
    DoChange();
  }
  virtual bool IsCanvasRegion() const { return false; }

 private:
  // Shapes united with an emptied region are gathered while each is one
  // convex figure: turned the same way and filled non-zero, one path is
  // their union. The library unites regions of paths through bitmaps, which
  // costs far more than the fills they clip; the gathered path becomes the
  // native region when anything reaches it.
  bool UniteConvexFigure(TAMGPPath& aPath);
  void MergeGatheredFigures();
  bool FKnownEmpty = false;
  std::unique_ptr<TAMGPPath> FGathered;
};

class TGPCanvasRegion : public TAMGPRegion {
 public:
  explicit TGPCanvasRegion(IGPObjectOwner* AOwner);
  const char* ClassName() const override { return "TGPCanvasRegion"; }

  void* GetHandle() override { return nullptr; }
  void FreeHandle() override { TAMGPGraphicsObject::FreeHandle(); }
  void Assign(const TAMGPGraphicsObject& Source) override;
  void Assign(GpRegion* aRegion) override;
  void Assign(HRGN aRegion) override;
  std::unique_ptr<TAMGPRegion> Clone() override;
  void Clear() override;
  void MakeInfinite() override;
  void Combine(const TRect& aRect, TGPRegionCombineMode Mode) override;
  void Combine(const TRectF& aRect, TGPRegionCombineMode Mode) override;
  void Combine(TAMGPPath& aPath, TGPRegionCombineMode Mode) override;
  void Combine(TAMGPRegion& aRegion, TGPRegionCombineMode Mode) override;
  void Translate(int DX, int DY) override;
  void Translate(float DX, float DY) override;
  void ApplyMatrix(const TMatrix& aMatrix) override;
  TRectF GetBounds() override;
  bool IsEmpty() override;
  bool IsInfinite() override { return false; }
  bool IsVisible(const TPoint& aPoint) override;
  bool IsVisible(const TPointF& aPoint) override;
  bool IsVisible(const TRect& aRect) override;
  bool IsVisible(const TRectF& aRect) override;
  HRGN GetHRGN() override;
  std::vector<std::uint8_t> GetData() override;
  TGPRegionScans GetRegionScans() override;
  bool Equals(TAMGPGraphicsObject* Obj) override;

 protected:
  std::unique_ptr<TAMGPGraphicsObject> NewInstance(IGPObjectOwner* AOwner) const override {
    return std::make_unique<TGPCanvasRegion>(AOwner);
  }
  bool IsCanvasRegion() const override { return true; }

 private:
  std::unique_ptr<TAMGPRegion> Snapshot() { return ClipSnapshot(RequireOwner()); }
  // Whether figures given to the clip are moved onto the fills' half-pixel
  // offset (the owner canvas's transform does not scale).
  bool FiguresAreOffset() const;
  // The owner's graphics, for a change of its clip: a canvas owner first
  // lets its open saves keep the clip as it is.
  GpGraphics* GraphicsToClip();
};

}  // namespace mevane
