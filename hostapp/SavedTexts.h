#pragma once
// What this process knows of the library texts it saved: where each item
// of a text starts and ends, and the few fields the compile of an
// integrated library reads. The compile copies items straight out of a text
// found here instead of parsing it again; a text is found only when it is
// byte for byte one that was saved, so a file that anyone changed since is
// parsed as before. The texts are held until the compile takes them (the
// oldest let go beyond a few dozen MiB).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hostapp/Ini.h"
#include "hostapp/JsonWriter.h"

namespace qh {

struct TSavedLink {
  std::string Type;
  std::string Name;
  std::string Location;  // of the first data-file link with one, trimmed
};

// A component's members (from the line break before the first to the end
// of the last), or a footprint's whole object.
struct TSavedItem {
  std::size_t Begin = 0;
  std::size_t End = 0;
  std::string Name;
  std::vector<TSavedLink> Links;  // components only
};

// The "format" of each library kind: what a save writes, what a read and
// the compile expect.
inline constexpr const char* cSchLibFormat = "quorhost.SchLib";
inline constexpr const char* cPcbLibFormat = "quorhost.PcbLib";

struct TSavedLayout {
  std::string Format;  // cSchLibFormat or cPcbLibFormat
  std::vector<TSavedItem> Items;
};

// Remembers a text just saved with its layout.
void RememberSavedText(std::string text, TSavedLayout layout);
// The layout of text when it is one remembered, taken out of the memory.
std::optional<TSavedLayout> TakeSavedLayout(std::string_view text);

// Saves a library document atomically: write(out, layout) writes it, noting
// its items in layout, and answers whether its items may be copied as they
// are. Returns a problem or "".
template <class Write>
std::string SaveLibraryText(const std::string& path, const char* format, Write&& write) {
  TSavedLayout layout{format, {}};
  TJsonWriter out;
  const bool copiable = write(out, layout) && !out.Replaced();
  std::string text = out.Finish();
  if (const std::string problem = WriteFileAtomically(path, text); !problem.empty())
    return "Could not save " + path + ": " + problem;
  if (copiable) RememberSavedText(std::move(text), std::move(layout));
  return {};
}

}  // namespace qh
