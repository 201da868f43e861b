/*
 * Parses small documents from memory and reads them back through the node interface: names,
 * namespaces, text, attributes and lengths. The later tests turn to entities: internal ones must
 * expand, external ones must load nothing, and expansion that grows too large must raise
 * EXMLError. Malformed input raises the same exception, so a caller has one type to catch.
 */
#include "svg/values/xmlnode.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include "svg/values/svgxmlreaders.h"

namespace mevane {
namespace {

TEST(XMLNode, DomViewOfASmallDocument) {
  const auto doc = TXMLDocument::Parse(
      "<?xml version='1.0'?>\n"
      "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='10'>\n"
      "  <title>Icon &amp; more</title>\n"
      "  <!-- note -->\n"
      "  <use xlink:href='#a' href='plain'/>\n"
      "  <style><![CDATA[rect { fill: red }]]></style>\n"
      "  text\n"
      "</svg>");
  const TXMLNode root = doc->DocumentElement();
  EXPECT_EQ(root.LocalName(), QStringLiteral("svg"));
  EXPECT_EQ(root.NamespaceURI(), QStringLiteral("http://www.w3.org/2000/svg"));
  const auto children = root.ChildNodes();
  // The five are title, comment, use, style and the trailing text. The line breaks between the
  // elements would otherwise count as text nodes and shift these indexes.
  ASSERT_EQ(children.size(), 5u) << "whitespace-only text is dropped";
  EXPECT_EQ(children[0].NodeName(), QStringLiteral("title"));
  EXPECT_EQ(children[0].Text(), QStringLiteral("Icon & more"));
  EXPECT_EQ(children[1].NodeType(), TXMLNodeType::ntComment);
  EXPECT_EQ(children[1].LocalName(), QString());
  EXPECT_EQ(children[3].ChildNodes().at(0).NodeType(), TXMLNodeType::ntCData);
  EXPECT_EQ(children[3].Text(), QStringLiteral("rect { fill: red }"));
  EXPECT_EQ(children[4].NodeType(), TXMLNodeType::ntText);
  EXPECT_EQ(children[4].LocalName(), QString());

  const TXMLNode use = children[2];
  QString value;
  // Both attributes are called href locally, so the prefix decides: with xlink it reads "#a",
  // without one it reads "plain".
  ReadAttribute(use, QStringLiteral("href"), QStringLiteral("none"), value, QStringLiteral("xlink"));
  EXPECT_EQ(value, QStringLiteral("#a"));
  ReadAttribute(use, QStringLiteral("href"), QStringLiteral("none"), value);
  EXPECT_EQ(value, QStringLiteral("plain"));
  // A prefix that is never declared gives the default, not the unprefixed attribute. The earlier
  // "plain" in value shows that the default is really written.
  ReadAttribute(use, QStringLiteral("href"), QStringLiteral("none"), value, QStringLiteral("nope"));
  EXPECT_EQ(value, QStringLiteral("none"));
  // The empty prefix asks for the default namespace, which is declared on the root and found from
  // a child.
  EXPECT_EQ(use.FindNamespaceURI(QString()), QStringLiteral("http://www.w3.org/2000/svg"));
  ReadChildText(root, QStringLiteral("title"), QStringLiteral("-"), value);
  EXPECT_EQ(value, QStringLiteral("Icon & more"));
  ReadChildText(root, QStringLiteral("desc"), QStringLiteral("-"), value);
  EXPECT_EQ(value, QStringLiteral("-"));
  bool isPercent = false;
  EXPECT_FLOAT_EQ(ReadLengthOrFractionAttr(root, QStringLiteral("width"), isPercent, DefaultUnitFactors, 1), 10);
  // The root has no height, so the default 7 comes back.
  EXPECT_FLOAT_EQ(ReadLengthOrPercentAttr(root, QStringLiteral("height"), DefaultUnitFactors, 7, 0, 1), 7);
}

TEST(XMLNode, NameTestsAndAttributeLinesMatchTheFullTexts) {
  const auto doc = TXMLDocument::Parse(
      "<!DOCTYPE svg [<!ENTITY c 'r&#xE9;d'>]>"
      "<svg xmlns:x='urn:x' a='1' b='&#xE9;t&#xE9;' c='&c;!' d=''>"
      "<title/><x:title/><?title data?><desc>t</desc><titles/></svg>");
  // The children include near misses for "title": a prefixed element, a processing instruction
  // with that target, and the longer "titles". A comparison that stopped at the shorter length
  // would accept "titl" or "titles".
  const TXMLNode root = doc->DocumentElement();
  // The quick name test agrees with the built name for every kind of child.
  for (const TXMLNode& child : root.ChildNodes())
    for (const char* name : {"title", "x:title", "desc", "#text", "titles", "titl", ""})
      EXPECT_EQ(child.HasNodeName(QString::fromUtf8(name)), child.NodeName() == QString::fromUtf8(name))
          << child.NodeName().toStdString() << " / " << name;
  EXPECT_EQ(root.LocalNameUtf8(), QUtf8StringView("svg"));
  // Plain, non-ASCII, entity-made and empty values each make one whole line.
  EXPECT_EQ(root.AttributeLines('='), (QStringList{QStringLiteral("a=1"), QStringLiteral("b=\u00E9t\u00E9"),
                                                   QStringLiteral("c=r\u00E9d!"), QStringLiteral("d=")}));
}

TEST(XMLNode, InternalEntitiesExpandAndMalformedInputRaises) {
  const auto doc = TXMLDocument::Parse(
      "<!DOCTYPE svg [<!ENTITY ns 'http://www.w3.org/2000/svg'><!ENTITY c 'red'>]>"
      "<svg xmlns='&ns;' fill='&c;'/>");
  EXPECT_EQ(doc->DocumentElement().GetAttribute(QStringLiteral("fill")), QStringLiteral("red"));
  // The entity is expanded inside the namespace declaration too, so elements are still recognised
  // when a document writes its namespace that way.
  EXPECT_EQ(doc->DocumentElement().NamespaceURI(), QStringLiteral("http://www.w3.org/2000/svg"));
  // In turn: empty input, an unclosed element, a mismatched end tag, text without an element, and
  // two root elements.
  for (const char* bad : {"", "<svg>", "<a></b>", "plain text", "<svg/><svg/>"})
    EXPECT_THROW(TXMLDocument::Parse(bad), EXMLError) << bad;
}

TEST(XMLNode, ExternalEntitiesAreNeverLoaded) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile secret(dir.filePath(QStringLiteral("secret.txt")));
  ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
  secret.write("TOPSECRET");
  // Closing flushes the buffer. Without it the file could still be empty during parsing, and a
  // load would leave no trace in the text.
  secret.close();
  const QByteArray url = QUrl::fromLocalFile(secret.fileName()).toEncoded();
  // A general entity expands to nothing; the document still loads.
  const auto doc = TXMLDocument::Parse("<!DOCTYPE svg [<!ENTITY x SYSTEM '" + url + "'>]><svg>a&x;b</svg>");
  // Had the file been read, its content would stand between a and b.
  EXPECT_EQ(doc->DocumentElement().Text(), QStringLiteral("ab"));
  // A parameter entity in the internal subset loads nothing either.
  const QByteArray parameter = "<!DOCTYPE svg [<!ENTITY % p SYSTEM '" + url + "'> %p;]><svg>c</svg>";
  EXPECT_EQ(TXMLDocument::Parse(parameter)->DocumentElement().Text(), QStringLiteral("c"));
  // The file is no valid DTD, and the parser must take the root element without consulting it.
  const QByteArray withDtd = "<!DOCTYPE svg PUBLIC '-//W3C//DTD SVG 1.1//EN' '" + url + "'><svg/>";
  EXPECT_EQ(TXMLDocument::Parse(withDtd)->DocumentElement().LocalName(), QStringLiteral("svg"));
}

TEST(XMLNode, EntityExpansionIsBounded) {
  QByteArray text = "<!DOCTYPE svg [<!ENTITY a0 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'>";
  // Each level repeats the one before ten times, so a11 stands for 10 to the power of 11 copies of
  // a0, from an input of little more than a few hundred bytes.
  for (int i = 1; i < 12; ++i) {
    const QByteArray prev = "&a" + QByteArray::number(i - 1) + ";";
    text += "<!ENTITY a" + QByteArray::number(i) + " '" + prev.repeated(10) + "'>";
  }
  text += "]><svg>&a11;</svg>";
  EXPECT_THROW(TXMLDocument::Parse(text), EXMLError);
  // One large entity used many times (quadratic growth) is refused as well.
  const QByteArray quadratic = "<!DOCTYPE svg [<!ENTITY big '" + QByteArray(20000, 'x') + "'>]><svg a='" +
                               QByteArray("&big;").repeated(20000) + "'/>";
  // About 120 KB of input would become 20000 times 20000, or 400 million characters, with no
  // nesting at all, so a limit on entity depth alone would not stop it.
  EXPECT_THROW(TXMLDocument::Parse(quadratic), EXMLError);
}

}  // namespace
}  // namespace mevane
