// The document: loading from text, streams and files, the loader's caps and
// the XML parser's refusals, style sheets, languages, units and the one id
// space of a file with nested svg elements.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

#include "svg/values/xmlnode.h"
#include "tests/svg/elements/document_testutil.h"

namespace mevane {
namespace {

using testing::LoadSVGText;

// The start tag has no size and no viewBox. Tests append their content and the closing tag
// themselves; one of them also cuts off the final > to add an attribute to the root.
const QString kSvgOpen = QStringLiteral(R"svg(<svg xmlns="http://www.w3.org/2000/svg">)svg");

TEST(DocumentDefaults, NewDocument) {
  TSVGDocument doc(nullptr);
  EXPECT_EQ(doc.DPI(), 96);
  EXPECT_EQ(doc.Width(), 100);
  EXPECT_EQ(doc.Height(), 100);
  // The whole set is compared, not single members, so adding an option to the defaults fails here
  // too.
  EXPECT_TRUE(doc.Options() == (TSVGOptions{soSkipUnknownXML, soUseLocaleForLanguage, soApplyClipping}));
  EXPECT_FALSE(doc.PreferredLanguage().isEmpty());
  EXPECT_TRUE(doc.Styles().empty());
  EXPECT_EQ(doc.AllItems().Count(), 0);
  EXPECT_TRUE(doc.Source.data().isEmpty());
  EXPECT_FALSE(doc.ViewBoxSpecified());
}

TEST(DocumentDefaults, DpiAndUnitFactors) {
  TSVGDocument doc(nullptr);
  // A value below the minimum is raised to 10, not refused.
  doc.SetDPI(5);
  EXPECT_EQ(doc.DPI(), 10);
  // At 72 DPI a point is exactly one pixel, which makes the other factors easy to check: a pica is
  // 12 points, an inch 72 pixels, and a millimetre 72 / 25.4.
  doc.SetDPI(72);
  const TSVGUnitFactors f = doc.GetUnitFactors();
  EXPECT_FLOAT_EQ(f[suPoints], 1);
  EXPECT_FLOAT_EQ(f[suPicas], 12);
  EXPECT_FLOAT_EQ(f[suInches], 72);
  EXPECT_FLOAT_EQ(f[suMillimeters], 72 / 25.4f);
  EXPECT_FLOAT_EQ(f[suCentimeters], 72 / 2.54f);
}

TEST(DocumentLoad, NotAnSvgRoot) {
  const QString text = QStringLiteral("<html><body/></html>");
  TSVGDocument doc(nullptr);
  // The message is part of what is tested, so the exception is caught by hand. FAIL ends the test
  // if the load goes through.
  try {
    doc.LoadFromText(text);
    FAIL() << "loaded";
  } catch (const ESVGException& e) {
    EXPECT_STREQ(e.what(), "Not a valid SVG document");
  }
  EXPECT_FALSE(TSVGDocument::IsValidSVG(false, text));
  EXPECT_FALSE(TSVGDocument::IsValidSVG(true, text));
  // A value that a load ignores (a transform or point list it cannot read)
  // passes the plain check and a load, but fails the strict check.
  const QString badRoot = kSvgOpen.left(kSvgOpen.size() - 1) + QStringLiteral(R"svg( transform="wobble(3)"/>)svg");
  for (const QString& bad :
       {badRoot, kSvgOpen + QStringLiteral(R"svg(<g><rect transform="scale(1 2 3)"/></g></svg>)svg"),
        kSvgOpen + QStringLiteral(R"svg(<defs><linearGradient gradientTransform="skewY(x)"/></defs></svg>)svg"),
        kSvgOpen + QStringLiteral(R"svg(<polyline points="0,0 1,zz"/></svg>)svg")}) {
    // The unreadable value sits in turn on the root, on a nested shape, on a gradient inside defs
    // and in a point list. The strict check therefore has to visit the whole tree and more than
    // one kind of attribute.
    SCOPED_TRACE(bad.toStdString());
    EXPECT_TRUE(TSVGDocument::IsValidSVG(false, bad));
    EXPECT_FALSE(TSVGDocument::IsValidSVG(true, bad));
    EXPECT_NO_THROW(LoadSVGText(bad));
  }
  // The counterpart to the loop above: a transform that can be read must pass the strict check, or
  // the refusals would prove nothing.
  EXPECT_TRUE(TSVGDocument::IsValidSVG(true, kSvgOpen + QStringLiteral(R"svg(<rect transform="scale(2)"/></svg>)svg")));
}

TEST(DocumentLoad, TextIsUtf8AndSourceKeepsTheXml) {
  auto doc = LoadSVGText(kSvgOpen + QStringLiteral(u"<g id=\"gr\u00fc\u00df\u4e2d\"/></svg>"));
  // The id holds characters that take two and three bytes in UTF-8. Finding it again shows that
  // the text was not read in some other 8-bit encoding on the way in.
  EXPECT_NE(doc->AllItems().Find(QStringLiteral(u"gr\u00fc\u00df\u4e2d")), nullptr);
  EXPECT_TRUE(doc->Source.data().contains("<g id="));
}

// The source is libxml2's save of the parsed text, whenever it is read: the
// same as a save of the document loaded from the tree itself, also after a
// load that failed once the text was parsed, and gone with the next load.
TEST(DocumentLoad, SourceIsTheSavedXmlOfTheLastLoad) {
  // The input is deliberately not in the form libxml2 writes: it has single quotes and surplus
  // spaces. Keeping the raw bytes as the source would therefore fail the comparisons below.
  const QByteArray text = (kSvgOpen + QStringLiteral("<!-- note --><g  id='a'   /></svg>")).toUtf8();
  const std::unique_ptr<TXMLDocument> xml = TXMLDocument::Parse(text);
  const QByteArray saved = SaveXML(xml->DocumentElement());
  TSVGDocument fromBytes(nullptr);
  fromBytes.LoadFromData(text, QString());
  TSVGDocument fromTree(nullptr);
  fromTree.LoadFromXML(*xml);
  EXPECT_EQ(fromBytes.Source.data(), saved);
  EXPECT_EQ(fromTree.Source.data(), saved);
  EXPECT_EQ(fromBytes.Source.size(), saved.size());

  const QByteArray notSvg = "<html/>";
  // The text parses as XML and is refused only afterwards because of its root, so this load fails
  // half-way. The same document must then take another load, and nothing of the first one may show
  // in its source.
  EXPECT_THROW(fromBytes.LoadFromData(notSvg, QString()), ESVGException);
  fromBytes.LoadFromData((kSvgOpen + QStringLiteral("<rect/></svg>")).toUtf8(), QString());
  EXPECT_TRUE(fromBytes.Source.data().contains("<rect/>"));
  EXPECT_FALSE(fromBytes.Source.data().contains("note"));
}

TEST(DocumentLoad, NestedSvgSharesOneIdSpaceAndOneSource) {
  auto doc = LoadSVGText(kSvgOpen + QStringLiteral(R"svg(<svg id="inner"><rect id="r" width="1" height="1"/>
      <svg id="deeper"><g id="g"/></svg></svg><use id="u" href="#r"/></svg>)svg"));
  auto* inner = dynamic_cast<TSVGDocument*>(doc->AllItems().Find(QStringLiteral("inner")));
  ASSERT_NE(inner, nullptr);
  // Elements inside nested documents are found from the outermost one.
  EXPECT_NE(doc->AllItems().Find(QStringLiteral("r")), nullptr);
  EXPECT_NE(doc->AllItems().Find(QStringLiteral("g")), nullptr);
  // The addresses are compared, not the contents: a nested document uses the list of the outermost
  // one itself. A separate list per document would break references that cross an svg boundary.
  EXPECT_EQ(&inner->AllItems(), &doc->AllItems());
  EXPECT_EQ(inner->RootDocument(), doc.get());
  // Only the outermost document keeps the XML; a nested one is already contained in it.
  EXPECT_TRUE(inner->Source.data().isEmpty());
  EXPECT_FALSE(doc->Source.data().isEmpty());
  auto* use = dynamic_cast<TSVGUse*>(doc->AllItems().Find(QStringLiteral("u")));
  ASSERT_NE(use, nullptr);
  // The use stands outside the nested svg that holds its target, so it resolves only because of
  // the shared id space. It also shows that a plain href works without the xlink prefix.
  EXPECT_NE(use->Target(), nullptr);
}

TEST(DocumentLoad, OneChangeEventPerLoad) {
  TSVGDocument doc(nullptr);
  int changes = 0;
  doc.OnChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &doc);
    ++changes;
  };
  doc.LoadFromText(kSvgOpen + QStringLiteral("<style>rect{fill:red}</style><g><rect width='1' height='1'/></g></svg>"));
  // The load creates a style rule and two elements, yet the listener must hear of it once, not
  // once for each object added.
  EXPECT_EQ(changes, 1);
}

TEST(DocumentLoad, LoadReplacesEverything) {
  TSVGDocument doc(nullptr);
  doc.LoadFromText(kSvgOpen + QStringLiteral("<style>.a{fill:red}</style><g id=\"one\"/></svg>"));
  // Makes sure the first load really produced a rule; otherwise the empty list after the second
  // load would say nothing.
  ASSERT_EQ(doc.Styles().size(), 1u);
  doc.LoadFromText(kSvgOpen + QStringLiteral("<g id=\"two\"/></svg>"));
  EXPECT_TRUE(doc.Styles().empty());
  EXPECT_EQ(doc.AllItems().Find(QStringLiteral("one")), nullptr);
  EXPECT_NE(doc.AllItems().Find(QStringLiteral("two")), nullptr);
  EXPECT_EQ(doc.Items().Count(), 1);
}

// ---- the loader's caps and the parser's refusals ---------------------------------------

// Fails the load with a message, quickly.
void ExpectLoadFails(const QByteArray& Text, const char* What) {
  const auto start = std::chrono::steady_clock::now();
  TSVGDocument doc(nullptr);
  QBuffer stream;
  stream.setData(Text);
  stream.open(QIODevice::ReadOnly);
  // Any std::exception will do, because the refusal may come from the XML parser or from the
  // loader's own caps, depending on which limit is met first.
  EXPECT_THROW(doc.LoadFromStream(stream), std::exception) << What;
  // The refusal must also come early: expanding or building everything first and failing
  // afterwards would use up this time.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << What;
}

// A device that can only be read front to back (a pipe, a socket).
class TSequentialBuffer : public QIODevice {
 public:
  // The device opens itself, so a test can hand it over directly.
  explicit TSequentialBuffer(QByteArray Data) : FData(std::move(Data)) { open(QIODevice::ReadOnly); }
  // This makes QIODevice treat the data as a stream without seeking or a known total size, so a
  // reader has to go on until nothing more comes.
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char* Out, qint64 MaxSize) override {
    // The request is cut to what is left. At the end n is 0 and nothing is copied.
    const qint64 n = std::min<qint64>(MaxSize, FData.size() - FRead);
    std::memcpy(Out, FData.constData() + FRead, static_cast<std::size_t>(n));
    FRead += n;
    return n;
  }
  // The function is pure virtual in QIODevice and has to exist; -1 reports that writing is not
  // possible.
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QByteArray FData;
  // The read position is kept here, because a sequential QIODevice has none of its own to offer.
  qint64 FRead = 0;
};

TEST(DocumentLoad, StreamsAreReadFromTheirPositionToTheEnd) {
  const QByteArray svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg"><g id="a"/><g id="b"/></svg>)svg";
  TSVGDocument doc(nullptr);
  QBuffer buffer;
  buffer.setData("skipped" + svg);
  buffer.open(QIODevice::ReadOnly);
  // "skipped" is 7 bytes long, so reading starts at the < of the svg tag. A loader that went back
  // to the start would meet plain text before the root element, which is not well-formed XML.
  buffer.seek(7);
  doc.LoadFromStream(buffer);
  EXPECT_NE(doc.AllItems().Find(QStringLiteral("b")), nullptr);
  EXPECT_TRUE(buffer.atEnd());
  TSequentialBuffer pipe(svg);
  EXPECT_TRUE(TSVGDocument::IsValidSVG(pipe, true));
  // The check has used up the first pipe, and a sequential device cannot be rewound, so the load
  // needs a fresh one.
  TSequentialBuffer again(svg);
  doc.LoadFromStream(again);
  EXPECT_NE(doc.AllItems().Find(QStringLiteral("b")), nullptr);
}

TEST(DocumentLimits, TwoLevelEntityExpansionFailsTheLoad) {
  // 3000 references to an entity of 3000 references: 9 million elements.
  QByteArray inner, outer;
  // The text itself stays small, about 12000 bytes for the inner entity and 9000 for the outer. A
  // limit on the input size would not catch it; the expansion has to be counted.
  for (int i = 0; i < 3000; ++i) inner += "<g/>";
  for (int i = 0; i < 3000; ++i) outer += "&a;";
  const QByteArray text = "<!DOCTYPE svg [<!ENTITY a \"" + inner + "\"><!ENTITY b \"" + outer +
                          "\">]><svg xmlns=\"http://www.w3.org/2000/svg\">&b;</svg>";
  ExpectLoadFails(text, "entity expansion");
}

TEST(DocumentLimits, EntityContentBecomesAGroup) {
  const QByteArray text =
      "<!DOCTYPE svg [<!ENTITY box \"<rect id='r' width='2' height='2'/>\">]>"
      "<svg xmlns=\"http://www.w3.org/2000/svg\"><g id='outer'>&box;</g></svg>";
  TSVGDocument doc(nullptr);
  QBuffer stream;
  stream.setData(text);
  stream.open(QIODevice::ReadOnly);
  doc.LoadFromStream(stream);
  TSVGElement* outer = doc.AllItems().Find(QStringLiteral("outer"));
  ASSERT_NE(outer, nullptr);
  // The reference leaves a node of its own in the tree: outer holds one group, and the group holds
  // the rect. Code that walks the children must expect this extra level.
  ASSERT_EQ(outer->Items().Count(), 1);
  TSVGElement* group = outer->Items()[0];
  EXPECT_EQ(group->SVGType(), etGroup);
  ASSERT_EQ(group->Items().Count(), 1);
  EXPECT_EQ(group->Items()[0], doc.AllItems().Find(QStringLiteral("r")));
}

TEST(DocumentLimits, ExternalEntitiesAndDtdsAreNeverRead) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile secret(dir.filePath(QStringLiteral("secret.txt")));
  ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
  // The file holds a well-formed element, so if the entity were read, its id would turn up in the
  // document and the search below would find it.
  secret.write("<g id='leaked'/>");
  secret.close();
  QFile dtd(dir.filePath(QStringLiteral("ext.dtd")));
  ASSERT_TRUE(dtd.open(QIODevice::WriteOnly));
  dtd.write("<!ENTITY fromdtd \"<g id='fromdtd'/>\">");
  dtd.close();
  // The encoded form escapes characters of the temporary path that a URL may not contain, so that
  // the reference really names the file.
  const QByteArray url = QUrl::fromLocalFile(dir.path()).toEncoded();
  const QByteArray xxe = "<!DOCTYPE svg [<!ENTITY x SYSTEM \"" + url +
                         "/secret.txt\">]><svg xmlns=\"http://www.w3.org/2000/svg\">&x;</svg>";
  const QByteArray external =
      "<!DOCTYPE svg SYSTEM \"" + url + "/ext.dtd\"><svg xmlns=\"http://www.w3.org/2000/svg\"><g id='plain'/></svg>";
  for (const QByteArray& text : {xxe, external}) {
    TSVGDocument doc(nullptr);
    QBuffer stream;
    stream.setData(text);
    stream.open(QIODevice::ReadOnly);
    try {
      doc.LoadFromStream(stream);
    } catch (const std::exception&) {
      // Refusing the document is as good as ignoring the entity.
    }
    EXPECT_EQ(doc.AllItems().Find(QStringLiteral("leaked")), nullptr);
    EXPECT_EQ(doc.AllItems().Find(QStringLiteral("fromdtd")), nullptr);
  }
}

