/*
 * Gives C++ code typed access to the GDI+ flat API: opaque handles, the records passed by pointer,
 * callback types and functions with C linkage. A create, clone or load call answers a status and
 * hands the new native object back through a pointer-to-pointer; the delete or dispose call of the
 * same family frees it. The owner classes in gdipclasses.h keep such handles between those two
 * calls. GdiplusStartup has to succeed before drawing objects are made. Results of variable length
 * take two steps, a count or size query and then a fill call with a buffer of that size, and
 * locked bitmap bits have to be unlocked with the record that locked them.
 */
#pragma once
// Our declarations of the GDI+ flat-API functions the program uses, as the
// system's libgdiplus exports them (it ships no headers). Layouts are the
// 64-bit ones; WCHAR is a 16-bit code unit (char16_t), never wchar_t.
//
// Contract of libgdiplus on this machine that callers must know:
// - The IStream calls are stubs; images travel through the *_linux delegate
//   variants below (no user-data argument: the callbacks find their stream
//   through state of the calling thread) or through GdipBitmapLockBits.
// - GdipBitmapLockBits writes 84 bytes into the BitmapData record and
//   GdipBitmapUnlockBits reads them back: pass a GpBitmapData (96 bytes) and
//   unlock with the same record the lock filled.
// - Font-family look-up never fails (fontconfig substitutes a family).
// - GdipStringFormatGetGenericDefault answers one shared object: clone it,
//   never delete it. The generic font families are shared but counted:
//   delete each one taken exactly once.

#include <cstddef>
#include <cstdint>

#include "platform/core/comtypes.h"

// The GUID record is the COM one: codecs and formats compare with it.
using GpGUID = mevane::GUID;

