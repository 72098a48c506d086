// The own JSON writer and the quick reader against the library's dump and
// the careful parser: same bytes for odd numbers, escapes, unicode, unknown
// keys and empty containers, and the same documents after load and save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostapp/formats/JsonDom.h"
#include "hostapp/documents/PcbLibDocument.h"
#include "hostapp/documents/PcbObjects.h"
#include "hostapp/documents/SchLibDocument.h"

namespace {

std::string LibraryDump(const qh::TJson& root) {
  return root.dump(2, ' ', false, qh::TJson::error_handler_t::replace) + "\n";
}

const char* const cTexts[] = {
    R"({"a": 0, "b": -0, "c": 1.0, "d": 1.50, "e": 1e2, "f": -2.5e-7, "g": 123456789012345678,
        "h": 18446744073709551615, "i": 18446744073709551616, "j": -9223372036854775808,
        "k": -9223372036854775809, "l": 0.1, "m": 1e-400, "n": 5e-324, "o": 1.7976931348623157e308,
        "p": 1e15, "q": 1e16, "r": 0.0001, "s": 0.00001, "t": -0.0})",
    R"({"esc": "q\" b\\ s\/ \b\f\n\r\t \u0001\u001f\u007f", "uni": "µ € 😀 \u00e9 \ud83d\ude00", "nul": "a\u0000b"})",
    R"({"empty": {}, "list": [], "deep": [[{}], [[]], {"x": [1, {"y": null}]}], "t": true, "f": false})",
    "[1, \"two\", 3.5, null]",
    "\"text\"",
    "42",
};

TEST(JsonWriter, WritesWhatTheLibraryDumps) {
  for (const char* text : cTexts) {
    SCOPED_TRACE(text);
    const qh::TJson root = qh::ParseJson(text).Root;
    const std::string expected = LibraryDump(root);
    EXPECT_EQ(qh::DumpJson(root), expected);
    qh::TDom dom;
    if (qh::ParseDom(text, dom)) {
      EXPECT_EQ(qh::WriteJsonText([&](qh::TJsonWriter& writer) { qh::WriteDom(writer, dom); }), expected);
    }
  }
}

// Texts are checked eight bytes at a time with a short rest padded: a
// character that needs escaping must be seen at any place of any length.
TEST(JsonWriter, EscapesAtEveryPlaceOfShortAndLongTexts) {
  const std::vector<std::string> specials = {"\"", "\\", "\n", std::string(1, '\0'), "\x1f", "\xc3\xa9", "\xff"};
  for (const std::string& special : specials) {
    for (std::size_t length = 0; length <= 17; ++length) {
      for (std::size_t at = 0; at <= length; ++at) {
        std::string text(length, 'a');
        text.insert(at, special);
        const qh::TJson root = {{text, text}};
        EXPECT_EQ(qh::DumpJson(root), LibraryDump(root)) << length << " " << at;
      }
    }
  }
}

TEST(JsonWriter, ReplacesIllFormedUtf8AsTheLibraryDoes) {
  for (const char* bad : {"a\xff" "b", "\xc3", "\xe2\x82", "\xed\xa0\x80", "\xc0\xaf", "ok\xf4\x90\x80\x80"}) {
    const qh::TJson root = {{std::string("k") + bad, bad}};
    EXPECT_EQ(qh::DumpJson(root), LibraryDump(root));
  }
}

