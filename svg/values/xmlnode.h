#pragma once
// A read-only DOM view over libxml2 for the SVG engine's attribute readers:
// element, text, comment and CDATA nodes (the last three with an empty local
// name), whitespace-only text dropped from child lists, attributes with their
// namespace, and look-up of the namespace bound to a prefix.
//
// Parsing accepts a document type declaration with an internal subset, but no
// external DTD or entity is ever fetched (external entities expand to nothing,
// every external load is refused, and the network is off). Entities are not
// substituted: a reference stays a node whose children are the entity's
// content. libxml2's depth limit (256) and amplification limits apply, and
// an element with more than MaxAttributesPerElement attributes fails the
// parse before libxml2 sees it (its duplicate check is quadratic).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUtf8StringView>
#include <memory>
#include <vector>

#include "platform/core/exceptions.h"

struct _xmlDoc;
struct _xmlNode;
struct _xmlAttr;

namespace mevane {

class EXMLError : public Exception {
 public:
  using Exception::Exception;
};

// An entity reference keeps its place in the tree; its children are the
// entity's content (shared by every reference to the same entity).
enum class TXMLNodeType { ntElement, ntText, ntCData, ntComment, ntProcessingInstruction, ntEntityReference, ntOther };

struct TXMLAttribute {
  QString LocalName;
  QString Prefix;
  QString NamespaceURI;
  QString Value;
};

// A view of one node; valid while its document lives. A default-constructed
// node is null.
class TXMLNode {
 public:
  TXMLNode() = default;
  explicit TXMLNode(_xmlNode* Node) : FNode(Node) {}

  bool IsNull() const { return FNode == nullptr; }
  TXMLNodeType NodeType() const;
  // The qualified name (prefix:local) of an element, "#text", "#comment" or
  // "#cdata-section" for the others.
  QString NodeName() const;
  // NodeName() == Name, without building the name of an unprefixed element.
  bool HasNodeName(const QString& Name) const;
  // The element's name without prefix; empty for text, comment and CDATA.
  QString LocalName() const;
  // The same as the parser keeps it (UTF-8), without a copy.
  QUtf8StringView LocalNameUtf8() const;
  QString Prefix() const;
  QString NamespaceURI() const;
  // The concatenated text of the node and its descendants.
  QString Text() const;

  std::vector<TXMLNode> ChildNodes() const;
  std::vector<TXMLAttribute> Attributes() const;
  // Every attribute as one "local-name<Separator>value" line, in order.
  QStringList AttributeLines(char Separator) const;
  // The attribute Name in NamespaceURI (an empty URI: no namespace).
  bool HasAttribute(const QString& Name, const QString& NamespaceURI = {}) const;
  QString GetAttribute(const QString& Name, const QString& NamespaceURI = {}) const;
  // GetAttribute's value into Value when the attribute is there (one look-up).
  bool TryGetAttribute(const QString& Name, QString& Value, const QString& NamespaceURI = {}) const;
  // The namespace URI that Prefix is bound to at this node; empty when unbound.
  QString FindNamespaceURI(const QString& Prefix) const;

  _xmlNode* Handle() const { return FNode; }

 private:
  _xmlAttr* FindAttribute(const QString& Name, const QString& NamespaceURI) const;

  _xmlNode* FNode = nullptr;
};

class TXMLDocument {
 public:
  static constexpr qsizetype MaxDocumentSize = 64 * 1024 * 1024;
  static constexpr int MaxAttributesPerElement = 1024;

  // Parses Data; raises EXMLError with the parser's message for malformed or
  // oversized input.
  static std::unique_ptr<TXMLDocument> Parse(const QByteArray& Data);

  ~TXMLDocument();
  TXMLDocument(const TXMLDocument&) = delete;
  TXMLDocument& operator=(const TXMLDocument&) = delete;

  // Adopts Doc, which the destructor frees.
  explicit TXMLDocument(_xmlDoc* Doc) : FDoc(Doc) {}

  TXMLNode DocumentElement() const;

 private:
  _xmlDoc* FDoc;
};

}  // namespace mevane
