// The reports' streaming JSON writer gives the text nlohmann's dump(2)
// gives for the same document, byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "common/JsonWriter.h"

namespace {

using TJson = nlohmann::ordered_json;

// Writes json through the writer, as the reports do, and returns the text.
void Write(quor::TJsonWriter& writer, const TJson& json) {
  // The recursion follows the document's own shape, so every Begin call is matched by its End call
  // in the order dump(2) meets them.
  if (json.is_object()) {
    writer.BeginObject();
    // Key returns the writer that takes the member's value. ordered_json keeps members in
    // insertion order, the same order dump(2) prints them in.
    for (const auto& [key, value] : json.items()) Write(writer.Key(key), value);
    writer.EndObject();
  } else if (json.is_array()) {
    writer.BeginArray();
    for (const TJson& value : json) Write(writer, value);
    writer.EndArray();
  } else if (json.is_string()) {
    writer.String(json.get_ref<const std::string&>());
  } else if (json.is_boolean()) {
    writer.Boolean(json.get<bool>());
  } else if (json.is_number_unsigned()) {
    // Unsigned is tried before the fallback so that a value above the signed range, such as
    // 18446744073709551615, keeps its digits. Every other number, negatives included, goes through
    // Integer.
    writer.Unsigned(json.get<unsigned long long>());
  } else {
    writer.Integer(json.get<long long>());
  }
}

std::string Written(const TJson& json) {
  // The writer streams to a real FILE, so the test sees the exact bytes on the stream. The
  // unique_ptr closes the temporary file on return, and also when Write throws, as it does in
  // RejectsWhatDumpRejects.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), &std::fclose);
  quor::TJsonWriter writer(file.get());
  Write(writer, json);
  // Finish is called before the file is rewound. The text is then read back in 4096-byte pieces
  // until fread returns 0.
  writer.Finish();
  std::rewind(file.get());
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) text.append(buffer, n);
  return text;
}

TEST(JsonWriter, WritesWhatDumpWrites) {
  // The explicit length is needed because the literal holds an embedded NUL. Built from a plain
  // pointer, the string would stop after "nul".
  const std::string controls = std::string("nul\0 bell\a bs\b tab\t lf\n ff\f cr\r esc\x1b us\x1f del\x7f", 46);
  const TJson cases[] = {
      TJson::object(),
      TJson::array(),
      "text",
      TJson{{"a", TJson::object()}, {"b", TJson::array()}, {"c", {1, -2, true, false, ""}}},
      TJson{{"quote\"back\\slash/", controls}, {"utf8", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xef\xbf\xbf"}},
      TJson{{"rows", {5, 8}}, {"nested", {{{"x", {{"y", TJson::array({TJson::object()})}}}}}}},
      TJson{{"big", 18446744073709551615ULL}, {"small", -9223372036854775807LL - 1}},
  };
  // dump(2) ends without a newline, but the writer's text ends with one, so "\n" is added. The
  // compact dump names the failing case.
  for (const TJson& json : cases) EXPECT_EQ(Written(json), json.dump(2) + "\n") << json.dump();
}

// Indentation past the writer's ready-made run of spaces, and long texts
// with escapes after a plain start.
TEST(JsonWriter, DeepNestingAndLongTextsAsDumpWrites) {
  TJson deep = TJson::array({1});
  // Each pass wraps the previous document in one more object. After 140 passes the innermost 1
  // sits more than 140 levels deep, indented over 280 spaces at 2 per level.
  for (int depth = 0; depth < 140; ++depth) deep = TJson{{"k", deep}, {"n", depth}};
  // The plain runs of 40, 17 and 23 characters come before a quote, a newline and a two-byte UTF-8
  // character. Each escape or multibyte character is therefore met only after a stretch of
  // ordinary text.
  const TJson texts = {std::string(40, 'a') + "\"" + std::string(9, 'b'), std::string(17, 'c') + "\n",
                       std::string(23, 'd') + "\xc3\xa9"};
  for (const TJson& json : {deep, texts}) EXPECT_EQ(Written(json), json.dump(2) + "\n");
}

TEST(JsonWriter, PlainKeysAsKeys) {
  // Both writers are built without a file, and the results of their Finish calls are compared.
  quor::TJsonWriter byKey, byPlainKey;
  for (quor::TJsonWriter* writer : {&byKey, &byPlainKey}) writer->BeginObject();
  // The two writers differ only in how the "row" key is written. Everything that follows is the
  // same for both.
  byKey.Key("row").BeginArray();
  byPlainKey.PlainKey("row").BeginArray();
  for (quor::TJsonWriter* writer : {&byKey, &byPlainKey}) {
    writer->EndArray();
    writer->Field("name", "x");
    writer->EndObject();
  }
  EXPECT_EQ(byPlainKey.Finish(), byKey.Finish());
}

TEST(JsonWriter, RejectsWhatDumpRejects) {
  // A lone continuation byte, an overlong form, a surrogate, a cut sequence.
  for (const char* text : {"a\x80", "\xc0\xaf", "\xed\xa0\x80", "ok \xe2\x82"}) {
    // An empty string means nothing was thrown. The EXPECT_FALSE below first proves that dump did
    // throw, so two empty strings can never pass as a match.
    std::string dumpError, writeError;
    try {
      (void)TJson(text).dump(2);
    } catch (const std::exception& e) {
      dumpError = e.what();
    }
    // The writer has to fail on the same input and give the same what() text as nlohmann.
    try {
      (void)Written(TJson(text));
    } catch (const std::exception& e) {
      writeError = e.what();
    }
    EXPECT_FALSE(dumpError.empty()) << text;
    EXPECT_EQ(writeError, dumpError) << text;
  }
}

}  // namespace
