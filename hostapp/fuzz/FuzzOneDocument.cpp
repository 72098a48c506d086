#include "hostapp/fuzz/FuzzOneDocument.h"

#include <stdexcept>
#include <string>

#include "hostapp/formats/Ini.h"
#include "hostapp/formats/Json.h"
#include "hostapp/formats/JsonDom.h"
#include "hostapp/documents/PcbLibDocument.h"
#include "hostapp/documents/SchLibDocument.h"

namespace qh {

namespace {

// The library readers that show, render and the open documents share: a
// document they refuse is an EJsonFormat, never anything else.
void ReadAsLibraries(const std::string& text) {
  try {
    (void)TSchLibDocument::Load("fuzz.SchLib", text)->ToJson();
  } catch (const EJsonFormat&) {
  }
  try {
    (void)TPcbLibDocument::Load("fuzz.PcbLib", text)->ToJson();
  } catch (const EJsonFormat&) {
  }
}

}  // namespace

bool FuzzOneDocument(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TIniFile ini;
  std::string problem;
  ini.Parse(text, &problem);
  TIniFile again;
  again.Parse(ini.Text());
  ReadAsLibraries(text);
  TDom dom;
  const bool quick = ParseDom(text, dom);
  try {
    const TJsonText parsed = ParseJson(text);
    const std::string written = DumpJson(parsed.Root);
    // The own writer and the quick reader stand in for the library's dump
    // and the careful parser: they must agree byte for byte.
    if (written != parsed.Root.dump(2, ' ', false, TJson::error_handler_t::replace) + "\n")
      throw std::logic_error("the writer differs from the library's dump");
    if (quick && WriteJsonText([&](TJsonWriter& writer) { WriteDom(writer, dom); }) != written)
      throw std::logic_error("the quick reader reads other values");
    return true;
  } catch (const EJsonFormat&) {
    if (quick) throw std::logic_error("the quick reader takes a text the careful one refuses");
    return false;
  }
}

}  // namespace qh
