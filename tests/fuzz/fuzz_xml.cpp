// libFuzzer target: the XML adapter. Every node of a parsed document is
// walked and asked for its names, text, attributes and namespaces, and its
// attributes are read as a style.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "svg/values/svgstyle.h"
#include "svg/values/xmlnode.h"

namespace {

void Walk(const mevane::TXMLNode& node) {
  node.NodeType();
  node.NodeName();
  node.LocalName();
  const QString prefix = node.Prefix();
  node.NamespaceURI();
  node.Text();
  node.FindNamespaceURI(prefix);
  for (const mevane::TXMLAttribute& attribute : node.Attributes()) {
    node.HasAttribute(attribute.LocalName, attribute.NamespaceURI);
    node.GetAttribute(attribute.LocalName, attribute.NamespaceURI);
  }
  mevane::TSVGStyle style;
  style.LoadFromXML(node);
  for (const mevane::TXMLNode& child : node.ChildNodes()) Walk(child);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 256 * 1024) return 0;
  try {
    const auto document =
        mevane::TXMLDocument::Parse(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (document) Walk(document->DocumentElement());
  } catch (const mevane::Exception&) {
  }
  return 0;
}