extern "C" {

using GpStatus = int;
using GpBOOL = int;
using GpREAL = float;
using GpARGB = std::uint32_t;
using GpWCHAR = char16_t;
using GpPixelFormat = int;
using GpUnit = int;
using GpLANGID = std::uint16_t;

// Opaque native objects; the derived brush types are brushes, a bitmap is an
// image, as the flat API treats them.
struct GpGraphics;
// The derived brush names below are aliases of this one type, so the compiler accepts a hatch
// brush where a solid fill is expected. GdipGetBrushType tells the kinds apart at run time.
struct GpBrush;
struct GpPen;
struct GpPath;
struct GpMatrix;
struct GpFont;
struct GpFontFamily;
struct GpFontCollection;
struct GpStringFormat;
// Since GpBitmap is only another name for this type, passing a non-bitmap image to a GdipBitmap
// call compiles. GdipGetImageType tells what a handle holds.
struct GpImage;
struct GpImageAttributes;
struct GpRegion;
using GpSolidFill = GpBrush;
using GpLineGradient = GpBrush;
using GpPathGradient = GpBrush;
using GpTexture = GpBrush;
using GpHatch = GpBrush;
using GpBitmap = GpImage;

// Two packed floats, so an array of these goes to the path and gradient calls as it stands.
struct GpPointF {
  float X, Y;
};
// Width and Height are extents, not the right and bottom edges: {10, 20, 30, 40} spans x from 10
// to 40 and y from 20 to 60.
struct GpRectF {
  float X, Y, Width, Height;
};
// The integer form, with the same meaning of extents. It is not laid out like a Win32 RECT, which
// stores right and bottom, so the two must not be cast to each other.
struct GpRect {
  int X, Y, Width, Height;
};
struct GpPoint {
  int X, Y;
};

// On 64 bits the pointer sits at offset 8, after four bytes of padding, and the two flags at 16
// and 20. The flags are four-byte GpBOOL; a C++ bool would move the second one.
struct GdiplusStartupInput {
  // Must be set to 1, which selects this layout of the record; a zeroed record is refused.
  std::uint32_t GdiplusVersion;
  void* DebugEventCallback;
  GpBOOL SuppressBackgroundThread;
  GpBOOL SuppressExternalCodecs;
};
// Matters when SuppressBackgroundThread is set: the caller then has to supply this record and run
// the hooks itself. Otherwise it may be left out.
struct GdiplusStartupOutput {
  void* NotificationHook;
  void* NotificationUnhook;
};

struct GpImageCodecInfo {
  GpGUID Clsid;
  GpGUID FormatID;
  // The five text fields are bare pointers, and copying a record does not copy the text. GDI+ may
  // place the strings in the buffer behind the records, so copy the text before freeing that
  // buffer.
  const GpWCHAR* CodecName;
  const GpWCHAR* DllName;
  const GpWCHAR* FormatDescription;
  // One string holding a list of patterns separated by semicolons, such as *.JPG;*.JPEG, so it has
  // to be split before comparing it with a file's extension.
  const GpWCHAR* FilenameExtension;
  const GpWCHAR* MimeType;
  std::uint32_t Flags;
  std::uint32_t Version;
  std::uint32_t SigCount;
  std::uint32_t SigSize;
  // SigCount signatures of SigSize bytes each, one after the other, with SigMask laid out the same
  // way. With SigCount 2 and SigSize 3 both arrays hold 6 bytes and the second signature starts at
  // byte 3. A header matches where its bytes, ANDed with the mask, equal the pattern.
  const std::uint8_t* SigPattern;
  const std::uint8_t* SigMask;
};
// Two GUIDs (32), five string pointers (40), four 32-bit numbers (16) and two signature pointers
// (16) make 104. The codec queries fill an array of these, so a wrong size would misread each
// record after the first.
static_assert(sizeof(GpImageCodecInfo) == 104);

struct GpEncoderParameter {
  GpGUID Guid;
  // Counts values of the kind named by Type, not bytes.
  std::uint32_t NumberOfValues;
  std::uint32_t Type;
  // Points at the caller's own values, which have to stay alive until the save call returns.
  void* Value;
};
// A header with a variable tail: the array starts at offset 8 and each entry takes 32 bytes.
// sizeof covers one entry (40 bytes); three entries need 8 + 3 * 32 = 104 bytes, allocated by the
// caller, with Count set to 3.
struct GpEncoderParameters {
  std::uint32_t Count;
  GpEncoderParameter Parameter[1];
};

// The public part of GDI+'s BitmapData (32 bytes) followed by room for the
// private fields libgdiplus keeps in the record between lock and unlock.
struct GpBitmapData {
  std::uint32_t Width;
  std::uint32_t Height;
  // Bytes from one row to the next, so row y starts at Scan0 + y * Stride. It can exceed the pixel
  // bytes because rows are padded: five pixels of 24 bits take 15 bytes but a stride of 16. It is
  // signed, as bottom-up rows give a negative stride; do not compute it as unsigned.
  std::int32_t Stride;
  // The layout of the pixels at Scan0, which is the format asked for in the lock and may differ
  // from the bitmap's own.
  GpPixelFormat PixelFormat;
  // First pixel of the locked rectangle, not of the whole bitmap. The pointer is good only until
  // the unlock.
  void* Scan0;
  std::uintptr_t Reserved;
  // Must be left untouched between lock and unlock. With the 32 public bytes alone, the library's
  // 84-byte write would run 52 bytes past the end of the record.
  std::uint8_t LibraryPrivate[64];
};
// Four 32-bit fields (16) and two pointer-sized ones (16) give 32. A change to the public fields
// that shifts the private area stops the build here.
static_assert(offsetof(GpBitmapData, LibraryPrivate) == 32);
// The record is 32 + 64 = 96 bytes. The bound is 84 rounded up to the record's 8-byte alignment,
// so the private area can shrink only as far as the library's writes still fit.
static_assert(sizeof(GpBitmapData) >= 88);

// Colours are row vectors (R, G, B, A, 1) with components from 0 to 1, multiplied from the left.
// The last row therefore adds constants: m[4][0] = 0.2 raises red by 51 of 255, while m[3][3] =
// 0.5 halves alpha. An unchanged colour needs ones on the diagonal, not a zeroed record.
struct GpColorMatrix {
  float m[5][5];
};
struct GpColorMap {
  GpARGB oldColor;
  GpARGB newColor;
};
// A start and a count in UTF-16 units, not a start and an end: First 6 and Length 5 in "Hello
// world" cover units 6 to 10, "world".
struct GpCharacterRange {
  std::int32_t First;
  std::int32_t Length;
};

// Identical to the wide record up to the face name, which takes 32 bytes here and 64 there. The
// sizes are 60 and 92 bytes, so the records cannot stand in for each other.
struct GpLOGFONTA {
  std::int32_t lfHeight, lfWidth, lfEscapement, lfOrientation, lfWeight;
  std::uint8_t lfItalic, lfUnderline, lfStrikeOut, lfCharSet, lfOutPrecision, lfClipPrecision, lfQuality,
      lfPitchAndFamily;
  char lfFaceName[32];
};
struct GpLOGFONTW {
  std::int32_t lfHeight, lfWidth, lfEscapement, lfOrientation, lfWeight;
  std::uint8_t lfItalic, lfUnderline, lfStrikeOut, lfCharSet, lfOutPrecision, lfClipPrecision, lfQuality,
      lfPitchAndFamily;
  // Room for 31 units and the terminating zero.
  GpWCHAR lfFaceName[32];
};

// Stream callbacks of the delegate loaders: header peek (buffer, size),
// read (buffer, size, peek), seek (offset, whence) answering the new position,
// write (buffer, size), close, size.
using GpGetHeaderDelegate = int (*)(std::uint8_t*, int);
using GpGetBytesDelegate = int (*)(std::uint8_t*, int, GpBOOL);
using GpSeekDelegate = long (*)(int, int);
using GpPutBytesDelegate = int (*)(std::uint8_t*, int);
using GpCloseDelegate = void (*)();
using GpSizeDelegate = long (*)();
using GpImageAbort = GpBOOL (*)(void*);

// Start-up (see platform/gdiplus_startup.h, also for why GdiplusShutdown is
// not used).
GpStatus GdiplusStartup(std::uintptr_t* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);

// Matrix
GpStatus GdipCreateMatrix2(float m11, float m12, float m21, float m22, float dx, float dy, GpMatrix** matrix);
GpStatus GdipDeleteMatrix(GpMatrix* matrix);
// Writes six floats in the order m11, m12, m21, m22, dx, dy, with no length check. A point maps to
// x * m11 + y * m21 + dx and x * m12 + y * m22 + dy: the elements 2, 0, 0, 3, 10, 20 take (1, 1)
// to (12, 23).
GpStatus GdipGetMatrixElements(const GpMatrix* matrix, float* elements6);
GpStatus GdipSetMatrixElements(GpMatrix* matrix, float m11, float m12, float m21, float m22, float dx, float dy);

// Graphics (what the wrappers and their tests need)
GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics);
GpStatus GdipDeleteGraphics(GpGraphics* graphics);
// Replaces the pixels instead of blending, so a colour with zero alpha leaves the surface
// transparent. Alpha is the top byte of a GpARGB: 0x80FF0000 is red at about half opacity.
GpStatus GdipGraphicsClear(GpGraphics* graphics, GpARGB color);
GpStatus GdipSetSmoothingMode(GpGraphics* graphics, int mode);
GpStatus GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, float x, float y, float w, float h);
GpStatus GdipDrawLine(GpGraphics* graphics, GpPen* pen, float x1, float y1, float x2, float y2);
GpStatus GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path);
GpStatus GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path);
// The length counts char16_t units, so a character outside the basic plane counts as two; -1 means
// the text ends with a zero. A null format selects the default layout.
GpStatus GdipDrawString(GpGraphics* graphics, const GpWCHAR* text, int length, const GpFont* font,
                        const GpRectF* layout, const GpStringFormat* format, const GpBrush* brush);
// Stretches the image to w by h, so its resolution does not affect the result. Passing the width
// and height in pixels draws it one to one while the page unit is the pixel and no scaling
// transform is set.
GpStatus GdipDrawImageRect(GpGraphics* graphics, GpImage* image, float x, float y, float w, float h);

