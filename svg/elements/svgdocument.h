#pragma once
// TSVGDocument: the root "svg" element of a drawing and the document that
// holds it. It loads SVG text from a file, a stream, a text or an XML
// document, keeps the XML text it was loaded from (Source), owns the id
// registry and the style rules, defines the length-unit factors for its DPI,
// answers the conditional-processing questions and relays the drawing,
// parsing and style events.
//
// A nested "svg" element is a TSVGDocument too, owned by the outer one. One
// file is one id space: a nested document hands out its outermost
// document's registry, rules, options, unit factors and rendering defaults,
// and relays its events there; only the outermost document keeps Source.
//
// Loading is bounded: a load (with the SVG files that image elements load)
// creates at most MaxLoadedElements elements, nests them at most
// MaxLoadDepth deep and loads at most MaxLoadedImages images; passing a cap
// fails the load with ESVGLimitExceeded. A render draws at most
// MaxReferencedElements elements through references (use, tref, markers,
// pattern content) and makes a bounded number of pattern tiles
// (svgtilecache.h); the rest is skipped.
//
// Files: regular files only, at most TXMLDocument::MaxDocumentSize bytes,
// opened read-only. A document loaded from a file resolves the relative
// names of its images against the file's folder; one loaded from a stream
// or a text has no folder: its images load by absolute names only.
//
// Main thread only; nothing is locked.

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "svg/elements/svgcontainers.h"
#include "svg/elements/svgsourcetext.h"
#include "svg/elements/svgtilecache.h"
#include "svg/values/svgstyle.h"

namespace mevane {

// A load passed one of the document's caps; the message says which.
class ESVGLimitExceeded : public ESVGException {
 public:
  using ESVGException::ESVGException;
};

class TAMGPBitmap;
class TSVGDocument;

using TSVGParserNodeEvent = std::function<void(TObject* Sender, const TXMLNode& Node)>;
using TSVGElementEvent = std::function<void(TObject* Sender, TSVGElement* Element)>;
using TSVGDrawingEvent =
    std::function<void(TObject* Sender, const TMatrix& Matrix, TGPCanvas& Canvas, const TRectF& aRect)>;
using TSVGStyleEvent = std::function<void(TObject* Sender, TSVGStyle* aStyle)>;

// Reads a regular file of at most MaxSize bytes (opened without blocking,
// so a FIFO or a device is refused instead of waited on); raises
// ESVGException with the reason.
QByteArray ReadRegularFile(const QString& FileName, qint64 MaxSize);

class TSVGDocument : public TSVGCustomViewBox, public ISVGOwner {
 public:
  static constexpr int MaxLoadedElements = 50000;
  static constexpr int MaxLoadDepth = 256;
  static constexpr int MaxLoadedImages = 256;
  // How deep SVG images may load further SVG images.
  static constexpr int MaxImageNesting = 8;
  static constexpr int MaxReferencedElements = 20000;

  explicit TSVGDocument(ISVGOwner* aOwner = nullptr);
  ~TSVGDocument() override;

  // ---- events
  TSVGParserNodeEvent OnParsingNode;
  TSVGElementEvent OnParsedNode;
  TNotifyEvent OnChange;
  TSVGDrawingEvent OnDrawing;
  TSVGDrawingEvent OnDrawn;
  TSVGStyleEvent OnAddStyle;
  TSVGStyleEvent OnRemoveStyle;

  // The XML text as saved at the last load (the outermost document's only).
  TSVGSourceText Source;

  // ---- the document of the whole file
  // The outermost document this one is nested in (itself at the top).
  TSVGDocument* RootDocument();
  const TSVGDocument* RootDocument() const;

