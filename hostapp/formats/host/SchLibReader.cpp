/*
 * Turns the JSON text of a .SchLib file into TSchLibrary values. ReadSchLib hands the text to
 * ReadLibraryDocument with ReadLibrary, which reads each component through ReadSymbol; ReadSymbol
 * then reads its parameters, texts, pins, model links, aliases and graphics. Each reader takes a
 * missing member from the default named at its call. It gathers the keys it does not name into
 * Extra so the writer can put them back. A value of the wrong shape goes to the reader's Fail with
 * the message shown.
 */
#include "hostapp/formats/host/SchLibReader.h"

#include "hostapp/formats/host/HostFields.h"

namespace qh {

namespace {

int ValueType(const TJsonReader& in) {
  const long long type = in.Integer("valueType", 0);
  // Only 0, 1, 2 and 3 pass; a stored 4 or -1 is refused instead of being narrowed to an int.
  if (type < 0 || type > 3) in.Fail("\"valueType\" must be 0 to 3");
  return static_cast<int>(type);
}

void ReadParameter(const TJsonReader& in, TSymbolParameter& p) {
  p.Name = in.Text("name");
  p.Text = in.Text("text");
  p.Hidden = in.Boolean("hidden", true);
  p.ValueType = ValueType(in);
  p.State = static_cast<int>(in.Integer("state", 0));
  p.Extra = in.UnknownKeys({"name", "text", "hidden", "valueType", "state"});
}

// The parameters of a list share one block, so that writing them walks
// memory in order rather than hopping over the heap.
TSymbolParameters ReadParameters(const TJsonReader& in) {
  const std::size_t count = in.ArraySize("parameters");
  TSymbolParameters out;
  if (count == 0) return out;
  // The block is sized once and never grows, so the addresses taken into it below stay valid.
  const auto block = std::make_shared<std::vector<TSymbolParameter>>(count);
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    ReadParameter(in.Element("parameters", i), (*block)[i]);
    // The aliasing shared_ptr constructor makes each pointer share ownership of the whole block,
    // so the block lives until the last parameter of the list is dropped, even when a copy of the
    // symbol keeps only one.
    out.emplace_back(block, &(*block)[i]);
  }
  return out;
}

// The designator or the comment under key; missing, it is fallback.
TSymbolText ReadText(const TJsonReader& in, const char* key, TSymbolText fallback) {
  const TJson::value_t type = in.Type(key);
  // A null type keeps the whole fallback; an object reads each missing member from the fallback,
  // so a comment object without "hidden" stays hidden.
  if (type == TJson::value_t::null) return fallback;
  if (type != TJson::value_t::object) in.Fail("\"" + std::string(key) + "\" must be an object");
  const TJsonReader object = in.Child(key);
  return {object.Text("text", fallback.Text), object.Boolean("hidden", fallback.Hidden),
          object.UnknownKeys({"text", "hidden"})};
}

TSymbolPin ReadPin(const TJsonReader& in) {
  TSymbolPin pin;
  pin.Designator = in.Text("designator");
  pin.Name = in.Text("name");
  pin.Description = in.Text("description");
  // A pin read from a file always gets a Place, filled with the same defaults as TSchPinPlace, so
  // the writer writes its position members back.
  pin.Place = TSchPinPlace{in.Integer("x", 0), in.Integer("y", 0), in.Integer("length", 30),
                           in.Integer("orientation", 0), in.Text("electrical", "passive")};
  pin.Parameters = ReadParameters(in);
  pin.Extra = in.UnknownKeys(
      {"designator", "name", "description", "x", "y", "length", "orientation", "electrical", "parameters"});
  return pin;
}

TDataFileLink ReadDataFileLink(const TJsonReader& in) {
  return {in.Text("entityName"), in.Text("location"), in.Text("fileKind"),
          in.UnknownKeys({"entityName", "location", "fileKind"})};
}

TSymbolImplementation ReadImplementation(const TJsonReader& in) {
  TSymbolImplementation impl;
  impl.ModelName = in.Text("modelName");
  impl.ModelType = in.Text("modelType");
  impl.Description = in.Text("description");
  impl.Map = in.Text("map");
  impl.Parameters = ReadParameters(in);
  impl.DataFileLinks = ReadList(in, "dataFileLinks", &ReadDataFileLink);
  impl.Extra = in.UnknownKeys({"modelName", "modelType", "description", "map", "parameters", "dataFileLinks"});
  return impl;
}

std::vector<std::string> ReadAliases(const TJsonReader& in) {
  const TJson aliases = in.Value("aliases");
  if (!aliases.is_null() && !aliases.is_array()) in.Fail("\"aliases\" must be a list of texts");
  std::vector<std::string> out;
  // A null "aliases" iterates an empty array and gives no aliases; a list such as ["A", 1] fails
  // at its second element.
  for (const TJson& alias : aliases.is_array() ? aliases : TJson::array()) {
    if (!alias.is_string()) in.Fail("\"aliases\" must be a list of texts");
    out.push_back(alias.get<std::string>());
  }
  return out;
}

std::shared_ptr<const TJson> ReadGraphics(const TJsonReader& in) {
  const TJson::value_t type = in.Type("graphics");
  if (type != TJson::value_t::null && type != TJson::value_t::array) in.Fail("\"graphics\" must be a list");
  // An empty list reads as null, just like a missing one, keeping TSymbol's rule that Graphics is
  // null when there are none.
  if (type != TJson::value_t::array || in.ArraySize("graphics") == 0) return nullptr;
  return std::make_shared<const TJson>(in.Value("graphics"));
}

TSchLibrary ReadLibrary(const TJsonReader& root) {
  TSchLibrary library;
  library.Components = ReadList(root, "components", [](const TJsonReader& in) { return ReadSymbol(in); });
  // "format" and "version" are named here only so they do not land in the root's Extra.
  library.Extra = root.UnknownKeys({"format", "version", "components"});
  return library;
}

}  // namespace

