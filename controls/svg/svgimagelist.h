#pragma once
// TSVGImageList2: an image list whose pictures come from an SVG icon store
// (TSVGImages). Every rebuild renders each document of the store once at the
// list's size into a cached 32-bit bitmap, and gives each item a QIcon for
// Qt's tool bars, menus and views: its Normal pixmap is the item drawn
// enabled, its Disabled pixmap the item drawn grey at half the opacity.
//
// The store is not owned and may go first (Qt deletes a window's children in
// the order they were made): the list then has no source and draws nothing.
// The list does not add itself to the store's Lists. The cache and the icons
// stay as the store's items were at the last rebuild; a list whose store is
// Busy keeps them.
//
// Main thread only.

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

#include "controls/gdip/gpimagelist.h"
#include "controls/svg/svgimages.h"
#include "graphics/gdiplus/gpimage.h"
#include "platform/dc/vclcanvas.h"

namespace mevane {

class TSVGImageList2 : public QObject, public TPersistent, public IGPImageList, public ISVGImagesClient {
  Q_OBJECT

 public:
  explicit TSVGImageList2(QObject* AOwner = nullptr);
  ~TSVGImageList2() override;

  TSVGImages* Source() const { return FSource.data(); }
  // nil is ignored (the old store stays); another store is taken and the
  // list rebuilds.
  void SetSource(TSVGImages* Value);

  // The item size in pixels (16 x 16 after construction).
  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  // With DPIAware, a value is scaled from CurrentDPI to the screen's
  // resolution first; each setter rebuilds.
  void SetWidth(int Value);
  void SetHeight(int Value);
  void SetSize(int AWidth, int AHeight);
  bool DPIAware() const { return FDPI; }
  void SetDPIAware(bool Value) { FDPI = Value; }
  // The resolution the sizes are given for.
  int CurrentDPI = 96;
  std::uint8_t Opacity() const { return FOpacity; }
  // Stores and rebuilds, also when unchanged.
  void SetOpacity(std::uint8_t Value);

  // The store's item count; 0 without a store.
  int Count() const override;
  // The store's document or name at Index; nil or empty without a store
  // or outside its items.
  TSVGDocument* GetImages(int Index) const;
  QString GetNames(int Index) const;
  // The first item named exactly Name (letter case counts); -1 when none.
  int IndexOf(const QString& Name) const;
  // Drops the picture and the icon of the item named Name from the list
  // (the store keeps the item); a name not found removes nothing.
  void Remove(const QString& Name);
  // Drops all pictures and icons, then rebuilds.
  void Clear();

  // Image gets a new picture of the store's item Index at the list's size.
  // Raises EListError "List index out of bounds (%d)" outside the store.
  void GetIcon(int Index, TIcon& Image) override;
  // Draws the cached picture Index into (X, Y, Width, Height) of DC; an
  // index without a cached picture draws nothing.
  void PaintTo(HDC DC, int Index, double X, double Y, double Width, double Height) override;
  void PaintTo(HDC DC, const QString& Name, double X, double Y, double Width, double Height);
  // Draws item Index at (X, Y), grey at half the opacity when not Enabled;
  // Opacity is as before afterwards, also when drawing fails.
  virtual void DoDraw(int Index, TCanvas& Canvas, int X, int Y, int Style, bool Enabled);
  QObject* ImageListObject() override { return this; }

  // The item's icon as of the last rebuild (a null icon outside them).
  QIcon Icon(int Index) const;
  // How many pictures the list holds now (the store's count as of the last
  // rebuild, less what Remove dropped).
  int ImageCount() const { return static_cast<int>(FCache.size()); }

  // Copies opacity, size and store from another list (then rebuilds);
  // anything else is the assignment error.
  void Assign(const TPersistent* Source) override;

  // Renders the store's documents anew; nothing without a store, while it
  // is Busy or while the list is being destroyed.
  void Rebuild() override;

 protected:
  void AssignTo(TPersistent* Dest) const override;
  // The screen's resolution that DPIAware scales to.
  virtual int ScreenPixelsPerInch() const;

 private:
  int Scaled(int Value) const;
  // A picture of Doc at the list's size, with its alpha channel.
  TIcon MakeIcon(TSVGDocument& Doc);
  QPixmap DrawnPixmap(int Index, bool Enabled);

  QPointer<TSVGImages> FSource;
  std::vector<std::unique_ptr<TAMGPBitmap>> FCache;
  std::vector<QIcon> FIcons;
  std::uint8_t FOpacity = 255;
  bool FGrayed = false;
  bool FDPI = false;
  bool FDestroying = false;
  int FWidth = 16;
  int FHeight = 16;
};

}  // namespace mevane
