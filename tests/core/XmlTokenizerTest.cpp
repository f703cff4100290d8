/*
 * Checks the XML tokenizer against a table of labelled inputs, each run as its own case of one
 * parameterised suite. It then checks the CDATA line-break encoding and Trim directly. Tokenize
 * must give a flat list of strings, each a two-letter kind and a colon ahead of the token's text,
 * so any change in count, order or spelling fails a case.
 */
#include "xml/XmlTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaly::xml {
namespace {

// The label doubles as the case's printed name; tokens is the full expected list in document
// order, empty when nothing is produced.
struct TokenizeCase {
  const char* label;
  std::string input;
  std::vector<std::string> tokens;
};

// gtest finds this through argument-dependent lookup, so a failing case is shown by its label
// instead of a byte dump of its members.
void PrintTo(const TokenizeCase& c, std::ostream* os) {
  *os << c.label;
}

class XmlTokenizeTest : public ::testing::TestWithParam<TokenizeCase> {};

TEST_P(XmlTokenizeTest, ProducesTokens) {
  EXPECT_EQ(Tokenize(GetParam().input), GetParam().tokens);
}

// A worked case: in "a#b#c $ $" only the first # becomes < and only the first $ becomes >, giving
// "a<b#c > $".
const TokenizeCase kTokenizeCases[] = {
    {"every kind in one document",
     "<object class=\"P\">\r\n  text\r\n  <cost formula=\"RefV\" />\r\n  <![CDATA[raw]]>\r\n</object>\r\n",
     {"OT:object class=\"P\"", "TX:text", "ET:cost formula=\"RefV\" /", "CD:raw", "CT:object"}},
    {"empty-element tag keeps its slash without a blank", "<a/>", {"ET:a/"}},
    {"text around and between tags", " x <b/> y ", {"TX:x", "ET:b/", "TX:y"}},
    {"text without any markup", "  plain  ", {"TX:plain"}},
    {"only white space yields nothing", " \r\n\t ", {}},
    {"empty text yields nothing", "", {}},
    {"only the first # and $ of a text become < and >", "a#b#c $ $", {"TX:a<b#c > $"}},
    {"the first # and $ of a tag inside become < and >",
     "<f formula=\"a#b#c$d$\">", {"OT:f formula=\"a<b#c>d$\""}},
    {"line breaks and tabs inside text become single blanks",
     "<a>one\r\ntwo\tthree</a>", {"OT:a", "TX:one two three", "CT:a"}},
    {"a text piece is trimmed before its line breaks become blanks",
     "<a>\r\n\t one \r\n</a>", {"OT:a", "TX:one", "CT:a"}},
    {"line breaks and tabs inside a tag become blanks",
     "<a\r\n\tx=\"1\"\r\n>", {"OT:a  x=\"1\""}},
    {"a closing tag loses its slash and surrounding blanks", "</ a >", {"CT:a"}},
    {"a blank before the final slash stays in the empty-element text", "<a />", {"ET:a /"}},
    {"CDATA keeps blanks and encodes line breaks and tabs",
     "<![CDATA[ x\r\n\ty ]]>", {"CD: x\\n \\t y "}},
    {"CDATA is recognised in any case", "<![cdata[z]]>", {"CD:z"}},
    {"CDATA content restores its first # only", "<![CDATA[#a#]]>", {"CD:<a#"}},
    {"empty CDATA still yields a token", "<![CDATA[]]>", {"CD:"}},
    {"markup characters inside CDATA are content", "<![CDATA[<a>]]><b/>", {"CD:<a>", "ET:b/"}},
    {"a comment is read as an opening tag", "<!-- note -->", {"OT:!-- note --"}},
    {"an XML declaration is read as an opening tag",
     "<?xml version=\"1.0\"?>", {"OT:?xml version=\"1.0\"?"}},
    {"an empty tag yields an empty opening tag", "<>", {"OT:"}},
    {"an unterminated CDATA section takes the rest of the text",
     "<a><![CDATA[x\r\n<b>", {"OT:a", "CD:x\\n <b>"}},
    {"a tag cut off by the end of the text is dropped",
     "<a>kept<b c=\"1", {"OT:a", "TX:kept"}},
    {"a lone < at the very end is dropped", "<a><", {"OT:a"}},
    {"a CDATA opener cut short is an ordinary tag", "<![CDAT>", {"OT:![CDAT"}},
};

INSTANTIATE_TEST_SUITE_P(XmlTokenizer, XmlTokenizeTest, ::testing::ValuesIn(kTokenizeCases));

// The property is checked from the encoded side, so raw texts that already hold a literal
// backslash-n or backslash-t are covered as well.
TEST(XmlCDataLineBreaks, DecodingThenEncodingGivesBackTheHeldForm) {
  const std::string cases[] = {
      "a\r\nb\tc",
      "\\n literal backslash-n then a tab\t",
      "\\\r\n",         // a backslash right before a line break
      "\\t\t\\n\r\n",   // held forms next to what they stand for
      "",
  };
  for (const std::string& raw : cases) {
    const std::string encoded = EncodeCDataLineBreaks(raw);
    EXPECT_EQ(encoded.find('\t'), std::string::npos) << raw;
    EXPECT_EQ(encoded.find("\r\n"), std::string::npos) << raw;
    EXPECT_EQ(EncodeCDataLineBreaks(DecodeCDataLineBreaks(encoded)), encoded) << raw;
  }
  // A decoded marker takes the blank written after it: "\\n " becomes CRLF and "\\t " a tab.
  EXPECT_EQ(DecodeCDataLineBreaks("x\\n y\\t z"), "x\r\ny\tz");
}

TEST(XmlTrim, RemovesBlanksAndControlCharactersAtBothEndsOnly) {
  // Control bytes such as 0x01 and 0x1f are trimmed like blanks, but the blank inside the text
  // stays.
  EXPECT_EQ(Trim(" \t\r\n\x01 a b \x1f"), "a b");
  EXPECT_EQ(Trim("\xe4\xf6"), "\xe4\xf6");  // 8-bit letters are not white space
  EXPECT_EQ(Trim("   "), "");
}

}  // namespace
}  // namespace tessaly::xml