  // ---- ISVGOwner (a nested document answers with its root's)
  TSVGElementRegistry& AllItems() override;
  TSVGOptions Options() const override;
  TSVGUnitFactors GetUnitFactors() const override;
  bool SupportsFeature(const QString& Feature) override;
  bool SupportsLanguage(const QString& Language) override;
  void Changed() override;
  int StyleRuleCount() const override;
  TSVGStyle* StyleRule(int Index) const override;
  TSVGShapeRendering DefaultShapeRendering() const override;
  TSVGColorRendering DefaultColorRendering() const override;
  TSVGTextRendering DefaultTextRendering() const override;
  TSVGColorInterpolation DefaultColorInterpolation() const override;
  void DoDrawing(TObject* Sender, const TMatrix& Matrix, TGPCanvas& Canvas, const TRectF& aRect) override;
  void DoDrawn(TObject* Sender, const TMatrix& Matrix, TGPCanvas& Canvas, const TRectF& aRect) override;
  void DoParsingNode(TObject* Sender, const TXMLNode& Node) override;
  void DoParsedNode(TSVGElement* Element) override;
  void ReadStyleElement(const TXMLNode& Node) override;
  void NoteLoadedElement(int Depth) override;
  bool StrictVerification() const override { return RootDocument()->FStrictVerification; }

  // ---- settings
  void SetOptions(const TSVGOptions& Value);
  const TSVGPreserveAspectRatio& DefaultAspectRatio() const { return *FDefaultAspectRatio; }
  void SetDefaultAspectRatio(const TSVGPreserveAspectRatio& Value) { FDefaultAspectRatio->Assign(&Value); }
  // The preferred languages as comma text.
  QString PreferredLanguage() const;
  void SetPreferredLanguage(const QString& Value);
  TStrings& PreferredLanguages() const { return *FPrefLanguages; }
  int DPI() const { return FDPI; }
  // At least 10; recomputes the unit factors.
  void SetDPI(int Value);
  void SetDefaultShapeRendering(TSVGShapeRendering Value);
  void SetDefaultColorRendering(TSVGColorRendering Value);
  void SetDefaultTextRendering(TSVGTextRendering Value);
  void SetDefaultColorInterpolation(TSVGColorInterpolation Value);

  // ---- style rules (source order; the document owns them)
  const std::vector<std::unique_ptr<TSVGStyle>>& Styles() const { return FStyles; }
  // Replaces the rules by copies of Value's.
  void SetStyles(const std::vector<std::unique_ptr<TSVGStyle>>& Value);
  virtual TSVGStyle* AddStyle(const QString& aName, const QString& aStyles);
  virtual void ParseStyleSheet(const QString& Text);

  // ---- loading
  void LoadFromFile(const QString& FileName);
  virtual void LoadFromStream(QIODevice& Stream);
  // The text as UTF-8.
  virtual void LoadFromText(const QString& Text);
  // Data is the file's text; BaseFolder the folder its relative image names
  // resolve against (empty: none).
  void LoadFromData(const QByteArray& Data, const QString& BaseFolder);
  // Raises "Not a valid SVG document" when the root element is not "svg".
  void LoadFromXML(const TXMLDocument& XML);
  using TSVGCustomViewBox::LoadFromXML;
  void LoadFromXML(const TXMLNode& Node) override;
  // The folder that relative image names resolve against; empty for a
  // document loaded from a stream or a text.
  QString BaseFolder() const { return RootDocument()->FBaseFolder; }

  static bool IsValidSVG(const QString& FileName, bool StrictVerification);
  static bool IsValidSVG(QIODevice& Stream, bool StrictVerification);
  static bool IsValidSVG(bool StrictVerification, const QString& Text);
  static bool IsValidSVG(const TXMLDocument& XML, bool StrictVerification);

  // ---- image loading (used by TSVGImage)
  // Counts one image of the current load; false past MaxLoadedImages.
  bool NoteLoadedImage();
  // Ties this document's load budget to Parent's (an SVG file loaded by an
  // image element of Parent's file): elements and images count there too.
  void SetLoadParent(TSVGDocument* Parent, const QString& FileName);
  // True when FileName is being loaded by this document's chain of SVG
  // images, or the chain is MaxImageNesting long.
  bool IsLoadingImageFile(const QString& FileName) const;
  // The pictures of image elements, shared by every element of the load
  // chain (this file and the SVG files its images load) that names the same
  // file: SharedImage answers the picture kept under Key while an element
  // still shows it, else nil.
  std::shared_ptr<TAMGPBitmap> SharedImage(const QString& Key);
  void ShareImage(const QString& Key, const std::shared_ptr<TAMGPBitmap>& Bitmap);
  // Whether a picture of Pixels more keeps the pictures shown in the load
  // chain within TSVGImage::MaxDocumentImagePixels.
  bool ImagePixelsAllowed(std::uint64_t Pixels);