TEST(DocumentLimits, DeepNestingFailsClearly) {
  QByteArray text = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
  // With the root this makes 601 levels, which must fail; the 51 levels further down must load. A
  // change to the depth caps has to stay between the two.
  for (int i = 0; i < 600; ++i) text += "<svg>";
  for (int i = 0; i < 600; ++i) text += "</svg>";
  text += "</svg>";
  ExpectLoadFails(text, "600 nested svg elements");
  // Within the caps the same structure loads.
  QByteArray small = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
  for (int i = 0; i < 50; ++i) small += "<svg>";
  for (int i = 0; i < 50; ++i) small += "</svg>";
  small += "</svg>";
  TSVGDocument doc(nullptr);
  QBuffer stream;
  stream.setData(small);
  stream.open(QIODevice::ReadOnly);
  EXPECT_NO_THROW(doc.LoadFromStream(stream));
}

TEST(DocumentLimits, TooManyElementsFailsWithItsMessage) {
  TSVGDocument doc(nullptr);
  QByteArray text = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
  // The loop runs once more than the limit, so the text is over it whether or not the root element
  // is counted.
  for (int i = 0; i <= TSVGDocument::MaxLoadedElements; ++i) text += "<g/>";
  text += "</svg>";
  QBuffer stream;
  stream.setData(text);
  stream.open(QIODevice::ReadOnly);
  try {
    doc.LoadFromStream(stream);
    FAIL() << "loaded";
  } catch (const ESVGLimitExceeded& e) {
    // This handler stands before the general one so that the cap's own exception is recognised by
    // its type. Any other exception, such as one from the parser, ends up below and counts as a
    // failure.
    EXPECT_STREQ(e.what(), "The SVG document has too many elements");
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
}

TEST(DocumentFiles, OnlyRegularFilesAreLoaded) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString fifo = dir.filePath(QStringLiteral("pipe.svg"));
  // Opening a pipe for reading blocks until a writer appears, and none ever does here. The loader
  // has to look at the kind of file before it opens it, or this test would hang.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString file = dir.filePath(QStringLiteral("ok.svg"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<svg xmlns='http://www.w3.org/2000/svg'><g id='x'/></svg>");
  f.close();
  for (const QString& name : {fifo, dir.path(), dir.filePath(QStringLiteral("missing.svg"))}) {
    TSVGDocument doc(nullptr);
    EXPECT_THROW(doc.LoadFromFile(name), ESVGException) << name.toStdString();
    // For the same names the check answers false where the load throws.
    EXPECT_FALSE(TSVGDocument::IsValidSVG(name, false));
  }
  TSVGDocument doc(nullptr);
  doc.LoadFromFile(file);
  EXPECT_NE(doc.AllItems().Find(QStringLiteral("x")), nullptr);
  EXPECT_EQ(doc.BaseFolder(), QFileInfo(file).absolutePath());
  EXPECT_TRUE(TSVGDocument::IsValidSVG(file, true));
}

