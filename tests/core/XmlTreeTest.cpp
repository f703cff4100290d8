/*
 * Exercises the XML tree: splitting a tag's text into a name and attributes, reading documents
 * into nodes with LoadFromText and LoadFromFile, looking nodes up, writing them back with
 * SaveToText and SaveToFile, and converting attribute values. Reading builds children under a node
 * named "root" as opening and closing tags nest and unnest. Most tests flatten a level with the
 * helpers below into vectors of plain strings, so a whole level is compared at once. File tests
 * run inside a fresh temporary folder that the fixture creates before each test and removes after
 * it.
 */
#include "xml/XmlTree.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace tessaly::xml {
namespace {

using ::tessaly::test_files::FileBytes;

namespace fs = std::filesystem;
using Attrs = std::vector<std::pair<std::string, std::string>>;

// Copies each attribute into owned strings in stored order, so duplicates and their order show up
// in comparisons and the result outlives the node.
Attrs AttributesOf(const TvelXMLNode& node) {
  Attrs attrs;
  for (const auto& attribute : node.GetAttributes()) {
    attrs.emplace_back(attribute.Name(), attribute.Value());
  }
  return attrs;
}

// Lists direct children only, in order; grandchildren are not included.
std::vector<std::string> NamesOf(const TvelXMLNode& node) {
  std::vector<std::string> names;
  for (const auto& child : node.GetChildren()) {
    names.emplace_back(child->Name());
  }
  return names;
}

// Tells a missing node apart from a node without an id attribute, so a failed lookup prints which
// of the two happened.
std::string IdOf(const TvelXMLNode* node) {
  if (node == nullptr) {
    return "(none)";
  }
  const TvelXMLAttribute* id = node->GetAttribute("id");
  return std::string(id != nullptr ? id->Value() : "(no id)");
}

// ---------------------------------------------------------------------------
// Tag parsing

struct TagCase {
  // The text between the angle brackets, and the name and attributes that parsing it should give.
  const char* tag;
  std::string name;
  Attrs attributes;
};

void PrintTo(const TagCase& c, std::ostream* os) {
  *os << c.tag;
}

class XmlTagParseTest : public ::testing::TestWithParam<TagCase> {};

TEST_P(XmlTagParseTest, GivesNameAndAttributes) {
  // A throwaway parent, since tags are parsed through AddChildFromTag; the child must come back
  // linked to it and with no value.
  TvelXMLNode parent("p", "", nullptr);
  const TvelXMLNode& child = parent.AddChildFromTag(GetParam().tag);
  EXPECT_EQ(child.Name(), GetParam().name);
  EXPECT_EQ(AttributesOf(child), GetParam().attributes);
  EXPECT_EQ(child.Value(), "");
  EXPECT_EQ(child.Parent(), &parent);
}

// The name ends at the first blank, so "a/" keeps its slash while "a /" drops it. Pairs are read
// while they keep the key="value" form; a single-quoted, unquoted or unterminated value ends the
// list, keeping the pairs before it, and text ahead of a key joins the key, as "junk x" shows.
const TagCase kTagCases[] = {
    {"a", "a", {}},
    {"a/", "a/", {}},  // no blank: the slash is part of the name
    {"a /", "a", {}},
    {"object class=\"P\" name=\"p1\" /", "object", {{"class", "P"}, {"name", "p1"}}},
    {"a x=\"1\" x=\"2\"", "a", {{"x", "1"}, {"x", "2"}}},  // duplicates kept in order
    {"a  x = \"1\"   y=\"\"", "a", {{"x", "1"}, {"y", ""}}},
    {"a x=\"p=q r\" y=\"2\"", "a", {{"x", "p=q r"}, {"y", "2"}}},
    {"a x='1'", "a", {}},
    {"a x='1' y=\"2\"", "a", {}},  // a single-quoted value ends the list
    {"a x=\"1\" y='2' z=\"3\"", "a", {{"x", "1"}}},
    {"a x=1 y=\"2\"", "a", {}},
    {"a x=\"unterminated", "a", {}},
    {"a x", "a", {}},
    {"a x=\"1\"junk", "a", {{"x", "1"}}},
    {"a junk x=\"1\"", "a", {{"junk x", "1"}}},
    {"?xml version=\"1.0\"?", "?xml", {{"version", "1.0"}}},
    {"", "", {}},
};

INSTANTIATE_TEST_SUITE_P(XmlTags, XmlTagParseTest, ::testing::ValuesIn(kTagCases));

TEST(XmlTagParse, ManyAttributesKeepTheirOrder) {
  std::string tag = "many";
  Attrs expected;
  // Seventy pairs, each value seven times its index, check that a long list keeps its order.
  for (int i = 0; i < 70; ++i) {
    tag += " a" + std::to_string(i) + "=\"" + std::to_string(i * 7) + "\"";
    expected.emplace_back("a" + std::to_string(i), std::to_string(i * 7));
  }
  TvelXMLNode parent("p", "", nullptr);
  EXPECT_EQ(AttributesOf(parent.AddChildFromTag(tag)), expected);
}

// ---------------------------------------------------------------------------
// Reading

TEST(XmlTreeRead, BuildsElementsInDocumentOrderWithTheirParents) {
  TvelXMLTree tree;
  // Two top-level elements, a and d; the empty-element tag written as <c/> without a blank keeps
  // the slash in its name, "c/".
  tree.LoadFromText("<a x=\"1\">\r\n  <b>t</b>\r\n  <c/>\r\n</a>\r\n<d />\r\n");
  EXPECT_EQ(tree.Name(), "root");
  EXPECT_EQ(tree.Parent(), nullptr);
  ASSERT_EQ(NamesOf(tree), (std::vector<std::string>{"a", "d"}));
  const TvelXMLNode& a = *tree.GetChildren()[0];
  EXPECT_EQ(a.Parent(), &tree);
  EXPECT_EQ(AttributesOf(a), (Attrs{{"x", "1"}}));
  ASSERT_EQ(NamesOf(a), (std::vector<std::string>{"b", "c/"}));
  EXPECT_EQ(a.GetChildren()[0]->Parent(), &a);
  EXPECT_EQ(a.GetChildren()[0]->Value(), "t");
  EXPECT_EQ(tree.OpenedCount(), 2u);  // a and b; empty-element tags are not counted
}

// Text pieces of one element do not add up: a reads "x", then "y", and keeps "y"; the CDATA flag
// follows the last piece, so c ends plain and d ends as CDATA.
TEST(XmlTreeRead, EveryTextPieceOverwritesTheCurrentValue) {
  TvelXMLTree tree;
  tree.LoadFromText("<a>x<b/>y</a><c><![CDATA[raw]]>plain</c><d>plain<![CDATA[raw]]></d>");
  const TvelXMLNode* a = tree.GetChild("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Value(), "y");
  EXPECT_EQ(NamesOf(*a), (std::vector<std::string>{"b/"}));
  const TvelXMLNode* c = tree.GetChild("c");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Value(), "plain");
  EXPECT_FALSE(c->IsCDATA());
  const TvelXMLNode* d = tree.GetChild("d");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Value(), "raw");
  EXPECT_TRUE(d->IsCDATA());
}

