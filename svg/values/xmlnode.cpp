#include "svg/values/xmlnode.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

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

// Every external resource (DTD, entity, XInclude) is refused.
xmlParserInputPtr RefuseExternalLoad(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

// The most attributes any start tag of Data carries: start tags are read
// lexically (quotes respected; comments, CDATA sections, processing
// instructions and declarations skipped), counting "=" outside quotes.
int MostAttributesInATag(const QByteArray& Data) {
  const char* p = Data.constData();
  const char* const end = p + Data.size();
  int most = 0;
  auto skipPast = [&](const char* from, const char* marker) {
    const qsizetype at = Data.indexOf(marker, from - Data.constData());
    return at < 0 ? end : Data.constData() + at + static_cast<qsizetype>(std::strlen(marker));
  };
  while (p < end) {
    const char* lt = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p)));
    if (!lt) break;
    p = lt + 1;
    if (p >= end) break;
    if (*p == '!') {
      if (end - p >= 3 && p[1] == '-' && p[2] == '-')
        p = skipPast(p + 3, "-->");
      else if (end - p >= 8 && std::memcmp(p, "![CDATA[", 8) == 0)
        p = skipPast(p + 8, "]]>");
      // Other declarations (DOCTYPE, ENTITY) are scanned as text: their
      // "<" starts no tag of their own.
      continue;
    }
    if (*p == '?') {
      p = skipPast(p + 1, "?>");
      continue;
    }
    if (*p == '/') continue;
    int count = 0;
    char quote = 0;
    for (; p < end; ++p) {
      const char c = *p;
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '=') {
        ++count;
      } else if (c == '>') {
        ++p;
        break;
      }
    }
    most = std::max(most, count);
  }
  return most;
}

// Expanded lengths of attribute values, counted without building them:
// references stay nodes in the tree, and an attribute read expands them.
class TExpansionCounter {
 public:
  explicit TExpansionCounter(xmlDoc* Doc) : FDoc(Doc) {}

  qsizetype NodeList(const xmlNode* Node, int Depth) {
    qsizetype total = 0;
    for (; Node; Node = Node->next) {
      if (Node->type == XML_TEXT_NODE) {
        total += static_cast<qsizetype>(xmlStrlen(Node->content));
      } else if (Node->type == XML_ENTITY_REF_NODE) {
        if (Depth > 16) return Too;
        total += Entity(xmlGetDocEntity(FDoc, Node->name), Depth + 1);
      }
      if (total >= Too) return Too;
    }
    return total;
  }

  static constexpr qsizetype Too = TXMLDocument::MaxDocumentSize;

 private:
  qsizetype Entity(xmlEntity* Ent, int Depth) {
    if (!Ent) return 0;
    const auto known = FLengths.find(Ent);
    if (known != FLengths.end()) return known->second;
    FLengths[Ent] = Too;  // a reference loop counts as too long
    const qsizetype length =
        Ent->children ? NodeList(Ent->children, Depth) : static_cast<qsizetype>(xmlStrlen(Ent->content));
    FLengths[Ent] = length;
    return length;
  }

  xmlDoc* FDoc;
  std::unordered_map<xmlEntity*, qsizetype> FLengths;
};

// Namespace names written with an entity reference (xmlns="&ns_svg;") are
// stored unexpanded when references are kept: expand them once, in place.
void ExpandNamespaceNames(xmlDoc* Doc, xmlNode* Node) {
  for (; Node; Node = Node->next) {
    if (Node->type != XML_ELEMENT_NODE) continue;
    for (xmlNs* ns = Node->nsDef; ns; ns = ns->next) {
      if (!ns->href || !xmlStrchr(ns->href, '&')) continue;
      xmlChar* expanded = nullptr;
      xmlNode* list = xmlStringGetNodeList(Doc, ns->href);
      if (list) {
        expanded = xmlNodeListGetString(Doc, list, 1);
        xmlFreeNodeList(list);
      }
      if (expanded && xmlStrlen(expanded) < 4096) {
        xmlFree(const_cast<xmlChar*>(ns->href));
        ns->href = expanded;
      } else if (expanded) {
        xmlFree(expanded);
      }
    }
    ExpandNamespaceNames(Doc, Node->children);
  }
}