// ---- style sheets -------------------------------------------------------------------------

QStringList RuleNames(const TSVGDocument& doc) {
  QStringList names;
  for (const auto& rule : doc.Styles()) names << rule->Name();
  return names;
}

TEST(DocumentStyles, SheetsSplitAtCommasAndKeepSourceOrder) {
  struct Case {
    const char* Sheet;
    QStringList Names;
  } cases[] = {
      {".a, .b { fill: red }", {".a", ".b"}},
      {"g rect { fill: red }", {"g rect"}},
      {"rect { fill: red } rect { stroke: blue }", {"rect", "rect"}},
      {"/* c */ @media print { rect { fill: red } } circle { fill: blue }", {"circle"}},
      {"rect { fill: red", {}},
  };
  for (const Case& c : cases) {
    auto doc = LoadSVGText(kSvgOpen + QStringLiteral("<style>") + QString::fromUtf8(c.Sheet) +
                           QStringLiteral("</style></svg>"));
    // A comma list gives one rule per selector, while a descendant selector such as "g rect" stays
    // one rule. Equal selectors are not merged. The @media block is passed over together with the
    // rule inside it, and reading goes on after its closing brace. A rule without a closing brace
    // is dropped.
    EXPECT_EQ(RuleNames(*doc), c.Names) << c.Sheet;
  }
  auto doc = LoadSVGText(kSvgOpen + QStringLiteral("<style>.a, .b { fill: red }</style></svg>"));
  ASSERT_EQ(doc->Styles().size(), 2u);
  // Each rule split from a list carries the full declarations, so .b has the fill as well as .a.
  EXPECT_EQ(doc->Styles()[1]->GetStyleProp(ipFill), QStringLiteral("red"));
}

