#pragma once
// What the GDI+-painted buttons need of an image list: its size and count,
// an item as a picture, and drawing an item into a device context. The SVG
// image list fulfils it; a button holds a list without owning it and notices
// the list's deletion through ImageListObject() (a QPointer on it).

#include <QObject>

#include "platform/dc/devicecontext.h"
#include "platform/qt/vclgraphics.h"

namespace mevane {

class IGPImageList {
 public:
  virtual ~IGPImageList() = default;

  // The number of items; 0 for a list without a source.
  virtual int Count() const = 0;
  // The size of every item, in pixels.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Image gets item Index as a new picture of Width x Height with its alpha
  // channel (premultiplied ARGB). Raises EListError "List index out of
  // bounds (%d)" for an Index outside 0..Count - 1.
  virtual void GetIcon(int Index, TIcon& Image) = 0;
  // Draws item Index into the rectangle (X, Y, Width, Height) of DC; an
  // Index outside the list draws nothing.
  virtual void PaintTo(HDC DC, int Index, double X, double Y, double Width, double Height) = 0;
  // The list as a QObject, so that holders see it go.
  virtual QObject* ImageListObject() = 0;
};

}  // namespace mevane