TSymbol ReadSymbol(const TJsonReader& in, std::initializer_list<const char*> alsoKnown) {
  TSymbol symbol;
  symbol.Name = in.Text("name");
  symbol.Aliases = ReadAliases(in);
  symbol.Description = in.Text("description");
  symbol.SheetPartFileName = in.Text("sheetPartFileName");
  symbol.State = static_cast<int>(in.Integer("state", 0));
  // The fallback is the default member of the fresh symbol, so a missing designator is shown and a
  // missing comment is hidden.
  symbol.Designator = ReadText(in, "designator", symbol.Designator);
  symbol.Comment = ReadText(in, "comment", symbol.Comment);
  symbol.Parameters = ReadParameters(in);
  // Text starts empty and TextIndent at npos, which no measured indentation equals, so the writer
  // writes these pins out in full the first time and keeps that text.
  symbol.Pins = std::make_shared<const TSymbolPins>(TSymbolPins{ReadList(in, "pins", &ReadPin), {}, std::string::npos});
  symbol.Implementations = ReadList(in, "implementations", &ReadImplementation);
  symbol.Graphics = ReadGraphics(in);
  std::vector<const char*> known{"name",  "aliases",    "description", "sheetPartFileName", "designator", "comment",
                                 "state", "parameters", "pins",        "implementations",   "graphics"};
  // Keys of an enclosing object, as in an integrated library, are added so they are not also kept
  // in the symbol's Extra.
  known.insert(known.end(), alsoKnown.begin(), alsoKnown.end());
  symbol.Extra = in.UnknownKeys(known);
  return symbol;
}

TSchLibrary ReadSchLib(const std::string& text) { return ReadLibraryDocument(text, cSchLibFormat, &ReadLibrary); }

}  // namespace qh