  // ---- rendering budget
  // One render of the file while it lives: when the outermost scope begins,
  // the render's budgets (elements drawn through references, pattern tiles)
  // start again; when it ends, the tiles it made are let go but for the
  // last few. Drawing the document opens one; so does a pattern asked for a
  // tile outside any drawing.
  class TRenderScope {
   public:
    explicit TRenderScope(TSVGDocument& Document);
    ~TRenderScope();
    TRenderScope(const TRenderScope&) = delete;
    TRenderScope& operator=(const TRenderScope&) = delete;

   private:
    TSVGDocument& FRoot;
  };
  // The pattern tiles of the file (the outermost document's).
  TSVGTileCache& TileCache() { return RootDocument()->FTileCache; }
  // Counts Count elements drawn through a reference in the current render;
  // false once the render has drawn MaxReferencedElements of them.
  bool NoteReferencedElements(int Count);
  // Counts the elements of Subtree (itself included) the same way, for
  // content drawn again through a reference (use, tref, marker, pattern).
  bool NoteReferencedSubtree(const TSVGElement& Subtree);

  // ---- overrides
  using TSVGCustomViewBox::Draw;
  using TSVGCustomViewBox::GetBoundsRect;
  using TSVGCustomViewBox::GetViewMatrix;
  // A nested document occupies its viewport (x, y, width, height) in its
  // parent's space; the outermost one its viewBox, as every view box.
  TRectF GetBoundsRect() override;
  std::unique_ptr<TSVGElement> Create(ISVGOwner* aOwner) const override;
  TSVGElementType SVGType() const override { return etDoc; }
  void AssignProperties(const TPersistent* Source) override;
  void Clear() override;
  TMatrix GetViewMatrix(const TMatrix& OldTransformation, const TRectF& aRect) override;
  int CreateChild(const TXMLNode& Node) override;
  void Draw(const TMatrix& aMatrix, TGPCanvas& Canvas, const TRectF& aRect) override;

 protected:
  void StylesNotify(TSVGStyle* aStyle, bool Added);

 private:
  void CalcUnitFactors();
  void ClearStyles();
  TSVGDocument* LoadBudgetRoot();

  // Made before and freed after the registry, the styles and every other
  // member that reaches the element tree.
  TSelfOwnerMark FSelfOwnerMark{*this, this};
  TSVGElementRegistry FAllItems;
  std::vector<std::unique_ptr<TSVGStyle>> FStyles;
  TSVGOptions FOptions;
  std::unique_ptr<TSVGPreserveAspectRatio> FDefaultAspectRatio;
  std::unique_ptr<TStrings> FPrefLanguages;
  int FDPI = 96;
  TSVGUnitFactors FUnitFactors{};
  TSVGShapeRendering FDefaultShapeRendering = srnGeometricPrecision;
  TSVGColorRendering FDefaultColorRendering = clrnAuto;
  TSVGTextRendering FDefaultTextRendering = txrnAuto;
  TSVGColorInterpolation FDefaultColorInterpolation = sciSRGB;

  QString FBaseFolder;
  // The load budget of the current top-level load.
  TSVGDocument* FLoadParent = nullptr;
  QStringList FLoadingFiles;
  // The bytes LoadFromData is building the document from, while it does.
  const QByteArray* FLoadingBytes = nullptr;
  int FLoadedElements = 0;
  int FLoadedImages = 0;
  // Set for the load of a strict IsValidSVG.
  bool FStrictVerification = false;
  QHash<QString, std::weak_ptr<TAMGPBitmap>> FSharedImages;
  // The render budget: reset when the outermost render scope begins.
  int FDrawNesting = 0;
  int FReferencedElements = 0;
  TSVGTileCache FTileCache;
};

// The outermost document of the file Owner belongs to; nil when Owner is
// no document (an element outside any).
TSVGDocument* RootDocumentOf(ISVGOwner* Owner);

}  // namespace mevane