TEST(DocumentStyles, CDataIsReadOnce) {
  auto once = LoadSVGText(kSvgOpen + QStringLiteral("<style><![CDATA[ rect { fill: red } ]]></style></svg>"));
  EXPECT_EQ(RuleNames(*once), QStringList{QStringLiteral("rect")});
  auto mixed =
      LoadSVGText(kSvgOpen + QStringLiteral("<style>g { fill: blue } <![CDATA[ rect { fill: red } ]]></style></svg>"));
  // Once a style element has a CDATA section, the plain text beside it is not used: the rule for g
  // is missing from the result.
  EXPECT_EQ(RuleNames(*mixed), QStringList{QStringLiteral("rect")});
}

TEST(DocumentStyles, ClearAnnouncesEveryRule) {
  auto doc = LoadSVGText(kSvgOpen + QStringLiteral("<style>a{fill:red} b{fill:red} c{fill:red}</style></svg>"));
  int removed = 0;
  // The handler is set after the load, so the count covers the removals made by Clear and nothing
  // earlier.
  doc->OnRemoveStyle = [&](TObject*, TSVGStyle*) { ++removed; };
  doc->Clear();
  EXPECT_EQ(removed, 3);
  EXPECT_TRUE(doc->Styles().empty());
}

TEST(DocumentStyles, CopiedRulesOutliveTheirSource) {
  TSVGDocument target(nullptr);
  {
    auto source = LoadSVGText(kSvgOpen + QStringLiteral("<style>.a{fill:red}</style></svg>"));
    // The source document is destroyed at the end of this block. Rules that were merely borrowed
    // from it would be dangling when the name is read below.
    target.SetStyles(source->Styles());
  }
  ASSERT_EQ(target.Styles().size(), 1u);
  EXPECT_EQ(target.Styles()[0]->Name(), QStringLiteral(".a"));
}