// Graphics: creation, modes, transforms, clip, save states, drawing (the
// canvas). A GDI region handle (HRGN) is a GDI+ region in disguise here:
// only the GDI+ calls make and free one; an infinite region answers nil.
using GpHRGN = void*;
using GpGraphicsState = std::uint32_t;
// The target lends its resolution, not its contents: what is already drawn there is not copied.
GpStatus GdipCreateBitmapFromGraphics(int width, int height, GpGraphics* target,
                                      GpBitmap** bitmap);
GpStatus GdipSetPixelOffsetMode(GpGraphics* graphics, int mode);
GpStatus GdipGetPixelOffsetMode(GpGraphics* graphics, int* mode);
GpStatus GdipSetTextRenderingHint(GpGraphics* graphics, int hint);
GpStatus GdipGetTextRenderingHint(GpGraphics* graphics, int* hint);
GpStatus GdipSetCompositingQuality(GpGraphics* graphics, int quality);
GpStatus GdipGetCompositingQuality(GpGraphics* graphics, int* quality);
GpStatus GdipGetSmoothingMode(GpGraphics* graphics, int* mode);
GpStatus GdipSetTextContrast(GpGraphics* graphics, unsigned contrast);
GpStatus GdipGetTextContrast(GpGraphics* graphics, unsigned* contrast);
// Decides whether drawing blends over the existing pixels or overwrites them, alpha included. It
// stays in force for later drawing, so put the former mode back after a temporary change.
GpStatus GdipSetCompositingMode(GpGraphics* graphics, int mode);
GpStatus GdipGetCompositingMode(GpGraphics* graphics, int* mode);
GpStatus GdipSetInterpolationMode(GpGraphics* graphics, int mode);
GpStatus GdipGetInterpolationMode(GpGraphics* graphics, int* mode);
GpStatus GdipSetPageScale(GpGraphics* graphics, float scale);
GpStatus GdipGetPageScale(GpGraphics* graphics, float* scale);
// Sets what one page unit measures, before the page scale multiplies it. With points at 96 dpi, 72
// units cover 96 pixels; a page scale of 2 makes that 192.
GpStatus GdipSetPageUnit(GpGraphics* graphics, GpUnit unit);
GpStatus GdipGetPageUnit(GpGraphics* graphics, GpUnit* unit);
GpStatus GdipSetWorldTransform(GpGraphics* graphics, GpMatrix* matrix);
// Fills a matrix that already exists, so the caller creates it first and still deletes it
// afterwards. The other transform getters work the same way.
GpStatus GdipGetWorldTransform(GpGraphics* graphics, GpMatrix* matrix);
GpStatus GdipGetDpiX(GpGraphics* graphics, float* dpi);
GpStatus GdipGetDpiY(GpGraphics* graphics, float* dpi);
// The state is a token for GdipRestoreGraphics. Saves nest: restoring an outer token also drops
// the states saved after it, so restore in reverse order.
GpStatus GdipSaveGraphics(GpGraphics* graphics, GpGraphicsState* state);
GpStatus GdipRestoreGraphics(GpGraphics* graphics, GpGraphicsState state);
// The mode combines the present clip with the new area. For a clip over x 0 to 10 and a new area
// over 5 to 15, intersect leaves 5 to 10, exclude leaves 0 to 5 and complement leaves 10 to 15;
// replace ignores the old clip.
GpStatus GdipSetClipGraphics(GpGraphics* graphics, GpGraphics* source, int combineMode);
GpStatus GdipSetClipRect(GpGraphics* graphics, float x, float y, float w, float h,
                         int combineMode);
GpStatus GdipSetClipRectI(GpGraphics* graphics, int x, int y, int w, int h, int combineMode);
GpStatus GdipSetClipPath(GpGraphics* graphics, GpPath* path, int combineMode);
GpStatus GdipSetClipRegion(GpGraphics* graphics, GpRegion* region, int combineMode);
GpStatus GdipSetClipHrgn(GpGraphics* graphics, GpHRGN hRgn, int combineMode);
GpStatus GdipResetClip(GpGraphics* graphics);
GpStatus GdipTranslateClip(GpGraphics* graphics, float dx, float dy);
GpStatus GdipTranslateClipI(GpGraphics* graphics, int dx, int dy);
// Copies the clip into a region the caller has already created. Changing that region later does
// not alter the clip until it is set again.
GpStatus GdipGetClip(GpGraphics* graphics, GpRegion* region);
GpStatus GdipGetClipBounds(GpGraphics* graphics, GpRectF* rect);
// The answer comes through result while the return value tells only whether the call worked. Test
// the status first, since result may be unset after a failure.
GpStatus GdipIsClipEmpty(GpGraphics* graphics, GpBOOL* result);
GpStatus GdipIsVisiblePoint(GpGraphics* graphics, float x, float y, GpBOOL* result);
GpStatus GdipIsVisiblePointI(GpGraphics* graphics, int x, int y, GpBOOL* result);
GpStatus GdipIsVisibleRect(GpGraphics* graphics, float x, float y, float w, float h,
                           GpBOOL* result);
GpStatus GdipIsVisibleRectI(GpGraphics* graphics, int x, int y, int w, int h, GpBOOL* result);
GpStatus GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, float x, float y, float w,
                           float h);
GpStatus GdipDrawEllipse(GpGraphics* graphics, GpPen* pen, float x, float y, float w, float h);
GpStatus GdipFillEllipse(GpGraphics* graphics, GpBrush* brush, float x, float y, float w,
                         float h);
// A layout rectangle too small for the text is not an error: codepointsFitted then reports less
// than the whole text.
GpStatus GdipMeasureString(GpGraphics* graphics, const GpWCHAR* text, int length,
                           const GpFont* font, const GpRectF* layout,
                           const GpStringFormat* format, GpRectF* boundingBox,
                           int* codepointsFitted, int* linesFilled);
