#pragma once
// The paint servers: "linearGradient" and "radialGradient" on a common
// base, their "stop" children, and "pattern". None is drawn in place: an
// element whose fill or stroke names one by url(#id) asks it for paint
// (ISVGPaintServer). A gradient answers a copy of its stops and geometry as
// fractions of the painted rectangle (the brush spans that rectangle, a
// radial one the ellipse inscribed in it); a pattern renders one tile into
// a bitmap that the brush repeats.
//
// Limits, so that hostile files stay cheap: a gradient's stop list is cut at
// MaxGradientPoints (repeat and reflect passes add points until the offsets
// reach 1); a pattern tile larger than MaxTileSide on a side or
// MaxTilePixels in all, or smaller than a pixel, paints nothing and
// allocates nothing. The tiles of a file are shared and budgeted per render
// (svgtilecache.h), and drawing a tile's content counts against the
// render's budget of elements drawn through references (a pattern whose
// owner is no document makes its tile for every draw). Reference cycles (a
// gradient whose href leads back to itself, a pattern whose content is
// filled with the pattern) end at the element already in use.
//
// Main thread only.

#include <QString>
#include <memory>

#include "graphics/gdiplus/gpgradient.h"
#include "graphics/gdiplus/gpimage.h"
#include "svg/elements/svgcontainers.h"
#include "svg/elements/svggraphic.h"
#include "svg/elements/svgtilecache.h"

namespace mevane {

class TSVGCustomGradient : public TSVGGraphicElement, public ISVGPaintServer {
 public:
  static constexpr int MaxGradientPoints = 1024;

  explicit TSVGCustomGradient(ISVGOwner* aOwner);

  // The id of another gradient whose stops this one uses when it has none.
  QString Reference() const { return FReference; }
  void SetReference(const QString& Value);
  TSVGGradientSpread Spread() const { return FSpread; }
  void SetSpread(TSVGGradientSpread Value);
  TSVGCoordinateSystemUnit Units() const { return FUnits; }
  void SetUnits(TSVGCoordinateSystemUnit Value);

  void ReadAttributes(const TXMLNode& Node) override;
  bool IsDrawable() override { return false; }
  void AssignProperties(const TPersistent* Source) override;
  void Clear() override;
  int CreateChild(const TXMLNode& Node) override;

  // Fills Points from the stops (or the referenced gradient's): offsets
  // limited to 0 .. 1 and never below the previous stop's, then the repeat
  // or reflect passes. Direction +1 walks the stops in order, -1 backwards.
  virtual void BuildGradientPoints(TAMGPGradientPoints& Points, int Direction);
  // A new gradient for a painted element with matrix aMatrix and bounds aRect.
  virtual std::unique_ptr<TAMGPGradient> GetGradient(const TMatrix& aMatrix, const TRectF& aRect);
  // No stop paints nothing (kind bkNone); one stop paints its colour.
  bool ApplyPaintServer(TAMGPBrush& Target, const TMatrix& aMatrix, const TRectF& aRect) override;
  // A stop changed its colour or offset: clients resolve their paint again.
  void StopsChanged();

 protected:
  void ItemsNotify(TSVGElement* Item, TItemAction Action) override;
  virtual TGPGradientStyle GradientStyle() const = 0;

  QString FReference;
  TSVGGradientSpread FSpread = gsPad;
  TSVGCoordinateSystemUnit FUnits = csuObjectBoundingBox;
};

class TSVGLinearGradient : public TSVGCustomGradient {
 public:
  explicit TSVGLinearGradient(ISVGOwner* aOwner);

  float X1() const { return FStart.X; }
  void SetX1(float Value);
  float Y1() const { return FStart.Y; }
  void SetY1(float Value);
  float X2() const { return FStop.X; }
  void SetX2(float Value);
  float Y2() const { return FStop.Y; }
  void SetY2(float Value);

  std::unique_ptr<TSVGElement> Create(ISVGOwner* aOwner) const override {
    return std::make_unique<TSVGLinearGradient>(aOwner);
  }
  TSVGElementType SVGType() const override { return etLinearGradient; }
  void ReadAttributes(const TXMLNode& Node) override;
  void AssignProperties(const TPersistent* Source) override;
  void Clear() override;
  // Start and stop as fractions of aRect; gradientTransform applies in
  // both unit systems.
  std::unique_ptr<TAMGPGradient> GetGradient(const TMatrix& aMatrix, const TRectF& aRect) override;

 protected:
  TGPGradientStyle GradientStyle() const override { return gsLinear; }

 private:
  TPointF FStart{0, 0};
  TPointF FStop{1, 0};
  // Percentages: fractions of the painted box in objectBoundingBox units,
  // of the nearest viewport in user space.
  bool FStartXIsPercent = false, FStartYIsPercent = false;
  bool FStopXIsPercent = false, FStopYIsPercent = false;
};

class TSVGRadialGradient : public TSVGCustomGradient {
 public:
  explicit TSVGRadialGradient(ISVGOwner* aOwner);

  float CenterX() const { return FX; }
  float CenterY() const { return FY; }
  float Radius() const { return FWidth; }
  float FocalX() const { return FFocalX; }
  void SetFocalX(float Value);
  float FocalY() const { return FFocalY; }
  void SetFocalY(float Value);

  std::unique_ptr<TSVGElement> Create(ISVGOwner* aOwner) const override {
    return std::make_unique<TSVGRadialGradient>(aOwner);
  }
  TSVGElementType SVGType() const override { return etRadialGradient; }
  void ReadAttributes(const TXMLNode& Node) override;
  void AssignProperties(const TPersistent* Source) override;
  void Clear() override;
  // The focus (the path gradient's centre) as a fraction of aRect; the
  // brush spans the ellipse inscribed in aRect.
  std::unique_ptr<TAMGPGradient> GetGradient(const TMatrix& aMatrix, const TRectF& aRect) override;