// Texts the quick reader leaves to the careful one: it would read them to
// other values or take what the careful one refuses (a byte order mark both
// skip). Brackets within texts, after an escaped quote or an escaped
// backslash, are no nesting.
TEST(JsonDom, LeavesDoubtfulTextsToTheCarefulParser) {
  const auto quick = [](const std::string& text) {
    qh::TDom dom;
    return qh::ParseDom(text, dom);
  };
  const std::string brackets(300, '[');
  for (const std::string& text : {std::string(R"({"a": 1, "a": 2})"), std::string(R"({"a": "\udc00"})"),
                                 std::string("{\"a\": 1}\0x", 10),
                                 std::string(R"({"a": 1e400})"), std::string(300, '[') + std::string(300, ']'),
                                 std::string("{\"a\": \"\xff\"}"), std::string("{\"a\": \"\xed\xa0\x80\"}"),
                                 std::string("{\"a\": \"\xc0\xaf\"}"), std::string("{\"a\": \"\xe2\x82\"}"),
                                 std::string("{\"\xf4\x90\x80\x80\": 1}"), std::string("{\"a\": 1}\xc3"),
                                 std::string(R"({"a": "b\"\udc00"})")})
    EXPECT_FALSE(quick(text)) << text;
  for (const std::string& text :
       {std::string("{\"\xc3\xa9\": \"\xe2\x82\xac \xf0\x9f\x98\x80\"}"), std::string(256, '[') + std::string(256, ']'),
        "{\"a\": \"b\\\"" + brackets + "\"}", "{\"a\": \"b\\\\\", \"b\": \"" + brackets + "\"}"})
    EXPECT_TRUE(quick(text)) << text;
  EXPECT_TRUE(quick("\xef\xbb\xbf{\"a\": 1}"));
}

// Documents as a user might write them: unknown keys everywhere, missing
// keys, odd numbers in kept records. Quick and careful loads save the same.
template <class Doc>
std::string Saved(const host::Ref<Doc>& doc) {
  return qh::WriteJsonText([&](qh::TJsonWriter& writer) { doc->Write(writer); });
}

TEST(JsonDom, LibrariesLoadAndSaveAsBefore) {
  const std::string schLib = R"({"format": "quorhost.SchLib", "version": 1, "extraRoot": {"z": [1.25, -3]},
    "components": [{"name": "R\u00e9sistor \"1\"", "vendor": {"a": []}, "aliases": ["X"],
      "pins": [{"designator": "1", "x": 10, "custom": 0.5}],
      "implementations": [{"modelType": "PCBLIB", "modelName": "FP", "dataFileLinks": [{"location": "L", "k": 1}]}],
      "graphics": [{"kind": "line", "w": 2.50}], "parameters": [{"name": "P", "text": "V", "odd": 1e2}]}]})";
  const std::string pcbLib = R"({"format": "quorhost.PcbLib", "version": 1, "footprints": [
      {"name": "FP", "height": 5, "pads": [{"designator": "1", "x": -1, "drill": 0.3}],
       "bodies": [{"identifier": "b", "model": {"file": "x.step"}}],
       "primitives": [{"kind": "arc", "r": 1.0e1}], "note": "kept"}], "tail": []})";
  const auto sch = qh::TSchLibDocument::Load("S.SchLib", schLib);
  const auto pcb = qh::TPcbLibDocument::Load("P.PcbLib", pcbLib);
  EXPECT_EQ(Saved(sch), LibraryDump(sch->ToJson()));
  EXPECT_EQ(Saved(pcb), LibraryDump(pcb->ToJson()));
  // Saved text reads back to itself.
  EXPECT_EQ(Saved(qh::TSchLibDocument::Load("S.SchLib", Saved(sch))), Saved(sch));
  EXPECT_EQ(Saved(qh::TPcbLibDocument::Load("P.PcbLib", Saved(pcb))), Saved(pcb));
  EXPECT_NE(Saved(sch).find("\"w\": 2.5"), std::string::npos);
  EXPECT_NE(Saved(pcb).find("\"r\": 10.0"), std::string::npos);
}