// The declaration and the comment are opening tags that are never closed, so every later element
// nests beneath them and the root has a single child. GetChild looks one level down and misses
// object, while the searches walk all descendants.
TEST(XmlTreeRead, DeclarationAndCommentSwallowLaterElementsYetSearchesFindThem) {
  TvelXMLTree tree;
  tree.LoadFromText(
      "<?xml version=\"1.0\"?>\r\n<!-- saved -->\r\n"
      "<object id=\"1\"><weight id=\"w\" /></object>\r\n<object id=\"2\" />\r\n"
      "<simulate><graph>p1_TOKENS</graph></simulate>\r\n");
  ASSERT_EQ(NamesOf(tree), (std::vector<std::string>{"?xml"}));
  EXPECT_EQ(tree.GetChild("object"), nullptr);
  EXPECT_EQ(IdOf(tree.FindElement("object")), "1");

  std::vector<TvelXMLNode*> objects;
  tree.FindElements("object", objects);
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(IdOf(objects[0]), "1");
  EXPECT_EQ(IdOf(objects[1]), "2");
  EXPECT_EQ(IdOf(objects[0]->FindElement("weight")), "w");

  const TvelXMLNode* graph = tree.FindElement("graph");
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->Value(), "p1_TOKENS");
}

// FindElement returns the first match in pre-order, and FindElements goes on into a match's own
// children, so nested follows shallow.
TEST(XmlTreeRead, SearchesArePreOrderAndLookInsideMatches) {
  TvelXMLTree tree;
  tree.LoadFromText(
      "<a><b><c id=\"deep\"/></b><c id=\"shallow\"><c id=\"nested\"/></c></a><c id=\"top\"/>");
  // Depth first: the c inside b comes before the later, shallower sibling.
  EXPECT_EQ(IdOf(tree.FindElement("c")), "deep");
  EXPECT_EQ(tree.FindElement("missing"), nullptr);
  EXPECT_EQ(tree.FindElement("root"), nullptr);  // only descendants are searched

  std::vector<const TvelXMLNode*> found;
  std::as_const(tree).FindElements("c", found);
  std::vector<std::string> ids;
  for (const TvelXMLNode* node : found) {
    ids.push_back(IdOf(node));
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"deep", "shallow", "nested", "top"}));

  // found starts with one null entry, and a's descendants add deep, shallow and nested, giving 4.
  found.assign(1, nullptr);  // the list is appended to, not replaced
  tree.GetChild("a")->FindElements("c", found);
  EXPECT_EQ(found.size(), 4u);
}

