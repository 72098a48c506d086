#include "hostapp/fuzz/FuzzOneDocument.h"

#include <string>

#include "hostapp/Ini.h"
#include "hostapp/Json.h"

namespace qh {

bool FuzzOneDocument(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TIniFile ini;
  std::string problem;
  ini.Parse(text, &problem);
  TIniFile again;
  again.Parse(ini.Text());
  try {
    const TJsonText parsed = ParseJson(text);
    DumpJson(parsed.Root);
    return true;
  } catch (const EJsonFormat&) {
    return false;
  }
}

}  // namespace qh