// Cuts the source rectangle, measured in srcUnit, and stretches it over the destination: a 16 x 16
// source on a 32 x 32 destination doubles the size. The attributes and the callback may be null; a
// callback that answers nonzero stops the drawing.
GpStatus GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, float dstx, float dsty,
                               float dstwidth, float dstheight, float srcx, float srcy,
                               float srcwidth, float srcheight, GpUnit srcUnit,
                               const GpImageAttributes* imageAttributes,
                               GpImageAbort callback, void* callbackData);
GpStatus GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, int dstx, int dsty,
                                int dstwidth, int dstheight, int srcx, int srcy, int srcwidth,
                                int srcheight, GpUnit srcUnit,
                                const GpImageAttributes* imageAttributes,
                                GpImageAbort callback, void* callbackData);
// Three points give the destination's upper-left, upper-right and lower-left corners, and the
// fourth follows from them: (0, 0), (10, 0) and (5, 10) put the last corner at (15, 10). This
// allows shearing and rotation without touching the world transform.
GpStatus GdipDrawImagePointsRect(GpGraphics* graphics, GpImage* image, const GpPointF* points,
                                 int count, float srcx, float srcy, float srcwidth,
                                 float srcheight, GpUnit srcUnit,
                                 const GpImageAttributes* imageAttributes,
                                 GpImageAbort callback, void* callbackData);
GpStatus GdipDrawImagePointsRectI(GpGraphics* graphics, GpImage* image, const GpPoint* points,
                                  int count, int srcx, int srcy, int srcwidth, int srcheight,
                                  GpUnit srcUnit, const GpImageAttributes* imageAttributes,
                                  GpImageAbort callback, void* callbackData);

// Regions
GpStatus GdipCreateRegion(GpRegion** region);
GpStatus GdipCreateRegionRectI(const GpRect* rect, GpRegion** region);
// Takes the bytes that GdipGetRegionData produced; the size is in bytes.
GpStatus GdipCreateRegionRgnData(const std::uint8_t* data, int size, GpRegion** region);
GpStatus GdipCreateRegionHrgn(GpHRGN hRgn, GpRegion** region);
GpStatus GdipCloneRegion(GpRegion* region, GpRegion** clone);
GpStatus GdipDeleteRegion(GpRegion* region);
// An empty region contains nothing and an infinite one contains everything. Start from empty to
// gather areas by union and from infinite to narrow by intersection; the other way round the
// result never changes.
GpStatus GdipSetEmpty(GpRegion* region);
GpStatus GdipSetInfinite(GpRegion* region);
GpStatus GdipCombineRegionRect(GpRegion* region, const GpRectF* rect, int combineMode);
GpStatus GdipCombineRegionRectI(GpRegion* region, const GpRect* rect, int combineMode);
GpStatus GdipCombineRegionPath(GpRegion* region, GpPath* path, int combineMode);
// The result replaces the first region; the second one is only read and remains the caller's to
// delete.
GpStatus GdipCombineRegionRegion(GpRegion* region, GpRegion* region2, int combineMode);
GpStatus GdipTranslateRegion(GpRegion* region, float dx, float dy);
GpStatus GdipTranslateRegionI(GpRegion* region, int dx, int dy);
GpStatus GdipTransformRegion(GpRegion* region, GpMatrix* matrix);
// The graphics object supplies the transform and page settings by which the region is measured, so
// the same region can give different bounds on another surface.
GpStatus GdipGetRegionBounds(GpRegion* region, GpGraphics* graphics, GpRectF* rect);
GpStatus GdipIsEmptyRegion(GpRegion* region, GpGraphics* graphics, GpBOOL* result);
GpStatus GdipIsInfiniteRegion(GpRegion* region, GpGraphics* graphics, GpBOOL* result);
GpStatus GdipIsEqualRegion(GpRegion* region, GpRegion* region2, GpGraphics* graphics,
                           GpBOOL* result);
GpStatus GdipIsVisibleRegionPoint(GpRegion* region, float x, float y, GpGraphics* graphics,
                                  GpBOOL* result);
GpStatus GdipIsVisibleRegionPointI(GpRegion* region, int x, int y, GpGraphics* graphics,
                                   GpBOOL* result);
GpStatus GdipIsVisibleRegionRect(GpRegion* region, float x, float y, float w, float h,
                                 GpGraphics* graphics, GpBOOL* result);
GpStatus GdipIsVisibleRegionRectI(GpRegion* region, int x, int y, int w, int h,
                                  GpGraphics* graphics, GpBOOL* result);
// Because nil stands for an infinite region, judge success by the status and not by the handle.
GpStatus GdipGetRegionHRgn(GpRegion* region, GpGraphics* graphics, GpHRGN* hRgn);
GpStatus GdipGetRegionDataSize(GpRegion* region, unsigned* bufferSize);
// Ask GdipGetRegionDataSize first and pass a buffer of that many bytes. A region changed between
// the two calls may need another size.
GpStatus GdipGetRegionData(GpRegion* region, std::uint8_t* buffer, unsigned bufferSize,
                           unsigned* sizeFilled);
GpStatus GdipGetRegionScansCount(GpRegion* region, unsigned* count, GpMatrix* matrix);
// The rectangle array needs room for the number GdipGetRegionScansCount gave with the same matrix,
// as the matrix changes how the region splits into rectangles. The count is unsigned there and int
// here.
GpStatus GdipGetRegionScans(GpRegion* region, GpRectF* rects, int* count, GpMatrix* matrix);