// Attribute and child lookups compare names case-sensitively and return the first of any
// duplicates.
TEST(XmlTreeRead, LookupsTakeTheFirstExactMatch) {
  TvelXMLTree tree;
  tree.LoadFromText("<a X=\"upper\" x=\"first\" x=\"second\"><b id=\"1\"/><b id=\"2\"/><c><d/></c></a>");
  const TvelXMLNode* a = tree.GetChild("a");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->GetAttribute("x"), nullptr);
  EXPECT_EQ(a->GetAttribute("x")->Value(), "first");
  EXPECT_EQ(a->GetAttribute("X")->Value(), "upper");
  EXPECT_EQ(a->GetAttribute("y"), nullptr);
  EXPECT_EQ(IdOf(a->GetChild("b")), "1");
  EXPECT_EQ(a->GetChild("B"), nullptr);
  EXPECT_EQ(a->GetChild("d"), nullptr);  // not a direct child
}

// CRLF, LF and CR each become one blank; in the fourth text the leading and trailing breaks are
// trimmed away before the inner ones turn into blanks.
TEST(XmlTreeRead, MultiLineTextBecomesOneLineWhateverTheLineBreaks) {
  for (const char* text : {"<a>first\r\nsecond\r\nthird</a>", "<a>first\nsecond\nthird</a>",
                           "<a>first\rsecond\rthird</a>", "<a>\r\nfirst\nsecond\rthird\n\n</a>"}) {
    TvelXMLTree tree;
    tree.LoadFromText(text);
    ASSERT_NE(tree.GetChild("a"), nullptr) << text;
    EXPECT_EQ(tree.GetChild("a")->Value(), "first second third") << text;
  }
}

// The line breaks are checked eight bytes at a time, so a break of each
// convention is placed at every offset around those words' edges. A CDATA
// section keeps its line breaks, which shows each as the reader took it.
TEST(XmlTreeRead, LineBreaksOfAnyConventionAtAnyOffsetReadAsCrLf) {
  // Each pair is a written break and how CDATA holds it; LF followed by CR, and CR followed by
  // CRLF, each read as two breaks.
  const std::pair<const char*, const char*> breaks[] = {
      {"\r\n", "\\n "}, {"\r", "\\n "}, {"\n", "\\n "}, {"\n\r", "\\n \\n "}, {"\r\r\n", "\\n \\n "}};
  // With the 12-byte "<a><![CDATA[" ahead, offsets 0 to 19 move the break across more than two
  // eight-byte words.
  for (std::size_t offset = 0; offset < 20; ++offset) {
    for (const auto& [written, read] : breaks) {
      const std::string before(offset, 'x');
      TvelXMLTree tree;
      tree.LoadFromText("<a><![CDATA[" + before + written + "y]]></a>");
      ASSERT_NE(tree.GetChild("a"), nullptr);
      EXPECT_EQ(tree.GetChild("a")->Value(), before + read + "y") << offset << " " << ::testing::PrintToString(written);
    }
  }
}

// Within each text piece only the first # and the first $ are restored, so "P1_TOKENS#2#3" reads
// as "P1_TOKENS<2#3".
TEST(XmlTreeRead, MarkupEscapesRestoreOnlyTheFirstOfEach) {
  TvelXMLTree tree;
  tree.LoadFromText("<guard formula=\"P1_TOKENS#2#3\" /><graph>a#b#c</graph>");
  EXPECT_EQ(tree.GetChild("guard")->GetAttribute("formula")->Value(), "P1_TOKENS<2#3");
  EXPECT_EQ(tree.GetChild("graph")->Value(), "a<b#c");
}

// A closing tag with nothing open is skipped at root level; only <a> opens anything, so the count
// is 1.
TEST(XmlTreeRead, StrayClosingTagsNeverLeaveTheRoot) {
  TvelXMLTree tree;
  tree.LoadFromText("</x><a></a></a></b></c><d/>");
  EXPECT_EQ(NamesOf(tree), (std::vector<std::string>{"a", "d/"}));
  EXPECT_EQ(tree.OpenedCount(), 1u);
}