// Pads and drawn primitives keep their records: the fields of their kind in
// their order with defaults filled in, then unknown keys as they came,
// whether the quick or (after a duplicate key elsewhere) the careful parser
// read them.
TEST(JsonDom, PadsAndPrimitivesKeepTheirRecords) {
  struct Case {
    const char* In;
    const char* Out;
  };
  const Case pads[] = {
      {R"({"designator": "1", "x": -1, "drill": 0.3})",
       R"({"designator": "1", "x": -1, "y": 0, "sizeX": 0, "sizeY": 0, "shape": "rect", "layer": "top", "hole": 0,
           "drill": 0.3})"},
      {R"({"hole": 5, "note": {"a": [1, "b"]}, "layer": "bottom", "shape": "round", "sizeY": 2, "sizeX": 3, "y": 4,
           "x": 5, "designator": "A1", "z": null})",
       R"({"designator": "A1", "x": 5, "y": 4, "sizeX": 3, "sizeY": 2, "shape": "round", "layer": "bottom", "hole": 5,
           "note": {"a": [1, "b"]}, "z": null})"},
      {R"({"designator": null, "x": null, "shape": null})",
       R"({"designator": "", "x": 0, "y": 0, "sizeX": 0, "sizeY": 0, "shape": "rect", "layer": "top", "hole": 0})"},
      {R"({"designator": "a long designator \u00fc \u20ac \"q\"", "shape": "", "layer": "a much longer layer name"})",
       R"({"designator": "a long designator \u00fc \u20ac \"q\"", "x": 0, "y": 0, "sizeX": 0, "sizeY": 0, "shape": "",
           "layer": "a much longer layer name", "hole": 0})"},
      {R"({"x": 9223372036854775807, "y": -9223372036854775808, "sizeX": 18446744073709551615})",
       R"({"designator": "", "x": 9223372036854775807, "y": -9223372036854775808, "sizeX": -1, "sizeY": 0,
           "shape": "rect", "layer": "top", "hole": 0})"},
  };
  const Case primitives[] = {
      {R"({"layer": "top", "x1": 1, "kind": "arc"})", R"({"kind": "arc", "layer": "top", "x1": 1})"},
      {"{}", R"({"kind": "line", "layer": "overlay"})"},
      {R"({"kind": "TEXT", "text": "a text longer than a short one"})",
       R"({"kind": "TEXT", "layer": "overlay", "text": "a text longer than a short one"})"},
  };
  const auto join = [](const auto& cases, const char* Case::*part) {
    std::string list;
    for (const Case& c : cases) list += (list.empty() ? "" : ", ") + std::string(c.*part);
    return list;
  };
  const std::string in = join(pads, &Case::In), out = join(pads, &Case::Out);
  const std::string inPrimitives = join(primitives, &Case::In), outPrimitives = join(primitives, &Case::Out);
  const auto library = [&](const std::string& padList, const std::string& primitiveList, const char* tail) {
    return R"({"format": "quorhost.PcbLib", "version": 1, "footprints": [{"name": "FP", "pads": [)" + padList +
           R"(], "primitives": [)" + primitiveList + "]}], \"tail\": " + tail + "}";
  };
  const std::string expected =
      qh::DumpJson(qh::TJson::parse(R"({"format": "quorhost.PcbLib", "version": 1, "footprints": [{"name": "FP",
          "description": "", "height": 0, "pads": [)" + out + R"(], "bodies": [], "primitives": [)" + outPrimitives +
                                    R"(]}], "tail": {"k": 2}})"));
  for (const char* tail : {R"({"k": 2})", R"({"k": 1, "k": 2})"}) {
    SCOPED_TRACE(tail);
    const auto pcb = qh::TPcbLibDocument::Load("P.PcbLib", library(in, inPrimitives, tail));
    EXPECT_EQ(Saved(pcb), expected);
    EXPECT_EQ(Saved(qh::TPcbLibDocument::Load("P.PcbLib", Saved(pcb))), expected);
  }
  const std::pair<const char*, int> kinds[] = {
      {R"({"kind": "arc"})", host::eArcObject}, {"{}", host::eTrackObject}, {R"({"kind": "TEXT"})", host::eTextObject},
      {R"({"kind": "circle"})", 0}};
  for (const auto& [text, expectedKind] : kinds) {
    qh::TDom dom;
    dom.Parse((std::string(R"({"primitives": [)") + text + "]}").c_str());
    int kind = -1;
    host::MakeRef<qh::TPcbPrimitive>(qh::ReadPcbFootprint(qh::TJsonReader(dom)).Primitives.at(0))->GetObjectId(kind);
    EXPECT_EQ(kind, expectedKind) << text;
  }
}

// A problem found while reading the quick tree is reported with its line.
TEST(JsonDom, ProblemsNameTheirLine) {
  const std::string text = "{\"format\": \"quorhost.PcbLib\", \"version\": 1,\n\"footprints\": [\n{\"name\": 5}]}";
  try {
    qh::TPcbLibDocument::Load("P.PcbLib", text);
    FAIL() << "loaded";
  } catch (const qh::EJsonFormat& e) {
    EXPECT_EQ(std::string(e.what()), "line 3: \"name\" must be a text");
  }
}

}  // namespace