// Brushes
GpStatus GdipDeleteBrush(GpBrush* brush);
GpStatus GdipGetBrushType(GpBrush* brush, int* type);
GpStatus GdipCreateSolidFill(GpARGB color, GpSolidFill** brush);
// Changes the brush in place. Pens made from it earlier keep their colour, as they hold a copy.
GpStatus GdipSetSolidFillColor(GpSolidFill* brush, GpARGB color);
GpStatus GdipGetSolidFillColor(GpSolidFill* brush, GpARGB* color);
GpStatus GdipCreateHatchBrush(int hatchStyle, GpARGB foreColor, GpARGB backColor, GpHatch** brush);
GpStatus GdipGetHatchStyle(GpHatch* brush, int* hatchStyle);
GpStatus GdipGetHatchForegroundColor(GpHatch* brush, GpARGB* color);
GpStatus GdipGetHatchBackgroundColor(GpHatch* brush, GpARGB* color);
GpStatus GdipCreateTexture(GpImage* image, int wrapMode, GpTexture** texture);
GpStatus GdipCreateTexture2(GpImage* image, int wrapMode, float x, float y, float w, float h, GpTexture** texture);
GpStatus GdipSetTextureWrapMode(GpTexture* brush, int wrapMode);
GpStatus GdipGetTextureWrapMode(GpTexture* brush, int* wrapMode);
GpStatus GdipSetTextureTransform(GpTexture* brush, const GpMatrix* matrix);
GpStatus GdipGetTextureTransform(GpTexture* brush, GpMatrix* matrix);
// Blends along the line between the points and repeats beyond them as wrapMode says. From (0, 0)
// to (100, 0), x = 50 gets an even mix, and with tiling x = 150 gets the same colour.
GpStatus GdipCreateLineBrush(const GpPointF* point1, const GpPointF* point2, GpARGB color1, GpARGB color2, int wrapMode,
                             GpLineGradient** brush);
GpStatus GdipCreateLineBrushFromRectWithAngle(const GpRectF* rect, GpARGB color1, GpARGB color2, float angle,
                                              GpBOOL isAngleScalable, int wrapMode, GpLineGradient** brush);
GpStatus GdipGetLineRect(GpLineGradient* brush, GpRectF* rect);
// Writes two colours, start and end, so the argument must point at an array of two.
GpStatus GdipGetLineColors(GpLineGradient* brush, GpARGB* colors2);
GpStatus GdipSetLineTransform(GpLineGradient* brush, const GpMatrix* matrix);
GpStatus GdipGetLineTransform(GpLineGradient* brush, GpMatrix* matrix);
GpStatus GdipSetLineGammaCorrection(GpLineGradient* brush, GpBOOL useGammaCorrection);
GpStatus GdipGetLineGammaCorrection(GpLineGradient* brush, GpBOOL* useGammaCorrection);
// Both arrays hold count entries and pair up by index. With red, white and blue at 0, 0.5 and 1, a
// quarter of the way along is halfway between red and white.
GpStatus GdipSetLinePresetBlend(GpLineGradient* brush, const GpARGB* colors, const float* positions, int count);
GpStatus GdipGetLinePresetBlendCount(GpLineGradient* brush, int* count);
GpStatus GdipGetLinePresetBlend(GpLineGradient* brush, GpARGB* colors, float* positions, int count);
GpStatus GdipSetLineSigmaBlend(GpLineGradient* brush, float focus, float scale);
// The focus is the place from 0 to 1 where the end colour peaks, and scale is how much of it is
// reached. Focus 0.5 with scale 1 runs from the first colour to the second and back again.
GpStatus GdipSetLineLinearBlend(GpLineGradient* brush, float focus, float scale);
GpStatus GdipSetLineWrapMode(GpLineGradient* brush, int wrapMode);
GpStatus GdipGetLineWrapMode(GpLineGradient* brush, int* wrapMode);
GpStatus GdipCreatePathGradient(const GpPointF* points, int count, int wrapMode, GpPathGradient** brush);
GpStatus GdipCreatePathGradientFromPath(const GpPath* path, GpPathGradient** brush);
GpStatus GdipSetPathGradientCenterPoint(GpPathGradient* brush, const GpPointF* point);
GpStatus GdipGetPathGradientCenterPoint(GpPathGradient* brush, GpPointF* point);
GpStatus GdipSetPathGradientTransform(GpPathGradient* brush, GpMatrix* matrix);
GpStatus GdipGetPathGradientTransform(GpPathGradient* brush, GpMatrix* matrix);
GpStatus GdipSetPathGradientGammaCorrection(GpPathGradient* brush, GpBOOL useGammaCorrection);
GpStatus GdipGetPathGradientGammaCorrection(GpPathGradient* brush, GpBOOL* useGammaCorrection);
GpStatus GdipSetPathGradientPresetBlend(GpPathGradient* brush, const GpARGB* colors, const float* positions, int count);
GpStatus GdipGetPathGradientPresetBlendCount(GpPathGradient* brush, int* count);
GpStatus GdipGetPathGradientPresetBlend(GpPathGradient* brush, GpARGB* colors, float* positions, int count);
GpStatus GdipSetPathGradientWrapMode(GpPathGradient* brush, int wrapMode);
GpStatus GdipGetPathGradientWrapMode(GpPathGradient* brush, int* wrapMode);

