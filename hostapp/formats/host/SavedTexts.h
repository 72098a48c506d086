#pragma once
// What this process knows of the library texts it saved: where each item
// of a text starts and ends, and the few fields the compile of an
// integrated library reads. The compile copies items straight out of a text
// found here instead of reading and parsing the file; a text is found only
// when the file holds it byte for byte, so a file that anyone changed since
// is parsed as before. The texts are held until the compile takes them (the
// oldest let go beyond a few dozen MiB). A kind of document may keep a copy
// of what it saved beside its text, so that opening the file again while it
// still holds that text needs no parse either.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Files.h"
#include "hostapp/formats/JsonWriter.h"
#include "hostapp/formats/host/PcbLibValues.h"
#include "hostapp/formats/host/SchLibValues.h"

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
  std::size_t Aliases = 0;        // components only
};


struct TSavedLayout {
  std::string Format;  // cSchLibFormat or cPcbLibFormat
  std::vector<TSavedItem> Items;
};

// A document as it was saved, kept by its kind; reading the saved text
// again gives the same document.
class TSavedDocument {
 public:
  virtual ~TSavedDocument() = default;
};

// Remembers a text just saved at path with its layout and, when given, the
// document saved; texts saved there before are let go.
void RememberSavedText(const std::string& path, std::string text, TSavedLayout layout,
                       std::unique_ptr<const TSavedDocument> document = nullptr);

struct TSavedFile {
  std::string Text;
  TSavedLayout Layout;
};
// The remembered text the file at path holds byte for byte (wherever it was
// saved), with its layout, taken out of the memory; none when it holds
// none of them.
std::optional<TSavedFile> TakeSavedFile(const std::string& path);
// The document remembered with the text last saved at path when the file
// still holds that text, else null; it stays remembered.
const TSavedDocument* FindSavedDocument(const std::string& path);

// About how long the text of a library of this format with items items
// is, from the last one saved (0 before any); and noting a text saved.
std::size_t EstimatedTextSize(const char* format, std::size_t items);
void NoteTextSize(const char* format, std::size_t items, std::size_t size);

// Saves a library document of items items atomically: write(out, layout)
// writes it, noting its items in layout, and answers whether its items may
// be copied as they are; keep() gives what of the document to remember with
// its text (or null). Returns a problem or "".
template <class Write, class Keep>
std::string SaveLibraryText(const std::string& path, const char* format, std::size_t items, Write&& write,
                            Keep&& keep) {
  TSavedLayout layout{format, {}};
  layout.Items.reserve(items);
  TJsonWriter out;
  out.Reserve(EstimatedTextSize(format, items));
  const bool copiable = write(out, layout) && !out.Replaced();
  std::string text = out.Finish();
  NoteTextSize(format, items, text.size());
  if (const std::string problem = quor::WriteFileAtomically(path, text).Text(); !problem.empty())
    return "Could not save " + path + ": " + problem;
  if (copiable) RememberSavedText(path, std::move(text), std::move(layout), keep());
  return {};
}

}  // namespace qh
