#include "svg/values/xmlnode.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

namespace mevane {

namespace {

QString FromXml(const xmlChar* text) {
  return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

struct XmlFree {
  void operator()(xmlChar* text) const { xmlFree(text); }
};

bool IsWhitespaceOnly(const xmlChar* text) {
  if (!text) return true;
  for (; *text; ++text)
    if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r') return false;
  return true;
}

// External entities are declared with empty replacement text, so a reference
// to one expands to nothing and nothing is ever fetched.
void SafeEntityDecl(void* ctx, const xmlChar* name, int type, const xmlChar* publicId, const xmlChar* systemId,
                    xmlChar* content) {
  static xmlChar empty[] = "";
  switch (type) {
    case XML_EXTERNAL_GENERAL_PARSED_ENTITY:
      xmlSAX2EntityDecl(ctx, name, XML_INTERNAL_GENERAL_ENTITY, nullptr, nullptr, empty);
      return;
    case XML_EXTERNAL_PARAMETER_ENTITY:
      xmlSAX2EntityDecl(ctx, name, XML_INTERNAL_PARAMETER_ENTITY, nullptr, nullptr, empty);
      return;
    default:
      xmlSAX2EntityDecl(ctx, name, type, publicId, systemId, content);
  }
}

// The external subset of a DOCTYPE is never loaded.
void IgnoreExternalSubset(void*, const xmlChar*, const xmlChar*, const xmlChar*) {}

struct ParserContextFree {
  void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
};

}  // namespace

// --- TXMLNode ----------------------------------------------------------------

TXMLNodeType TXMLNode::NodeType() const {
  if (!FNode) return TXMLNodeType::ntOther;
  switch (FNode->type) {
    case XML_ELEMENT_NODE:
      return TXMLNodeType::ntElement;
    case XML_TEXT_NODE:
      return TXMLNodeType::ntText;
    case XML_CDATA_SECTION_NODE:
      return TXMLNodeType::ntCData;
    case XML_COMMENT_NODE:
      return TXMLNodeType::ntComment;
    case XML_PI_NODE:
      return TXMLNodeType::ntProcessingInstruction;
    default:
      return TXMLNodeType::ntOther;
  }
}

QString TXMLNode::NodeName() const {
  switch (NodeType()) {
    case TXMLNodeType::ntElement: {
      const QString local = LocalName();
      const QString prefix = Prefix();
      return prefix.isEmpty() ? local : prefix + u':' + local;
    }
    case TXMLNodeType::ntText:
      return QStringLiteral("#text");
    case TXMLNodeType::ntCData:
      return QStringLiteral("#cdata-section");
    case TXMLNodeType::ntComment:
      return QStringLiteral("#comment");
    default:
      return FNode ? FromXml(FNode->name) : QString();
  }
}

QString TXMLNode::LocalName() const {
  const auto type = NodeType();
  if (type == TXMLNodeType::ntElement || type == TXMLNodeType::ntProcessingInstruction) return FromXml(FNode->name);
  return {};
}

QString TXMLNode::Prefix() const {
  if (NodeType() != TXMLNodeType::ntElement || !FNode->ns) return {};
  return FromXml(FNode->ns->prefix);
}

QString TXMLNode::NamespaceURI() const {
  if (NodeType() != TXMLNodeType::ntElement || !FNode->ns) return {};
  return FromXml(FNode->ns->href);
}

QString TXMLNode::Text() const {
  if (!FNode) return {};
  std::unique_ptr<xmlChar, XmlFree> content(xmlNodeGetContent(FNode));
  return FromXml(content.get());
}

std::vector<TXMLNode> TXMLNode::ChildNodes() const {
  std::vector<TXMLNode> children;
  if (!FNode) return children;
  for (xmlNode* child = FNode->children; child; child = child->next) {
    switch (child->type) {
      case XML_TEXT_NODE:
        if (IsWhitespaceOnly(child->content)) continue;
        break;
      case XML_ELEMENT_NODE:
      case XML_CDATA_SECTION_NODE:
      case XML_COMMENT_NODE:
      case XML_PI_NODE:
        break;
      default:
        continue;
    }
    children.emplace_back(child);
  }
  return children;
}

std::vector<TXMLAttribute> TXMLNode::Attributes() const {
  std::vector<TXMLAttribute> attributes;
  if (NodeType() != TXMLNodeType::ntElement) return attributes;
  for (xmlAttr* attr = FNode->properties; attr; attr = attr->next) {
    TXMLAttribute a;
    a.LocalName = FromXml(attr->name);
    if (attr->ns) {
      a.Prefix = FromXml(attr->ns->prefix);
      a.NamespaceURI = FromXml(attr->ns->href);
    }
    std::unique_ptr<xmlChar, XmlFree> value(xmlNodeListGetString(FNode->doc, attr->children, 1));
    a.Value = FromXml(value.get());
    attributes.push_back(std::move(a));
  }
  return attributes;
}

_xmlAttr* TXMLNode::FindAttribute(const QString& Name, const QString& NamespaceURI) const {
  if (NodeType() != TXMLNodeType::ntElement) return nullptr;
  const QByteArray name = Name.toUtf8();
  const QByteArray uri = NamespaceURI.toUtf8();
  for (xmlAttr* attr = FNode->properties; attr; attr = attr->next) {
    if (xmlStrcmp(attr->name, reinterpret_cast<const xmlChar*>(name.constData())) != 0) continue;
    const bool inNamespace = attr->ns && attr->ns->href && *attr->ns->href;
    if (NamespaceURI.isEmpty()
            ? !inNamespace
            : inNamespace && xmlStrcmp(attr->ns->href, reinterpret_cast<const xmlChar*>(uri.constData())) == 0)
      return attr;
  }
  return nullptr;
}

bool TXMLNode::HasAttribute(const QString& Name, const QString& NamespaceURI) const {
  return FindAttribute(Name, NamespaceURI) != nullptr;
}

QString TXMLNode::GetAttribute(const QString& Name, const QString& NamespaceURI) const {
  xmlAttr* attr = FindAttribute(Name, NamespaceURI);
  if (!attr) return {};
  std::unique_ptr<xmlChar, XmlFree> value(xmlNodeListGetString(FNode->doc, attr->children, 1));
  return FromXml(value.get());
}

QString TXMLNode::FindNamespaceURI(const QString& Prefix) const {
  if (!FNode || !FNode->doc) return {};
  const QByteArray prefix = Prefix.toUtf8();
  const xmlNs* ns =
      xmlSearchNs(FNode->doc, FNode, Prefix.isEmpty() ? nullptr : reinterpret_cast<const xmlChar*>(prefix.constData()));
  return ns ? FromXml(ns->href) : QString();
}

// --- TXMLDocument --------------------------------------------------------------

std::unique_ptr<TXMLDocument> TXMLDocument::Parse(const QByteArray& Data) {
  if (Data.size() > MaxDocumentSize) throw EXMLError("The XML document is too large");
  std::unique_ptr<xmlParserCtxt, ParserContextFree> ctxt(xmlNewParserCtxt());
  if (!ctxt) throw EXMLError("Out of memory");
  ctxt->sax->entityDecl = SafeEntityDecl;
  ctxt->sax->externalSubset = IgnoreExternalSubset;
  // NOENT substitutes the (internal) entities into the tree; no DTDLOAD,
  // DTDATTR, XINCLUDE or HUGE: external subsets stay unloaded and libxml2's
  // depth and amplification limits apply.
  const int options = XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  xmlDoc* doc =
      xmlCtxtReadMemory(ctxt.get(), Data.constData(), static_cast<int>(Data.size()), nullptr, nullptr, options);
  if (!doc || !ctxt->wellFormed) {
    if (doc) xmlFreeDoc(doc);
    const xmlError* error = xmlCtxtGetLastError(ctxt.get());
    QString message =
        error && error->message ? QString::fromUtf8(error->message).trimmed() : QStringLiteral("malformed document");
    throw EXMLError(FormatMessage("XML error at line %d: %s", error ? error->line : 0, message.toUtf8().constData()));
  }
  auto document = std::make_unique<TXMLDocument>(doc);
  if (!xmlDocGetRootElement(doc)) throw EXMLError("The XML document has no root element");
  return document;
}

TXMLDocument::~TXMLDocument() { xmlFreeDoc(FDoc); }

TXMLNode TXMLDocument::DocumentElement() const { return TXMLNode(xmlDocGetRootElement(FDoc)); }

}  // namespace mevane