// Pens
GpStatus GdipCreatePen1(GpARGB color, float width, GpUnit unit, GpPen** pen);
GpStatus GdipCreatePen2(GpBrush* brush, float width, GpUnit unit, GpPen** pen);
GpStatus GdipDeletePen(GpPen* pen);
GpStatus GdipSetPenWidth(GpPen* pen, float width);
GpStatus GdipGetPenWidth(GpPen* pen, float* width);
GpStatus GdipSetPenColor(GpPen* pen, GpARGB color);
// One colour describes only a pen with a solid fill; for a pen made from another kind of brush,
// check GdipGetPenFillType first.
GpStatus GdipGetPenColor(GpPen* pen, GpARGB* color);
GpStatus GdipGetPenFillType(GpPen* pen, int* type);
GpStatus GdipSetPenLineJoin(GpPen* pen, int lineJoin);
GpStatus GdipGetPenLineJoin(GpPen* pen, int* lineJoin);
GpStatus GdipSetPenDashStyle(GpPen* pen, int dashStyle);
GpStatus GdipGetPenDashStyle(GpPen* pen, int* dashStyle);
GpStatus GdipSetPenMode(GpPen* pen, int alignment);
GpStatus GdipGetPenMode(GpPen* pen, int* alignment);
// The limit is a multiple of the pen width: at width 4 a limit of 10 lets a pointed corner reach
// 40 units before it is cut.
GpStatus GdipSetPenMiterLimit(GpPen* pen, float miterLimit);
GpStatus GdipGetPenMiterLimit(GpPen* pen, float* miterLimit);
GpStatus GdipSetPenDashOffset(GpPen* pen, float offset);
GpStatus GdipGetPenDashOffset(GpPen* pen, float* offset);
GpStatus GdipSetPenStartCap(GpPen* pen, int startCap);
GpStatus GdipGetPenStartCap(GpPen* pen, int* startCap);
GpStatus GdipSetPenEndCap(GpPen* pen, int endCap);
GpStatus GdipGetPenEndCap(GpPen* pen, int* endCap);
// The digits belong to the exported symbol's name; without them the program would not link.
GpStatus GdipSetPenDashCap197819(GpPen* pen, int dashCap);
GpStatus GdipGetPenDashCap197819(GpPen* pen, int* dashCap);
// Dash and gap lengths alternate and are multiples of the pen width: {3, 1} at width 2 draws 6
// units and skips 2.
GpStatus GdipSetPenDashArray(GpPen* pen, const float* dash, int count);
GpStatus GdipGetPenDashCount(GpPen* pen, int* count);
GpStatus GdipGetPenDashArray(GpPen* pen, float* dash, int count);
// Pairs of fractions across the pen's width, in rising order, each pair a drawn stripe. At width
// 8, {0, 0.25, 0.75, 1} draws two stripes 2 wide with a gap of 4.
GpStatus GdipSetPenCompoundArray(GpPen* pen, const float* compound, int count);
GpStatus GdipGetPenCompoundCount(GpPen* pen, int* count);
GpStatus GdipGetPenCompoundArray(GpPen* pen, float* compound, int count);
GpStatus GdipSetPenTransform(GpPen* pen, GpMatrix* matrix);
GpStatus GdipGetPenTransform(GpPen* pen, GpMatrix* matrix);

// Paths
GpStatus GdipCreatePath(int fillMode, GpPath** path);
GpStatus GdipCreatePath2(const GpPointF* points, const std::uint8_t* types, int count, int fillMode, GpPath** path);
GpStatus GdipClonePath(GpPath* path, GpPath** clone);
GpStatus GdipDeletePath(GpPath* path);
// Empties the path but keeps the handle valid. The fill mode goes back to alternate, so set
// winding again if it is needed.
GpStatus GdipResetPath(GpPath* path);
GpStatus GdipSetPathFillMode(GpPath* path, int fillMode);
GpStatus GdipGetPathFillMode(GpPath* path, int* fillMode);
GpStatus GdipGetPointCount(GpPath* path, int* count);
GpStatus GdipGetPathLastPoint(GpPath* path, GpPointF* lastPoint);
GpStatus GdipGetPathPoints(GpPath* path, GpPointF* points, int count);
// Writes one byte per point, in step with GdipGetPathPoints; size both arrays by
// GdipGetPointCount. The low bits hold the kind and the high ones are flags, so mask before
// comparing: 0x83 is a Bezier point (3) that also closes its figure (0x80).
GpStatus GdipGetPathTypes(GpPath* path, std::uint8_t* types, int count);
// Leaves the current figure open and begins another. Without it, the next line or arc is joined to
// the last point by a straight line.
GpStatus GdipStartPathFigure(GpPath* path);
GpStatus GdipClosePathFigure(GpPath* path);
GpStatus GdipAddPathLine(GpPath* path, float x1, float y1, float x2, float y2);
// The curve runs from the first point to the fourth; the two between only pull it and usually lie
// off it.
GpStatus GdipAddPathBezier(GpPath* path, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                           float y4);
// The arc is part of the ellipse inside the box, with angles in degrees clockwise from the x axis.
// In a box at (0, 0) of 20 x 20, start 0 and sweep 90 run from (20, 10) to (10, 20).
GpStatus GdipAddPathArc(GpPath* path, float x, float y, float w, float h, float startAngle, float sweepAngle);
GpStatus GdipAddPathPie(GpPath* path, float x, float y, float w, float h, float startAngle, float sweepAngle);
GpStatus GdipAddPathEllipse(GpPath* path, float x, float y, float w, float h);
GpStatus GdipAddPathRectangle(GpPath* path, float x, float y, float w, float h);
GpStatus GdipAddPathPolygon(GpPath* path, const GpPointF* points, int count);
GpStatus GdipAddPathPath(GpPath* path, const GpPath* addingPath, GpBOOL connect);
GpStatus GdipAddPathString(GpPath* path, const GpWCHAR* text, int length, const GpFontFamily* family, int style,
                           float emSize, const GpRectF* layout, const GpStringFormat* format);
GpStatus GdipSetPathMarker(GpPath* path);
GpStatus GdipClearPathMarkers(GpPath* path);
GpStatus GdipTransformPath(GpPath* path, GpMatrix* matrix);
GpStatus GdipFlattenPath(GpPath* path, GpMatrix* matrix, float flatness);
GpStatus GdipWindingModeOutline(GpPath* path, GpMatrix* matrix, float flatness);
// Replaces the path with the outline of its stroke, so clone the path first if the original line
// is still needed.
GpStatus GdipWidenPath(GpPath* path, GpPen* pen, GpMatrix* matrix, float flatness);
GpStatus GdipReversePath(GpPath* path);
// The matrix and pen may be null; giving a pen enlarges the bounds to make room for its stroke.
GpStatus GdipGetPathWorldBounds(GpPath* path, GpRectF* bounds, const GpMatrix* matrix, const GpPen* pen);
GpStatus GdipIsVisiblePathPoint(GpPath* path, float x, float y, GpGraphics* graphics, GpBOOL* result);
GpStatus GdipIsOutlineVisiblePathPoint(GpPath* path, float x, float y, GpPen* pen, GpGraphics* graphics,
                                       GpBOOL* result);