// The total expanded size of the attribute values below Node.
qsizetype AttributeTextSize(TExpansionCounter& Counter, const xmlNode* Node) {
  qsizetype total = 0;
  for (; Node; Node = Node->next) {
    if (Node->type != XML_ELEMENT_NODE) continue;
    for (const xmlAttr* attr = Node->properties; attr; attr = attr->next) {
      total += Counter.NodeList(attr->children, 0);
      if (total >= TExpansionCounter::Too) return total;
    }
    total += AttributeTextSize(Counter, Node->children);
    if (total >= TExpansionCounter::Too) return total;
  }
  return total;
}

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
    case XML_ENTITY_REF_NODE:
      return TXMLNodeType::ntEntityReference;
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

QUtf8StringView TXMLNode::LocalNameUtf8() const {
  const auto type = NodeType();
  if ((type == TXMLNodeType::ntElement || type == TXMLNodeType::ntProcessingInstruction) && FNode->name)
    return QUtf8StringView(reinterpret_cast<const char*>(FNode->name));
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
  // An entity reference's only child is the entity declaration, whose
  // children are the content.
  xmlNode* first = FNode->children;
  if (FNode->type == XML_ENTITY_REF_NODE) first = first ? first->children : nullptr;
  for (xmlNode* child = first; child; child = child->next) {
    switch (child->type) {
      case XML_TEXT_NODE:
        if (IsWhitespaceOnly(child->content)) continue;
        break;
      case XML_ELEMENT_NODE:
      case XML_CDATA_SECTION_NODE:
      case XML_COMMENT_NODE:
      case XML_PI_NODE:
      case XML_ENTITY_REF_NODE:
        break;
      default:
        continue;
    }
    children.emplace_back(child);
  }
  return children;
}

namespace {

// An attribute's value in UTF-8 (nil for none): the text of its one text
// child as it stands (the usual case, without a copy through libxml2), else
// the joined text of its children with entity references replaced, which
// Joined then holds.
const xmlChar* AttributeUtf8(const xmlNode* Element, const xmlAttr* Attr, std::unique_ptr<xmlChar, XmlFree>& Joined) {
  const xmlNode* child = Attr->children;
  if (!child) return nullptr;
  if (child->type == XML_TEXT_NODE && !child->next) return child->content;
  Joined.reset(xmlNodeListGetString(Element->doc, child, 1));
  return Joined.get();
}

QString AttributeValue(const xmlNode* Element, const xmlAttr* Attr) {
  std::unique_ptr<xmlChar, XmlFree> joined;
  return FromXml(AttributeUtf8(Element, Attr, joined));
}

// Name + Separator + Value as one string: ASCII text (the usual case) is
// widened straight into it, anything else goes through one UTF-8 conversion.
QString JoinUtf8(const char* Name, char Separator, const char* Value) {
  const std::size_t nameLength = std::strlen(Name), valueLength = std::strlen(Value);
  QString line(static_cast<qsizetype>(nameLength + 1 + valueLength), Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(line.data());
  unsigned char high = 0;
  const auto widen = [&out, &high](const char* Text, std::size_t Length) {
    for (std::size_t i = 0; i < Length; ++i) {
      const auto c = static_cast<unsigned char>(Text[i]);
      high |= c;
      *out++ = c;
    }
  };
  widen(Name, nameLength);
  widen(&Separator, 1);
  widen(Value, valueLength);
  if (!(high & 0x80)) return line;
  QByteArray utf8(Name, static_cast<qsizetype>(nameLength));
  utf8 += Separator;
  utf8.append(Value, static_cast<qsizetype>(valueLength));
  return QString::fromUtf8(utf8);
}

}  // namespace

QStringList TXMLNode::AttributeLines(char Separator) const {
  QStringList lines;
  if (NodeType() != TXMLNodeType::ntElement) return lines;
  qsizetype count = 0;
  for (const xmlAttr* attr = FNode->properties; attr; attr = attr->next) ++count;
  lines.reserve(count);
  for (xmlAttr* attr = FNode->properties; attr; attr = attr->next) {
    std::unique_ptr<xmlChar, XmlFree> joined;
    const xmlChar* value = AttributeUtf8(FNode, attr, joined);
    lines.append(JoinUtf8(reinterpret_cast<const char*>(attr->name), Separator,
                          value ? reinterpret_cast<const char*>(value) : ""));
  }
  return lines;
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
    a.Value = AttributeValue(FNode, attr);
    attributes.push_back(std::move(a));
  }
  return attributes;
}