// A closing tag ends whatever element is innermost: </a> ends b, so <c/> lands in a, and </b> then
// ends a, leaving d at the top.
TEST(XmlTreeRead, ClosingTagsAreNotMatchedByName) {
  TvelXMLTree tree;
  tree.LoadFromText("<a><b></a><c/></b><d/>");
  ASSERT_EQ(NamesOf(tree), (std::vector<std::string>{"a", "d/"}));
  const TvelXMLNode& a = *tree.GetChildren()[0];
  EXPECT_EQ(NamesOf(a), (std::vector<std::string>{"b", "c/"}));
}

// The cut-off tag <c d="1 is dropped while b and its text stay, and the writer still closes every
// open element.
TEST(XmlTreeRead, CutOffDocumentsKeepWhatTheyHold) {
  TvelXMLTree tree;
  tree.LoadFromText("<a><b>kept<c d=\"1");
  const TvelXMLNode* b = tree.FindElement("b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Value(), "kept");
  EXPECT_TRUE(b->GetChildren().empty());
  EXPECT_EQ(tree.SaveToText(), "<a>\r\n  <b>\r\n    kept\r\n  </b>\r\n</a>\r\n");

  // An unterminated CDATA takes the rest of the text, <b> included, with its CRLF and tab held in
  // encoded form.
  tree.LoadFromText("<a><![CDATA[line\r\n\tpart<b>");
  const TvelXMLNode* a = tree.GetChild("a");
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->IsCDATA());
  EXPECT_EQ(a->Value(), "line\\n \\t part<b>");
  EXPECT_TRUE(a->GetChildren().empty());
}

// Text that gives no token throws XmlError, yet the tree is reset all the same: the name is "root"
// again and the earlier attributes, children and opened count are gone.
TEST(XmlTreeRead, TextWithoutAnyTokenFailsAndLeavesAnEmptyRoot) {
  for (const char* text : {"", "   ", "\r\n\t \r\n"}) {
    TvelXMLTree tree;
    tree.LoadFromText("<old a=\"1\">v</old>");
    tree.SetName("renamed");
    tree.AddAttribute("stale", "1");
    try {
      tree.LoadFromText(text);
      ADD_FAILURE() << "no error for \"" << text << "\"";
    } catch (const XmlError& error) {
      EXPECT_STREQ(error.what(), "The file contains no XML elements.");
    }
    EXPECT_EQ(tree.Name(), "root");
    EXPECT_TRUE(tree.GetChildren().empty());
    EXPECT_TRUE(tree.GetAttributes().empty());
    EXPECT_EQ(tree.OpenedCount(), 0u);
  }
}

// Plain words form a text token, so reading succeeds; with no elements, the writer emits nothing.
TEST(XmlTreeRead, TextOutsideElementsIsAValidDocument) {
  TvelXMLTree tree;
  EXPECT_NO_THROW(tree.LoadFromText("just words"));
  EXPECT_TRUE(tree.GetChildren().empty());
  EXPECT_EQ(tree.SaveToText(), "");
}

// The second read discards the first; <c/> opens nothing, so the count falls to 0.
TEST(XmlTreeRead, ReadingAgainReplacesThePreviousContent) {
  TvelXMLTree tree;
  tree.LoadFromText("<a><b>");
  tree.LoadFromText("<c/>");
  EXPECT_EQ(NamesOf(tree), (std::vector<std::string>{"c/"}));
  EXPECT_EQ(tree.OpenedCount(), 0u);
}

