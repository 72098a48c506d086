// The streaming XML parser of the zip workbooks: real XML read right
// however it is cut into pieces, and its bounds holding against parts
// that are malformed or made to exhaust the memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "workbook/WorkbookError.h"
#include "workbook/xml/Values.h"
#include "workbook/xml/XmlParser.h"

namespace {

// The events as one text: "<name a=v>" for a start, "</name>" for an end,
// texts as they are (pieces joined).
class Recorder final : public workbook::xml::Handler {
 public:
  // Writes the name and then each attribute as " name=value" with no quotes, so a value holding a
  // quote or a space shows as it is, as in the expected "y=it\"s".
  void Start(std::string_view name, const workbook::xml::Attributes& a) override {
    log_ += "<" + std::string(name);
    for (const auto& [n, v] : const_cast<workbook::xml::Attributes&>(a).Items()) log_ += " " + std::string(n) + "=" + std::string(v);
    log_ += ">";
  }
  void End(std::string_view name) override { log_ += "</" + std::string(name) + ">"; }
  // Pieces of one text are appended with nothing between them, so however the parser splits a text
  // across calls the log reads the same; the cut-anywhere checks depend on that.
  void Text(std::string_view text) override { log_ += text; }
  const std::string& Log() const { return log_; }

 private:
  std::string log_;
};

// The events of xml fed in pieces of at most piece bytes; "error: ..." when
// it is refused.
std::string Events(const std::string& xml, std::size_t piece = 1 << 20) {
  Recorder recorder;
  std::size_t at = 0;
  try {
    workbook::xml::Parse(
        [&](char* into, std::size_t room) {
          // Each read hands over the least of the room offered, the piece size and what is left; a
          // 10-byte input with piece 3 and ample room reads as 3, 3, 3, 1 and then 0 once at
          // reaches the end.
          const std::size_t n = std::min({room, piece, xml.size() - at});
          std::memcpy(into, xml.data() + at, n);
          at += n;
          return n;
        },
        recorder, "part.xml");
  } catch (const workbook::WorkbookError& e) {
    // Only WorkbookError becomes text here; the message follows "error: " so the refusal tests can
    // search it while the reading tests compare whole logs.
    return std::string("error: ") + e.what();
  }
  return recorder.Log();
}

// Names in this namespace log with no prefix at all, whatever prefix the XML gave them, as the "a
// prefix of its own" case shows.
const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Names in this namespace log as "table:" whatever prefix was written; names in any other declared
// namespace, the xml one included, log with "?:", and names in no namespace stay bare.
const std::string kTable = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";

// what labels the case in the trace; events is the whole expected log when reading, or a fragment
// the message must hold when refusing.
struct Case {
  const char* what;
  std::string xml;
  std::string events;
};

TEST(XmlParserTest, ReadsRealXml) {
  // Declarations, comments and instructions give no events; CR LF and a lone CR become LF in text;
  // in a value a tab, LF or CR LF becomes one space while a written &#10; stays a newline, so
  // "a\tb\r\nc&#10;d" logs as "a b c\nd".
  const Case cases[] = {
      {"declaration, comments, instructions", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
       "<!-- a comment --><?mso-application progid=\"Excel.Sheet\"?><a><?pi x?><!--c--></a>\n", "<a></a>"},
      {"byte order mark", "\xEF\xBB\xBF<a/>", "<a></a>"},
      {"references", "<a>&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#xe9;&#128512;</a>", "<a><>&\"'AB\xC3\xA9\xF0\x9F\x98\x80</a>"},
      {"CDATA as it stands", "<a><![CDATA[<b>&amp;]]]></a>", "<a><b>&amp;]</a>"},
      {"line ends", "<a>x\r\ny\rz</a>", "<a>x\ny\nz</a>"},
      {"attributes: either quote, any order, white space",
       "<a  y = 'it\"s' x=\"&lt;1&gt;\"\n\tz=\"a\tb\r\nc&#10;d\"/>", "<a y=it\"s x=<1> z=a b c\nd></a>"},
      {"'>' in a value", "<a f=\"[>100]0\"/>", "<a f=[>100]0></a>"},
      {"default namespace", "<worksheet xmlns=\"" + kMain + "\"><c r=\"A1\"/></worksheet>",
       "<worksheet><c r=A1></c></worksheet>"},
      {"a prefix of its own", "<x:worksheet xmlns:x=\"" + kMain + "\"><x:c x:r=\"A1\"/></x:worksheet>",
       "<worksheet><c r=A1></c></worksheet>"},
      {"usual prefix for another namespace", "<t:table xmlns:t=\"" + kTable + "\" xmlns:table=\"urn:other\">"
       "<table:table-row table:x=\"1\" t:y=\"2\"/></t:table>", "<table:table><?:table-row ?:x=1 table:y=2></?:table-row></table:table>"},
      {"declarations in scope only", "<a xmlns:p=\"" + kTable + "\"><p:b><p:c xmlns:p=\"urn:x\"/><p:d/></p:b></a>",
       "<a><table:b><?:c></?:c><table:d></table:d></table:b></a>"},
      {"xml prefix", "<t xml:space=\"preserve\"> x </t>", "<t ?:space=preserve> x </t>"},
      {"no namespace", "<a><b c=\"1\">t</b></a>", "<a><b c=1>t</b></a>"},
      {"UTF-8 texts", "<a b=\"\xC3\xA9\">\xE2\x82\xAC \xF0\x9F\x98\x80</a>", "<a b=\xC3\xA9>\xE2\x82\xAC \xF0\x9F\x98\x80</a>"},
      {"long names", "<a-very-long-element-name.with_parts xmlns:some-long-prefix=\"urn:x\" "
       "some-long-prefix:attribute-name=\"v\"/>", "<a-very-long-element-name.with_parts ?:attribute-name=v>"
       "</a-very-long-element-name.with_parts>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The whole input in one read first, then pieces of 1 to 17 bytes, which cut inside names,
    // references, CDATA ends and multi-byte characters.
    EXPECT_EQ(Events(c.xml), c.events);
    // Cut anywhere, the same events.
    for (std::size_t piece : {1, 2, 3, 5, 8, 17})
      EXPECT_EQ(Events(c.xml, piece), c.events) << "pieces of " << piece;
  }
}

TEST(XmlParserTest, RefusesMalformedXmlWithItsLine) {
  const Case cases[] = {
      {"mismatched tag", "<a>\n<b></a>", "mismatched tag at line 2"},
      {"unclosed element", "<a><b>", "no element found"},
      {"cut tag", "<a><b x=\"1", "unclosed token"},
      {"no root", "  ", "no element found"},
      {"text before the root", "x<a/>", "syntax error"},
      {"second root", "<a/><b/>", "junk after document element"},
      {"text after the root", "<a/>x", "junk after document element"},
      {"unknown entity", "<a>&nbsp;</a>", "undefined entity"},
      {"reference to no character", "<a>&#0;</a>", "bad character reference"},
      {"reference too large", "<a>&#x110000;</a>", "bad character reference"},
      {"reference without end", "<a>&amp</a>", "undefined entity"},
      {"invalid UTF-8", "<a>\xC3\x28</a>", "invalid token"},
      {"overlong UTF-8", "<a>\xC0\xAF</a>", "invalid token"},
      {"encoded surrogate", "<a>\xED\xA0\x80</a>", "invalid token"},
      {"control character", "<a>\x01</a>", "invalid token"},
      {"'<' in a value", "<a b=\"<\"/>", "invalid token"},
      {"value without quotes", "<a b=1/>", "invalid token"},
      {"attribute twice", "<a b=\"1\" b=\"2\"/>", "duplicate attribute"},
      {"unbound prefix", "<p:a/>", "unbound prefix"},
      {"undeclared prefix", "<a xmlns:p=\"\"/>", "undeclare prefix"},
      {"'--' in a comment", "<a><!-- a -- b --></a>", "invalid token"},
      {"declaration not at the start", " <?xml version=\"1.0\"?><a/>", "not at start"},
      {"bad markup", "<a><!ELEMENT a></a>", "syntax error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One byte per read and everything in one read, so a refusal and its line never hang on where
    // the input is cut.
    for (std::size_t piece : {std::size_t{1}, std::size_t{1} << 20}) {
      const std::string events = Events(c.xml, piece);
      EXPECT_NE(events.find("error: the part \"part.xml\" is not well-formed XML"), std::string::npos) << events;
      EXPECT_NE(events.find(c.events), std::string::npos) << events;
    }
  }
}

TEST(XmlParserTest, BoundsHold) {
  // These are refused as parts that cannot be read, not as malformed XML; the last two put 9 MiB
  // into one attribute value or one comment, a single tag the parser must not hold whole.
  const Case cases[] = {
      {"document type", "<!DOCTYPE a [<!ENTITY b \"bbbbbbbb\">]><a>&b;</a>", "declares a document type"},
      {"UTF-16", "\xFF\xFE<\0a\0/\0>\0", "encoded as UTF-16"},
      {"other encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", "encoded as ISO-8859-1"},
      {"a tag too long", "<a b=\"" + std::string(9 << 20, 'x') + "\"/>", "tag longer than any workbook writes"},
      {"a comment too long", "<a><!--" + std::string(9 << 20, 'x') + "--></a>", "tag longer than any workbook writes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string events = Events(c.xml, 4096);
    EXPECT_NE(events.find("error: the part \"part.xml\" cannot be read: it "), std::string::npos) << events;
    EXPECT_NE(events.find(c.events), std::string::npos) << events.substr(0, 200);
  }
  std::string deep, tooDeep;
  // 256 nested elements read, while 257 below are refused, so the depth bound lies between them.
  for (int i = 0; i < 256; ++i) deep += "<x>";
  for (int i = 0; i < 256; ++i) deep += "</x>";
  EXPECT_EQ(Events(deep).substr(0, 6), "<x><x>");
  // The deeper input never closes, yet the message is about depth, so depth is refused before the
  // end of input is reached.
  for (int i = 0; i < 257; ++i) tooDeep += "<x>";
  EXPECT_NE(Events(tooDeep).find("nest too deeply"), std::string::npos);
  std::string many = "<a";
  // 1025 distinct attributes a0 to a1024 with empty values on one element, a short tag refused for
  // its count alone.
  for (int i = 0; i < 1025; ++i) many += " a" + std::to_string(i) + "=\"\"";
  EXPECT_NE(Events(many + "/>").find("more attributes than any workbook writes"), std::string::npos);
  // A text may be as long as the part: it streams in pieces.
  const std::string text(12 << 20, 't');
  // 12 MiB of text, more than the 9 MiB refused inside a tag, reads in 64 KiB pieces and the
  // reference after it is still decoded, so texts are held to no tag bound.
  EXPECT_EQ(Events("<a>" + text + "&amp;</a>", 65536), "<a>" + text + "&</a>");
}

// Numbers as cells hold them: the short ones read directly must be the very
// doubles a full conversion gives, and odd spellings still read.
TEST(XmlValuesTest, NumbersReadToTheSameBits) {
  // The reference is std::from_chars, which rounds correctly; comparing bytes also tells -0 from
  // 0, which == would take as equal.
  const auto same = [](const std::string& text) {
    double want = 0;
    std::from_chars(text.data(), text.data() + text.size(), want);
    const auto got = workbook::xml::ParseDouble(text);
    return got && std::memcmp(&want, &*got, sizeof want) == 0;
  };
  for (int k = -200000; k <= 200000; k += 7) {
    const std::string whole = std::to_string(k / 100);
    // Two decimals from k: k=-157 gives "-1" and "57" (157 with its leading 1 cut off), so
    // "-1.57"; for k=-57 the whole part k/100 is 0 and loses the sign, so "-" is put back to give
    // "-0.57".
    const std::string text = (k < 0 && k > -100 ? "-" : "") + whole + "." + std::to_string(std::abs(k % 100) + 100).substr(1);
    EXPECT_TRUE(same(text)) << text;
    // The same number with a third decimal, such as "-1.575".
    EXPECT_TRUE(same(text + "5")) << text;
  }
  for (const char* text : {"0", "-0", "-0.0", "007.50", "999999999999999", "9999999999999999", "0.000000000000001",
                           "123456789.012345", "0.1", "0.3", "1e300", "2.5E-3", "-1.7976931348623157e308"})
    EXPECT_TRUE(same(text)) << text;
  // Spaces around, a plus sign and a point with digits on one side only still read; an empty text,
  // a lone sign, two points, two signs or a trailing letter give no value.
  const struct {
    const char* text;
    std::optional<double> value;
  } odd[] = {{" 12 ", 12}, {"+3.5", 3.5}, {"1.", 1}, {".5", 0.5}, {"", std::nullopt}, {"-", std::nullopt},
             {"1.2.3", std::nullopt}, {"--1", std::nullopt}, {"12a", std::nullopt}};
  for (const auto& [text, value] : odd) EXPECT_EQ(workbook::xml::ParseDouble(text), value) << text;
}

// Dates as spreadsheets write them and the spellings around them.
TEST(XmlValuesTest, DatesReadAsDaysSince1899) {
  // Day 0 is 1899-12-30, so 1900-01-01 is day 2 and, after 31 days of January and 28 of February,
  // 1900-03-01 is day 61; 18:00 adds 0.75. A trailing Z, spaces around and missing seconds are
  // accepted, second 60 is but 61 is not, and year -1 gives a negative count.
  const struct {
    const char* text;
    std::optional<double> days;
  } cases[] = {{"1899-12-30", 0},
               {"1900-03-01", 61},
               {"2009-07-10T00:00:00", 40004},
               {"2011-03-14T18:00:00", 40616.75},
               {"2011-03-14T18:00:00Z", 40616.75},
               {" 2011-03-14T18:00 ", 40616.75},
               {"2011-03-14T12:00:30.5", 40616 + (12 * 3600.0 + 30.5) / 86400.0},
               {"2011-03-14T23:59:60", 40616 + (23 * 3600.0 + 59 * 60.0 + 60) / 86400.0},
               {"-0001-01-01", -694324},
               {"2011-03-14T23:59:61", std::nullopt},
               {"2011-03-14T25:00:00", std::nullopt},
               {"2011-03-14T10:60:00", std::nullopt},
               {"2011-13-14", std::nullopt},
               {"2011-03-32", std::nullopt},
               {"2011-03-1x", std::nullopt},
               {"2011/03/14", std::nullopt}};
  for (const auto& [text, days] : cases) EXPECT_EQ(workbook::xml::ParseIsoDateTime(text), days) << text;
}

}  // namespace