// Fonts
GpStatus GdipCreateFontFamilyFromName(const GpWCHAR* name, GpFontCollection* collection, GpFontFamily** family);
GpStatus GdipGetGenericFontFamilySansSerif(GpFontFamily** family);
GpStatus GdipDeleteFontFamily(GpFontFamily* family);
// The array bound is not enforced, as the parameter is really a pointer. The caller has to provide
// 32 units, terminator included, whatever the name's length.
GpStatus GdipGetFamilyName(const GpFontFamily* family, GpWCHAR name[32], GpLANGID language);
GpStatus GdipGetCellAscent(const GpFontFamily* family, int style, std::uint16_t* value);
GpStatus GdipGetCellDescent(const GpFontFamily* family, int style, std::uint16_t* value);
// The unit for the ascent, descent and line spacing, which are in design units. Scale them by the
// font size: an ascent of 1536 with an em height of 2048 at 16 pixels is 1536 * 16 / 2048 = 12
// pixels.
GpStatus GdipGetEmHeight(const GpFontFamily* family, int style, std::uint16_t* value);
GpStatus GdipGetLineSpacing(const GpFontFamily* family, int style, std::uint16_t* value);
// The unit applies to emSize: 12 points at 96 dpi are 16 pixels. Style flags are ORed, so bold (1)
// with italic (2) is 3.
GpStatus GdipCreateFont(const GpFontFamily* family, float emSize, int style, GpUnit unit, GpFont** font);
GpStatus GdipDeleteFont(GpFont* font);
GpStatus GdipGetFontStyle(GpFont* font, int* style);
GpStatus GdipGetFontSize(GpFont* font, float* size);
GpStatus GdipGetFontUnit(GpFont* font, GpUnit* unit);
GpStatus GdipGetFontHeight(const GpFont* font, const GpGraphics* graphics, float* height);
GpStatus GdipGetLogFontA(GpFont* font, GpGraphics* graphics, GpLOGFONTA* logFont);
GpStatus GdipGetLogFontW(GpFont* font, GpGraphics* graphics, GpLOGFONTW* logFont);
GpStatus GdipIsStyleAvailable(const GpFontFamily* family, int style, GpBOOL* isStyleAvailable);

// Font collections (a private collection holds the families of added files)
GpStatus GdipNewPrivateFontCollection(GpFontCollection** collection);
// Takes the address of the handle, unlike the other delete calls, which take the handle itself.
GpStatus GdipDeletePrivateFontCollection(GpFontCollection** collection);
GpStatus GdipPrivateAddFontFile(GpFontCollection* collection, const GpWCHAR* filename);
GpStatus GdipGetFontCollectionFamilyCount(GpFontCollection* collection, int* count);
// Each family listed is a new object: delete it (GdipDeleteFontFamily).
GpStatus GdipGetFontCollectionFamilyList(GpFontCollection* collection, int count, GpFontFamily** families,
                                         int* found);

// String formats
GpStatus GdipCreateStringFormat(int formatAttributes, GpLANGID language, GpStringFormat** format);
GpStatus GdipStringFormatGetGenericDefault(GpStringFormat** format);
GpStatus GdipCloneStringFormat(const GpStringFormat* format, GpStringFormat** clone);
GpStatus GdipDeleteStringFormat(GpStringFormat* format);
// Sets the whole group of flags. To add one, read the present flags and OR the new one in, or the
// others are lost.
GpStatus GdipSetStringFormatFlags(GpStringFormat* format, int flags);
GpStatus GdipGetStringFormatFlags(const GpStringFormat* format, int* flags);
GpStatus GdipSetStringFormatAlign(GpStringFormat* format, int align);
GpStatus GdipGetStringFormatAlign(const GpStringFormat* format, int* align);
GpStatus GdipSetStringFormatLineAlign(GpStringFormat* format, int align);
GpStatus GdipGetStringFormatLineAlign(const GpStringFormat* format, int* align);
// Governs the ampersand in drawn text: for "&Open", none draws it as written, show underlines the
// O, and hide drops the ampersand without underlining.
GpStatus GdipSetStringFormatHotkeyPrefix(GpStringFormat* format, int hotkeyPrefix);
GpStatus GdipGetStringFormatHotkeyPrefix(const GpStringFormat* format, int* hotkeyPrefix);
GpStatus GdipSetStringFormatTrimming(GpStringFormat* format, int trimming);
GpStatus GdipGetStringFormatTrimming(const GpStringFormat* format, int* trimming);
GpStatus GdipSetStringFormatDigitSubstitution(GpStringFormat* format, GpLANGID language, int substitute);
GpStatus GdipGetStringFormatDigitSubstitution(const GpStringFormat* format, GpLANGID* language, int* substitute);
// Each entry is the distance from the stop before it: {50, 30} with a first offset of 0 puts stops
// at 50 and 80.
GpStatus GdipSetStringFormatTabStops(GpStringFormat* format, float firstTabOffset, int count, const float* tabStops);
GpStatus GdipGetStringFormatTabStopCount(const GpStringFormat* format, int* count);
GpStatus GdipGetStringFormatTabStops(const GpStringFormat* format, int count, float* firstTabOffset, float* tabStops);
GpStatus GdipSetStringFormatMeasurableCharacterRanges(GpStringFormat* format, int count,
                                                      const GpCharacterRange* ranges);
GpStatus GdipGetStringFormatMeasurableCharacterRangeCount(const GpStringFormat* format, int* count);

// Images and bitmaps
GpStatus GdipLoadImageFromFile(const GpWCHAR* filename, GpImage** image);
GpStatus GdipLoadImageFromFileICM(const GpWCHAR* filename, GpImage** image);
// The header and write callbacks have the same C++ type, so swapping them compiles and fails only
// at run time. The save call below has no header callback and begins with the read one; do not
// reuse this argument order there.
GpStatus GdipLoadImageFromDelegate_linux(GpGetHeaderDelegate getHeader, GpGetBytesDelegate getBytes,
                                         GpPutBytesDelegate putBytes, GpSeekDelegate seek, GpCloseDelegate close,
                                         GpSizeDelegate size, GpImage** image);