// Names and values are views into memory the tree keeps; none may point into
// a caller's text, a temporary or the content a new read replaces.
TEST(XmlTreeRead, TextsOutliveWhatTheyWereMadeFrom) {
  TvelXMLTree tree;
  {
    std::string text = "<a x=\"1#2\" y=\"plain\">value</a><b>next\r\nline</b>";
    tree.LoadFromText(text);
    // The caller's text is overwritten before any node is inspected, so every value below must
    // come from the tree's own storage.
    text.assign(text.size(), '?');
  }
  TvelXMLNode* a = tree.GetChild("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(AttributesOf(*a), (Attrs{{"x", "1<2"}, {"y", "plain"}}));
  EXPECT_EQ(a->Value(), "value");
  EXPECT_EQ(tree.GetChild("b")->Value(), "next line");

  // Texts longer than the ones read check that values set afterwards get storage of their own.
  a->SetValue(std::string(40, 'v'));
  a->AddAttribute(std::string(20, 'n'), std::string(30, 'w'));
  a->AddChild(std::string(25, 'c'), std::string(35, 'd'));
  EXPECT_EQ(a->Value(), std::string(40, 'v'));
  EXPECT_EQ(a->GetAttribute(std::string(20, 'n'))->Value(), std::string(30, 'w'));
  EXPECT_EQ(a->GetChildren().back()->Value(), std::string(35, 'd'));

  // A read from the tree's own content: the old content goes only after the
  // new text has been taken over.
  tree.LoadFromText("<c>" + std::string(30, 'c') + "</c>");
  // The tree reads a view into its own value; that text has no tags, so it becomes the root's
  // value and the root has no children.
  tree.LoadFromText(tree.GetChild("c")->Value());
  EXPECT_TRUE(tree.GetChildren().empty());
  EXPECT_EQ(tree.Value(), std::string(30, 'c'));
}

TEST(XmlTreeRead, ElementsMadeOnTheirOwnKeepTheirTexts) {
  // A node made outside any tree must keep its long texts, and the parent links of its 100
  // grandchildren, as the child list grows.
  auto parent = std::make_unique<TvelXMLNode>(std::string(30, 'p'), std::string(30, 'q'), nullptr);
  TvelXMLNode& child = parent->AddChildFromTag(std::string("child k=\"") + std::string(20, 'v') + "\"");
  for (int i = 0; i < 100; ++i) child.AddChild("grandchild" + std::to_string(i));
  EXPECT_EQ(parent->Name(), std::string(30, 'p'));
  EXPECT_EQ(parent->Value(), std::string(30, 'q'));
  EXPECT_EQ(child.GetAttribute("k")->Value(), std::string(20, 'v'));
  ASSERT_EQ(child.GetChildren().size(), 100u);
  EXPECT_EQ(child.GetChildren()[99]->Name(), "grandchild99");
  EXPECT_EQ(child.GetChildren()[99]->Parent(), &child);
}

// A writer may empty a tree and fill it again, element after element; the
// memory it keeps must serve the new content of any size.
TEST(XmlTreeRead, AClearedTreeIsEmptyAndTakesNewContent) {
  TvelXMLTree tree;
  tree.LoadFromText("<a x=\"1\"><b/></a>");
  // Sizes go up and down between 3 and 70000 bytes, so storage kept from one round must serve both
  // smaller and larger content in the next.
  for (const std::size_t size : {10u, 5000u, 3u, 70000u, 20u}) {
    tree.Clear();
    EXPECT_TRUE(tree.GetChildren().empty());
    EXPECT_EQ(tree.SaveToText(), "");
    TvelXMLNode& element = tree.AddChild("e", std::string(size, 'v'));
    element.AddAttribute("k", std::string(size, 'w'));
    element.AddChild("c");
    // Attributes sit on the opening tag, the value gets its own line indented two blanks, and a
    // childless element without a value is written as "<c />".
    EXPECT_EQ(tree.SaveToText(), "<e k=\"" + std::string(size, 'w') + "\">\r\n  " + std::string(size, 'v') +
                                     "\r\n  <c />\r\n</e>\r\n");
  }
  tree.Clear();
  tree.LoadFromText("<d/>");
  EXPECT_EQ(NamesOf(tree), (std::vector<std::string>{"d/"}));
}

TEST(XmlTreeRead, VeryDeepNestingNeitherOverflowsNorLosesElements) {
  // 200000 unclosed <a> levels with a leaf at the bottom; reading, both searches, ClearChildren, a
  // second read and the destructor all face the full depth.
  constexpr int kDepth = 200000;
  std::string text;
  for (int i = 0; i < kDepth; ++i) {
    text += "<a>";
  }
  text += "<leaf/>";
  {
    TvelXMLTree tree;
    tree.LoadFromText(text);
    EXPECT_EQ(tree.OpenedCount(), static_cast<std::size_t>(kDepth));
    const TvelXMLNode* leaf = tree.FindElement("leaf/");
    ASSERT_NE(leaf, nullptr);
    std::vector<const TvelXMLNode*> all;
    std::as_const(tree).FindElements("a", all);
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kDepth));
    tree.ClearChildren();
    tree.LoadFromText(text);
  }  // the destructor has to cope as well
}

// ---------------------------------------------------------------------------
// Writing

TEST(XmlTreeWrite, WritesTheDocumentedExampleByteForByte) {
  TvelXMLTree tree;
  TvelXMLNode& a = tree.AddChild("a");
  a.AddAttribute("x", "1");
  a.AddChild("b");
  a.SetValue("hi");
  // Each level indents two blanks and lines end in CRLF; the value comes before the children
  // although SetValue was called after AddChild.
  EXPECT_EQ(tree.SaveToText(), "<a x=\"1\">\r\n  hi\r\n  <b />\r\n</a>\r\n");
}

