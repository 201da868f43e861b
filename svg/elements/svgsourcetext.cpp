#include "svg/elements/svgsourcetext.h"

#include <libxml/tree.h>

#include <memory>

#include "svg/values/xmlnode.h"

namespace mevane {

QByteArray SaveXML(const TXMLNode& Node) {
  if (!Node.Handle() || !Node.Handle()->doc) return {};
  xmlChar* text = nullptr;
  int size = 0;
  xmlDocDumpMemory(Node.Handle()->doc, &text, &size);
  QByteArray result(reinterpret_cast<const char*>(text), text ? size : 0);
  xmlFree(text);
  return result;
}

const QByteArray& TSVGSourceText::data() const {
  // Bytes kept are bytes that parsed, never empty ones.
  if (!FParsedBytes.isEmpty()) {
    // The bytes parsed once already; the same parse gives the same save.
    try {
      const std::unique_ptr<TXMLDocument> xml = TXMLDocument::Parse(FParsedBytes);
      FText = SaveXML(xml->DocumentElement());
    } catch (const std::exception&) {
      FText.clear();
    }
    FParsedBytes.clear();
  }
  return FText;
}

void TSVGSourceText::setData(const QByteArray& Text) {
  FParsedBytes.clear();
  FText = Text;
}

void TSVGSourceText::SetParsedBytes(const QByteArray& Bytes) {
  FText.clear();
  FParsedBytes = Bytes;
}

}  // namespace mevane