 protected:
  TGPGradientStyle GradientStyle() const override { return gsRadial; }

 private:
  void SetDefaults();

  float FFocalX = 0;
  float FFocalY = 0;
  bool FFocalXSpecified = false;
  bool FFocalYSpecified = false;
  bool FFocalXIsPercent = false;
  bool FFocalYIsPercent = false;
};

class TSVGGradientStop : public TSVGGraphicElement {
 public:
  explicit TSVGGradientStop(ISVGOwner* aOwner);
  ~TSVGGradientStop() override;

  float Offset() const { return FX; }
  void SetOffset(float Value);
  TSVGBrush& StopBrush() { return *FStopBrush; }
  void SetStopBrush(const TSVGBrush& Value) { FStopBrush->Assign(Value); }
  // The stop brush with its opacity folded into the colour's alpha.
  TSVGBrush& GetStopBrush();

  std::unique_ptr<TSVGElement> Create(ISVGOwner* aOwner) const override {
    return std::make_unique<TSVGGradientStop>(aOwner);
  }
  TSVGElementType SVGType() const override { return etGradientStop; }
  bool IsDrawable() override { return false; }
  void ReadAttributes(const TXMLNode& Node) override;
  void AssignProperties(const TPersistent* Source) override;
  void Clear() override;
  // stop-color and stop-opacity, from the stop's own styles only.
  void ApplyStyle(const TSVGStyle& aStyle) override;

 private:
  void StopBrushChanged();

  std::unique_ptr<TSVGBrush> FStopBrush;
  bool FStopBrushChanged = true;
};

class TSVGPattern : public TSVGCustomViewBox, public ISVGPaintServer {
 public:
  static constexpr int MaxTileSide = 4096;
  static constexpr std::int64_t MaxTilePixels = std::int64_t{4096} * 1024;

  explicit TSVGPattern(ISVGOwner* aOwner);
  using TSVGCustomViewBox::GenerateControls;

  TSVGCoordinateSystemUnit ContentUnits() const { return FContentUnits; }
  void SetContentUnits(TSVGCoordinateSystemUnit Value);
  TSVGCoordinateSystemUnit Units() const { return FUnits; }
  void SetUnits(TSVGCoordinateSystemUnit Value);
  QString Reference() const { return FReference; }
  void SetReference(const QString& Value);

  std::unique_ptr<TSVGElement> Create(ISVGOwner* aOwner) const override {
    return std::make_unique<TSVGPattern>(aOwner);
  }
  TSVGElementType SVGType() const override { return etPattern; }
  void ReadAttributes(const TXMLNode& Node) override;
  bool IsDrawable() override { return false; }
  void AssignProperties(const TPersistent* Source) override;
  // A pattern makes no controls of its own.
  TControl* GenerateControls(TControl* Parent, const TMatrix& aMatrix, const TRectF& aRect,
                             const TSVGControlElementEvent& Callback) override;

  // One tile rendered for a painted element with matrix aMatrix and bounds
  // aRect; TileMatrix receives the brush transform that puts the tile where
  // SVG puts it (origin at the tile's x, y, then patternTransform). Nil when
  // the tile is empty, oversized, below a pixel, or the pattern is already
  // being rendered.
  std::unique_ptr<TAMGPBitmap> GetPattern(const TMatrix& aMatrix, const TRectF& aRect, TMatrix& TileMatrix);
  std::unique_ptr<TAMGPBitmap> GetPattern(const TMatrix& aMatrix, const TRectF& aRect);
  // The resolved paint only says that it is a tile (kind bkBitmap, no
  // bitmap): the tile is made when the client is drawn (ApplyTile).
  bool ApplyPaintServer(TAMGPBrush& Target, const TMatrix& aMatrix, const TRectF& aRect) override;
  // The tile for drawing under aMatrix, from the file's tile cache (made
  // there when the render's budget allows); a pattern that cannot be
  // rendered paints nothing (kind bkNone).
  bool ApplyTile(TAMGPBrush& Target, const TMatrix& aMatrix, const TRectF& aRect, float Opacity) override;
  // Tiles made before no longer match.
  void Reset() override;
  void Changed() override;

 protected:
  bool DrawnInPlace() const override { return false; }

 private:
  struct TTilePlan {
    unsigned Width = 0, Height = 0;
    TMatrix Content;  // content coordinates onto the tile's pixels
    TMatrix Tile;     // tile pixels into the painted element's space
  };
  // False when the tile is empty, not finite, below a pixel or beyond the
  // limits.
  bool PlanTile(const TMatrix& aMatrix, const TRectF& aRect, TTilePlan& Plan) const;
  // The content drawn onto a new tile; nil while the pattern is being
  // rendered, or past the render's budget of referenced elements.
  std::unique_ptr<TAMGPBitmap> RenderTile(const TTilePlan& Plan);
  // The tile of Plan with Opacity in its pixels, from Cache or made there.
  IAMGPImage CachedTile(TSVGTileCache& Cache, const TTilePlan& Plan, float Opacity);

  // Tells this pattern's tiles apart in the file's cache; new at every
  // change.
  std::uint64_t FSerial;
  TSVGCoordinateSystemUnit FContentUnits = csuUserSpaceOnUse;
  TSVGCoordinateSystemUnit FUnits = csuObjectBoundingBox;
  QString FReference;
};

}  // namespace mevane
