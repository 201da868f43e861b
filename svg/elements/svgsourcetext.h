#pragma once
// TSVGSourceText: the XML text of a document as libxml2 saves it, made when
// it is first read. A load from bytes keeps the bytes it parsed and saves the
// document from them only when the text is asked for (the icon store and the
// SVG picture ask; drawing never does), so loading does not serialise every
// document it builds.

#include <QByteArray>

namespace mevane {

class TXMLNode;

// The XML text of the document that owns Node, as libxml2 writes it.
QByteArray SaveXML(const TXMLNode& Node);

class TSVGSourceText {
 public:
  // The text; saved from the kept bytes first when a load left them.
  const QByteArray& data() const;
  qint64 size() const { return data().size(); }
  // The text itself.
  void setData(const QByteArray& Text);
  // Bytes that parsed into the document: the text is libxml2's save of
  // their parse, made when first read.
  void SetParsedBytes(const QByteArray& Bytes);

 private:
  mutable QByteArray FText;
  // Bytes whose save is still to be made (empty: FText is the text).
  mutable QByteArray FParsedBytes;
};

}  // namespace mevane