// The encoder is a codec's Clsid, not its FormatID; both are GUIDs, so the compiler cannot tell
// them apart.
GpStatus GdipSaveImageToFile(GpImage* image, const GpWCHAR* filename, const GpGUID* encoder,
                             const GpEncoderParameters* params);
GpStatus GdipSaveImageToDelegate_linux(GpImage* image, GpGetBytesDelegate getBytes, GpPutBytesDelegate putBytes,
                                       GpSeekDelegate seek, GpCloseDelegate close, GpSizeDelegate size,
                                       const GpGUID* encoder, const GpEncoderParameters* params);
GpStatus GdipDisposeImage(GpImage* image);
GpStatus GdipCloneImage(GpImage* image, GpImage** clone);
GpStatus GdipGetImageThumbnail(GpImage* image, unsigned width, unsigned height, GpImage** thumbnail,
                               GpImageAbort callback, void* callbackData);
// Works on the image itself. A quarter turn swaps width and height, so sizes read earlier are out
// of date.
GpStatus GdipImageRotateFlip(GpImage* image, int rotateFlipType);
GpStatus GdipGetImageWidth(GpImage* image, unsigned* width);
GpStatus GdipGetImageHeight(GpImage* image, unsigned* height);
GpStatus GdipGetImageType(GpImage* image, int* type);
GpStatus GdipGetImageFlags(GpImage* image, unsigned* flags);
GpStatus GdipGetImageHorizontalResolution(GpImage* image, float* resolution);
GpStatus GdipGetImageVerticalResolution(GpImage* image, float* resolution);
// Answers a format GUID, to be compared with a codec's FormatID and not with its Clsid.
GpStatus GdipGetImageRawFormat(GpImage* image, GpGUID* format);
GpStatus GdipGetImagePixelFormat(GpImage* image, GpPixelFormat* format);
GpStatus GdipGetImageBounds(GpImage* image, GpRectF* bounds, GpUnit* unit);
// The size is in bytes and may exceed count * 104. Allocate that many bytes and pass both numbers
// on unchanged to GdipGetImageEncoders; the decoder pair works alike.
GpStatus GdipGetImageEncodersSize(unsigned* count, unsigned* size);
GpStatus GdipGetImageEncoders(unsigned count, unsigned size, GpImageCodecInfo* encoders);
GpStatus GdipGetImageDecodersSize(unsigned* count, unsigned* size);
GpStatus GdipGetImageDecoders(unsigned count, unsigned size, GpImageCodecInfo* decoders);
// With a null scan0 the bitmap gets memory of its own. Otherwise it works directly on the caller's
// pixels, which must outlive it; a bitmap that has to stand alone needs the rows copied into it.
GpStatus GdipCreateBitmapFromScan0(int width, int height, int stride, GpPixelFormat format, std::uint8_t* scan0,
                                   GpBitmap** bitmap);
GpStatus GdipCreateBitmapFromFile(const GpWCHAR* filename, GpBitmap** bitmap);
GpStatus GdipCreateBitmapFromFileICM(const GpWCHAR* filename, GpBitmap** bitmap);
GpStatus GdipBitmapGetPixel(GpBitmap* bitmap, int x, int y, GpARGB* color);
GpStatus GdipBitmapSetPixel(GpBitmap* bitmap, int x, int y, GpARGB color);
GpStatus GdipBitmapSetResolution(GpBitmap* bitmap, float xdpi, float ydpi);
// Read and write flags are ORed (1 | 2 = 3). When format differs from the bitmap's own, the caller
// sees converted pixels, and written ones reach the bitmap at the unlock, so a missed unlock can
// lose them.
GpStatus GdipBitmapLockBits(GpBitmap* bitmap, const GpRect* rect, unsigned flags, GpPixelFormat format,
                            GpBitmapData* data);
GpStatus GdipBitmapUnlockBits(GpBitmap* bitmap, GpBitmapData* data);

// Image attributes
GpStatus GdipCreateImageAttributes(GpImageAttributes** attributes);
GpStatus GdipDisposeImageAttributes(GpImageAttributes* attributes);
GpStatus GdipResetImageAttributes(GpImageAttributes* attributes, int type);
// The type limits the setting to one category of drawing, such as bitmaps or pens. With enable
// zero the matrix is switched off for that category. The gray matrix may be null when the flags do
// not ask for it.
GpStatus GdipSetImageAttributesColorMatrix(GpImageAttributes* attributes, int type, GpBOOL enable,
                                           const GpColorMatrix* colorMatrix, const GpColorMatrix* grayMatrix,
                                           int flags);
// A pixel turns transparent when each of its components lies between those of low and high, so low
// must not exceed high in any component.
GpStatus GdipSetImageAttributesColorKeys(GpImageAttributes* attributes, int type, GpBOOL enable, GpARGB low,
                                         GpARGB high);
GpStatus GdipSetImageAttributesGamma(GpImageAttributes* attributes, int type, GpBOOL enable, float gamma);
GpStatus GdipSetImageAttributesThreshold(GpImageAttributes* attributes, int type, GpBOOL enable, float threshold);
GpStatus GdipSetImageAttributesOutputChannel(GpImageAttributes* attributes, int type, GpBOOL enable, int channelFlags);
GpStatus GdipSetImageAttributesOutputChannelColorProfile(GpImageAttributes* attributes, int type, GpBOOL enable,
                                                         const GpWCHAR* profileName);
// mapSize counts colour pairs, not bytes.
GpStatus GdipSetImageAttributesRemapTable(GpImageAttributes* attributes, int type, GpBOOL enable, unsigned mapSize,
                                          const GpColorMap* map);
// Suspends the adjustments of a category without forgetting them; a second call with enable zero
// brings them back.
GpStatus GdipSetImageAttributesNoOp(GpImageAttributes* attributes, int type, GpBOOL enable);
// The colour is used for places outside the image when the wrap mode is clamp; the tiling modes
// repeat the image there instead.
GpStatus GdipSetImageAttributesWrapMode(GpImageAttributes* attributes, int wrap, GpARGB color, GpBOOL clamp);

}  // extern "C"
