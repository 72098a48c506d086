#pragma once
// What this process knows of the library texts it saved: where each item
// of a text starts and ends, and the values it was written from. The
// compile takes the values and copies items straight out of a text found
// here instead of reading and parsing the file; a text is found only when
// the file holds it byte for byte, so a file that anyone changed since is
// parsed as before. The texts are held until the compile takes them (the
// oldest let go beyond a few dozen MiB). Opening a file again while it
// still holds that text needs no parse either.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Files.h"
#include "hostapp/formats/JsonWriter.h"
#include "hostapp/formats/host/PcbLibValues.h"
#include "hostapp/formats/host/SchLibValues.h"
#include "hostapp/formats/host/WrittenSpan.h"

namespace qh {

// Where each item of a saved text went: a component's members (from the
// line break before the first to the end of the last), a footprint's whole
// object.
struct TSavedLayout {
  std::vector<TWrittenSpan> Items;
};

// The values a text was written from; reading the text again gives them.
class TSavedDocument {
 public:
  virtual ~TSavedDocument() = default;
};

struct TSavedSchLib final : TSavedDocument {
  explicit TSavedSchLib(TSchLibrary values) : Values(std::move(values)) {}
  TSchLibrary Values;  // Values.Components[i] went to Items[i]
};

struct TSavedPcbLib final : TSavedDocument {
  explicit TSavedPcbLib(TPcbLibrary values) : Values(std::move(values)) {}
  TPcbLibrary Values;  // Values.Footprints[i] went to Items[i]
};

// Remembers a text just saved at path with its layout and, when given, the
// document saved; texts saved there before are let go. Returns the serial
// number of the document kept (0 when none).
std::uint64_t RememberSavedText(const std::string& path, std::string text, TSavedLayout layout,
                                std::unique_ptr<TSavedDocument> document);
// Lets every remembered text go.
void ForgetSavedTexts();
// The document remembered by the save at path that returned serial, taken
// out of the memory with its text; null when it went (taken, replaced or
// let go).
std::unique_ptr<TSavedDocument> TakeKeptDocument(const std::string& path, std::uint64_t serial);

struct TSavedFile {
  std::string Text;
  TSavedLayout Layout;
  std::unique_ptr<TSavedDocument> Document;
};
// The remembered text the file at path holds byte for byte (wherever it was
// saved), with its layout and values, taken out of the memory; none when it
// holds none of them.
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
// be copied as they are; keep() gives the values to remember with its text,
// and kept, when given, receives their serial number (0 when none were
// kept). Returns a problem or "".
template <class Write, class Keep>
std::string SaveLibraryText(const std::string& path, const char* format, std::size_t items, Write&& write, Keep&& keep,
                            std::uint64_t* kept = nullptr) {
  if (kept) *kept = 0;
  TSavedLayout layout;
  layout.Items.reserve(items);
  TJsonWriter out;
  out.Reserve(EstimatedTextSize(format, items));
  const bool copiable = write(out, layout) && !out.Replaced();
  std::string text = out.Finish();
  NoteTextSize(format, items, text.size());
  if (const std::string problem = quor::WriteFileAtomically(path, text).Text(); !problem.empty())
    return "Could not save " + path + ": " + problem;
  if (!copiable) return {};
  const std::uint64_t serial = RememberSavedText(path, std::move(text), std::move(layout), keep());
  if (kept) *kept = serial;
  return {};
}

}  // namespace qh