// The root's own value and attributes are never written, values go out as stored with <, & and
// quotes untouched, and both k attributes are kept.
TEST(XmlTreeWrite, WritesOnlyTheTopLevelElementsAndEscapesNothing) {
  TvelXMLTree tree;
  tree.SetValue("root value");
  tree.AddAttribute("root", "attribute");
  TvelXMLNode& first = tree.AddChild("first", "a<b & \"c\"");
  first.AddAttribute("k", "v<1>");
  first.AddAttribute("k", "again");
  TvelXMLNode& second = tree.AddChild("second");
  second.AddChild("inner").AddChild("leaf", "x");
  second.AddChild("empty");
  EXPECT_EQ(tree.SaveToText(),
            "<first k=\"v<1>\" k=\"again\">\r\n"
            "  a<b & \"c\"\r\n"
            "</first>\r\n"
            "<second>\r\n"
            "  <inner>\r\n"
            "    <leaf>\r\n"
            "      x\r\n"
            "    </leaf>\r\n"
            "  </inner>\r\n"
            "  <empty />\r\n"
            "</second>\r\n");
}

// Reading holds the CDATA's CRLF and tab as markers and turns its first # and $ into < and >;
// writing turns the markers back into a real CRLF and tab, so only "# and $" differs from the
// input.
TEST(XmlTreeWrite, CDataComesBackWithItsLineBreaksAndTabs) {
  const std::string text =
      "<script>\r\n"
      "  <![CDATA[first line\r\n"
      "\tindented # and $\r\n"
      "last]]>\r\n"
      "  <child />\r\n"
      "</script>\r\n";
  TvelXMLTree tree;
  tree.LoadFromText(text);
  const TvelXMLNode* script = tree.GetChild("script");
  ASSERT_NE(script, nullptr);
  EXPECT_TRUE(script->IsCDATA());
  EXPECT_EQ(script->Value(), "first line\\n \\t indented < and >\\n last");

  std::string expected = text;
  expected.replace(expected.find("# and $"), 7, "< and >");
  EXPECT_EQ(tree.SaveToText(), expected);
}

// Duplicate name attributes and numbers written with a comma or an exponent survive as text; the
// output read again writes the same bytes.
TEST(XmlTreeWrite, ACanonicalNetFileReadsAndWritesBackUnchanged) {
  const std::string text =
      "<object class=\"TclsNodeDiscrete\" name=\"p1\" left=\"100\" top=\"100\" width=\"30\" "
      "height=\"30\" group=\"\" name=\"p1\" size=\"osNormal\" capacity=\"9999\" markers=\"2\">\r\n"
      "  <cost formula=\"RefV\" Value_Reference=\"1\" Value_Actual=\"1\" />\r\n"
      "</object>\r\n"
      "<object class=\"TclsLinkNormal\" name=\"L1\" name=\"L1\" src=\"p1\" dst=\"t1\">\r\n"
      "  <weight formula=\"P1_TOKENS#2\" Value_Reference=\"1,5\" Value_Actual=\"1E-6\" />\r\n"
      "  <point x=\"100\" y=\"200\" big=\"1\" />\r\n"
      "</object>\r\n"
      "<simulate>\r\n"
      "  <graph>\r\n"
      "    p1_TOKENS\r\n"
      "  </graph>\r\n"
      "</simulate>\r\n";
  TvelXMLTree tree;
  tree.LoadFromText(text);
  std::string expected = text;
  expected.replace(expected.find("P1_TOKENS#2"), 11, "P1_TOKENS<2");
  EXPECT_EQ(tree.SaveToText(), expected);

  TvelXMLTree reread;
  reread.LoadFromText(tree.SaveToText());
  EXPECT_EQ(reread.SaveToText(), expected);
}

// ---------------------------------------------------------------------------
// Files