// ---- languages and switch --------------------------------------------------------------------

TEST(DocumentLanguages, WholeSubtagsAgainstThePreferredList) {
  TSVGDocument doc(nullptr);
  TSVGOptions options = doc.Options();
  options -= TSVGOptions{soUseLocaleForLanguage};
  doc.SetOptions(options);
  doc.SetPreferredLanguage(QStringLiteral("en-GB"));
  struct Case {
    const char* Attribute;
    bool Supported;
  } cases[] = {{"en", true}, {"EN", true}, {"en-GB", true},  {"fr, de", false},
               {"", true},   {"e", false}, {"en-US", false}, {"de, en", true}};
  // Against en-GB an entry passes if it equals the language or is a whole leading subtag of it, in
  // either case of letters: "en" passes, "e" and "en-US" do not. One passing entry in a list is
  // enough, and an empty attribute passes too.
  for (const Case& c : cases)
    EXPECT_EQ(doc.SupportsLanguage(QString::fromUtf8(c.Attribute)), c.Supported) << c.Attribute;
}

TEST(DocumentLoad, NodeOtherThanSvgChangesNothing) {
  auto doc = LoadSVGText(kSvgOpen + QStringLiteral("<g id='kept'/></svg>"));
  auto xml = TXMLDocument::Parse("<other><g id='new'/></other>");
  // Given a node, the load ignores a root that is not svg and keeps the present content. This
  // differs from LoadFromText, which throws for such a root.
  doc->LoadFromXML(xml->DocumentElement());
  EXPECT_NE(doc->AllItems().Find(QStringLiteral("kept")), nullptr);
  EXPECT_EQ(doc->AllItems().Find(QStringLiteral("new")), nullptr);
}

}  // namespace
}  // namespace mevane