namespace {

// Whether the UTF-8 text equals Text, without converting Text when it is
// plain ASCII (attribute and namespace names nearly always are): the look-up
// runs for every attribute an element kind reads.
bool SameXmlText(const xmlChar* Utf8, const QString& Text) {
  if (!Utf8) return false;
  const qsizetype n = Text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = Text[i].unicode();
    if (c >= 0x80) return xmlStrcmp(Utf8, reinterpret_cast<const xmlChar*>(Text.toUtf8().constData())) == 0;
    if (c == 0) return Utf8[i] == 0;  // the comparison ends at a NUL, as a C string's does
    if (Utf8[i] != c) return false;   // also stops at the end of Utf8
  }
  return Utf8[n] == 0;
}

}  // namespace

bool TXMLNode::HasNodeName(const QString& Name) const {
  if (NodeType() == TXMLNodeType::ntElement && !(FNode->ns && FNode->ns->prefix && *FNode->ns->prefix))
    return SameXmlText(FNode->name, Name);
  return NodeName() == Name;
}

_xmlAttr* TXMLNode::FindAttribute(const QString& Name, const QString& NamespaceURI) const {
  if (!FNode || FNode->type != XML_ELEMENT_NODE) return nullptr;
  // Most attributes differ in their first byte: an ASCII first letter that
  // does not match rejects them before the full comparison.
  const char16_t first = Name.isEmpty() ? 0 : Name.front().unicode();
  const bool quickReject = first > 0 && first < 0x80;
  for (xmlAttr* attr = FNode->properties; attr; attr = attr->next) {
    if (quickReject && attr->name && attr->name[0] != first) continue;
    if (!SameXmlText(attr->name, Name)) continue;
    const bool inNamespace = attr->ns && attr->ns->href && *attr->ns->href;
    if (NamespaceURI.isEmpty() ? !inNamespace : inNamespace && SameXmlText(attr->ns->href, NamespaceURI)) return attr;
  }
  return nullptr;
}

bool TXMLNode::HasAttribute(const QString& Name, const QString& NamespaceURI) const {
  return FindAttribute(Name, NamespaceURI) != nullptr;
}

QString TXMLNode::GetAttribute(const QString& Name, const QString& NamespaceURI) const {
  xmlAttr* attr = FindAttribute(Name, NamespaceURI);
  if (!attr) return {};
  return AttributeValue(FNode, attr);
}

bool TXMLNode::TryGetAttribute(const QString& Name, QString& Value, const QString& NamespaceURI) const {
  xmlAttr* attr = FindAttribute(Name, NamespaceURI);
  if (!attr) return false;
  Value = AttributeValue(FNode, attr);
  return true;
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
  if (MostAttributesInATag(Data) > MaxAttributesPerElement) throw EXMLError("An XML element has too many attributes");
  static const bool loaderSet = [] {
    xmlSetExternalEntityLoader(RefuseExternalLoad);
    return true;
  }();
  (void)loaderSet;
  std::unique_ptr<xmlParserCtxt, ParserContextFree> ctxt(xmlNewParserCtxt());
  if (!ctxt) throw EXMLError("Out of memory");
  ctxt->sax->entityDecl = SafeEntityDecl;
  ctxt->sax->externalSubset = IgnoreExternalSubset;
  // No NOENT (references stay nodes), DTDLOAD, DTDATTR, XINCLUDE, NOCDATA
  // or HUGE: external subsets stay unloaded, CDATA sections stay apart, and
  // libxml2's depth and amplification limits apply.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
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
  TExpansionCounter counter(doc);
  if (AttributeTextSize(counter, xmlDocGetRootElement(doc)) >= TExpansionCounter::Too)
    throw EXMLError("The XML document expands its entities too far");
  ExpandNamespaceNames(doc, xmlDocGetRootElement(doc));
  return document;
}

TXMLDocument::~TXMLDocument() { xmlFreeDoc(FDoc); }

TXMLNode TXMLDocument::DocumentElement() const { return TXMLNode(xmlDocGetRootElement(FDoc)); }

}  // namespace mevane