class XmlTreeFile : public ::testing::Test {
protected:
  void SetUp() override {
    // A random folder name keeps concurrent runs of the suite apart.
    std::random_device random;
    dir_ = fs::temp_directory_path() / ("tessaly_xml_test_" + std::to_string(random()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Removal errors are ignored so leftovers cannot fail a test that has otherwise passed.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  static void WriteBytes(const fs::path& path, const std::string& bytes) {
    // Binary mode writes the bytes exactly, with no line-break translation.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  fs::path dir_;
};

TEST_F(XmlTreeFile, SaveAndLoadRoundTripOverAnExistingFile) {
  const fs::path file = dir_ / "net.pn2";
  // An older, longer file shows that saving truncates instead of overwriting in place.
  WriteBytes(file, "old content that is longer than the new one, to catch a missing truncation");

  TvelXMLTree tree;
  TvelXMLNode& object = tree.AddChild("object");
  object.AddAttribute("class", "TclsText");
  object.AddAttribute("text", "Gr\xfc\xdf" "e");  // 8-bit text goes through untouched
  object.AddChild("font").AddAttribute("size", "8");
  tree.AddChild("simulate");
  tree.SaveToFile(file);

  EXPECT_EQ(FileBytes(file), tree.SaveToText());
  EXPECT_EQ(Entries(), std::vector<std::string>{"net.pn2"});  // no temporary left behind

  TvelXMLTree loaded;
  loaded.LoadFromFile(file);
  EXPECT_EQ(loaded.SaveToText(), tree.SaveToText());
  // Only object opens a tag; font and simulate come out as empty-element tags, which are not
  // counted.
  EXPECT_EQ(loaded.OpenedCount(), 1u);
}

TEST_F(XmlTreeFile, LoadReadsFilesWithAnyLineBreaks) {
  const fs::path file = dir_ / "unix.pn2";
  WriteBytes(file, "<a>\none\ntwo\n</a>\n<b />\n");
  TvelXMLTree tree;
  tree.LoadFromFile(file);
  // A file with LF alone reads like one with CRLF, and the text inside a ends up on one line.
  EXPECT_EQ(tree.SaveToText(), "<a>\r\n  one two\r\n</a>\r\n<b />\r\n");
}

// A file is read, and its line breaks checked, a block at a time: a break
// may be cut by the end of a block, and a lone CR may end one.
TEST_F(XmlTreeFile, LineBreaksAcrossTheBlocksOfAReadComeBackAsWritten) {
  const std::string open = "<a><![CDATA[";
  // Blocks of 64 KiB and 128 KiB; before is sized so the break starts on a block's last byte,
  // which cuts a CRLF between two blocks.
  for (const std::size_t block : {std::size_t{1} << 16, std::size_t{1} << 17}) {
    for (const auto& [written, read] : {std::pair{"\r\n", "\\n "}, std::pair{"\r", "\\n "}, std::pair{"\n", "\\n "}}) {
      // The break's first byte is the last of a block.
      const std::string before(block - 1 - open.size(), 'x');
      const fs::path file = dir_ / "long.pn2";
      WriteBytes(file, open + before + written + "y]]></a>\r\n");
      TvelXMLTree tree;
      tree.LoadFromFile(file);
      ASSERT_NE(tree.GetChild("a"), nullptr);
      EXPECT_EQ(tree.GetChild("a")->Value(), before + read + "y") << block << " " << ::testing::PrintToString(written);
    }
  }
}

TEST_F(XmlTreeFile, LoadingAMissingFileNamesItAndClearsTheTree) {
  const fs::path file = dir_ / "missing.pn2";
  TvelXMLTree tree;
  tree.LoadFromText("<a/>");
  try {
    tree.LoadFromFile(file);
    FAIL() << "no error";
  } catch (const XmlFileError& error) {
    const std::string message = error.what();
    // The message carries both the path and the system's reason text, and the tree read earlier is
    // emptied.
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    const std::string reason = std::make_error_code(std::errc::no_such_file_or_directory).message();
    EXPECT_NE(message.find(reason), std::string::npos) << message;
  }
  EXPECT_TRUE(tree.GetChildren().empty());
}

TEST_F(XmlTreeFile, LoadingAnEmptyFileFails) {
  const fs::path file = dir_ / "empty.pn2";
  WriteBytes(file, "\r\n");
  TvelXMLTree tree;
  // A file holding just a line break gives no token and fails like empty text; a folder passed as
  // the file fails as a file error.
  EXPECT_THROW(tree.LoadFromFile(file), XmlError);
  EXPECT_THROW(tree.LoadFromFile(dir_), XmlFileError);
}

TEST_F(XmlTreeFile, FailedSavesNameTheFileAndLeaveNothingBehind) {
  TvelXMLTree tree;
  tree.AddChild("a");

  // The folder does not exist, so writing fails and the message names the target path.
  const fs::path intoMissingFolder = dir_ / "no such folder" / "net.pn2";
  try {
    tree.SaveToFile(intoMissingFolder);
    FAIL() << "no error";
  } catch (const XmlFileError& error) {
    EXPECT_NE(std::string(error.what()).find(intoMissingFolder.string()), std::string::npos)
        << error.what();
  }

  // The temporary is written, but it cannot replace a folder: the folder and
  // its content stay, and the temporary is removed.
  const fs::path folder = dir_ / "taken.pn2";
  fs::create_directory(folder);
  WriteBytes(folder / "keep", "kept");
  EXPECT_THROW(tree.SaveToFile(folder), XmlFileError);
  EXPECT_EQ(FileBytes(folder / "keep"), "kept");
  EXPECT_EQ(Entries(), std::vector<std::string>{"taken.pn2"});
}

// ---------------------------------------------------------------------------
// Attribute conversions

TEST(XmlAttributeConversion, AsFloatAcceptsPointOrCommaAndTheWholeValueOnly) {
  // A comma or a point may separate the decimals and blanks may surround the number, but the whole
  // value must be one number: thousands separators, trailing text, infinities, NaN, hex and values
  // beyond double range are refused.
  const std::pair<const char*, double> valid[] = {
      {"1.5", 1.5},   {"1,5", 1.5},   {"12,5", 12.5}, {"-2", -2.0},   {"+4", 4.0},
      {" 3 ", 3.0},   {"1E-6", 1e-6}, {"2.5e3", 2500.0}, {".5", 0.5}, {"0", 0.0},
      {"99999", 99999.0}, {"-0,25", -0.25},
  };
  for (const auto& [text, expected] : valid) {
    EXPECT_DOUBLE_EQ(TvelXMLAttribute("v", text).AsFloat(), expected) << text;
  }
  for (const char* text : {"", " ", "abc", "1.2.3", "1,000.5", "1.5x", "x1.5", "inf", "nan",
                           "-inf", "1e", "0x10", "- 1", "+-1", "--1", "1e999", "1 5", "."}) {
    EXPECT_THROW(TvelXMLAttribute("v", text).AsFloat(), XmlConversionError) << text;
  }
}

// Plain decimals, most numbers of a file, are read without the general
// conversion; they must come out as the nearest double all the same.
TEST(XmlAttributeConversion, AsFloatReadsPlainDecimalsAsTheNearestDouble) {
  // The expected value comes from std::from_chars on the unsigned digits, negated afterwards, so
  // both the nearest-double rounding and the sign of "-0" are checked.
  for (const char* text : {"0", "7", "-0", "129.5", "0.1", "-2.675", "007.250", "999999999999999",
                           "0.123456789012345", "12345678.9012345", "9007199254740993", "0.30000000000000004",
                           "123456789012345678901234567890", "1.00000000000000011102230246251565"}) {
    std::string_view digits = text;
    const bool negative = digits.front() == '-';
    if (negative) digits.remove_prefix(1);
    double nearest = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), nearest);
    if (negative) nearest = -nearest;
    const double read = TvelXMLAttribute("v", text).AsFloat();
    EXPECT_EQ(read, nearest) << text;
    EXPECT_EQ(std::signbit(read), negative) << text;
  }
}

TEST(XmlAttributeConversion, AsIntegerAcceptsDecimalIntegersThatFit) {
  // The accepted range is exactly that of a 32-bit int, with a sign, surrounding blanks and
  // leading zeros allowed; a point, comma, exponent or hex prefix is refused.
  const std::pair<const char*, int> valid[] = {
      {"42", 42}, {"-7", -7}, {"+9", 9}, {" 8 ", 8}, {"007", 7},
      {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
  };
  for (const auto& [text, expected] : valid) {
    EXPECT_EQ(TvelXMLAttribute("v", text).AsInteger(), expected) << text;
  }
  for (const char* text : {"", "abc", "4.2", "4,2", "1e3", "0x1F", "$1F", "2147483648",
                           "-2147483649", "99999999999999999999", "+-1", "1 2"}) {
    EXPECT_THROW(TvelXMLAttribute("v", text).AsInteger(), XmlConversionError) << text;
  }
}

TEST(XmlAttributeConversion, ErrorsNameTheValueAsWritten) {
  // The message quotes the value as written, not the attribute's name.
  try {
    TvelXMLAttribute("left", "12,5,0").AsFloat();
    FAIL() << "no error";
  } catch (const XmlConversionError& error) {
    EXPECT_STREQ(error.what(), "'12,5,0' is not a valid floating point value");
  }
  try {
    TvelXMLAttribute("markers", "2.0").AsInteger();
    FAIL() << "no error";
  } catch (const XmlConversionError& error) {
    EXPECT_STREQ(error.what(), "'2.0' is not a valid integer value");
  }
}

// No trimming and no other spellings: a blank, a leading zero or an extra letter makes the value
// false rather than raising an error.
TEST(XmlAttributeConversion, AsBooleanIsTrueOnlyForTrueInAnyCaseOrOne) {
  for (const char* text : {"1", "TRUE", "true", "True", "tRuE"}) {
    EXPECT_TRUE(TvelXMLAttribute("b", text).AsBoolean()) << text;
  }
  for (const char* text : {"0", "", "false", "yes", "2", " 1", "1 ", "01", "TRUE ", "truee"}) {
    EXPECT_FALSE(TvelXMLAttribute("b", text).AsBoolean()) << text;
  }
}

}  // namespace
}  // namespace tessaly::xml
