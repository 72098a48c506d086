#include "hostapp/formats/host/SavedTexts.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <string_view>
#include <unordered_map>

namespace qh {

namespace {

// Texts not compiled soon (saved by other commands) are let go past this.
constexpr std::size_t cMaxSavedBytes = std::size_t{32} << 20;

struct TSavedText {
  std::string Path;
  std::string Text;
  TSavedLayout Layout;
  std::unique_ptr<TSavedDocument> Document;
  std::uint64_t Serial = 0;  // of Document; 0 when none

  // What it holds, about: a kept document is counted as large as its text.
  std::size_t Bytes() const { return Text.size() * (Document ? 2 : 1); }
};

struct TSavedTexts {
  std::deque<TSavedText> Texts;
  std::size_t Bytes = 0;
  // Per format: bytes per item of the last text saved.
  std::unordered_map<std::string_view, std::size_t> BytesPerItem;
  std::uint64_t LastSerial = 0;

  // The text at it, taken out of the memory.
  TSavedText Take(std::deque<TSavedText>::iterator it) {
    Bytes -= it->Bytes();
    TSavedText text = std::move(*it);
    Texts.erase(it);
    return text;
  }
};

// An estimate adds these to the last size per item; a text that still
// outgrows it grows as usual.
constexpr std::size_t cEstimateMargin = 8;  // percent
constexpr std::size_t cEstimateBase = 1024;

TSavedTexts& Saved() {
  static TSavedTexts saved;
  return saved;
}

}  // namespace

std::size_t EstimatedTextSize(const char* format, std::size_t items) {
  const auto& known = Saved().BytesPerItem;
  const auto it = known.find(format);
  if (it == known.end()) return 0;
  return cEstimateBase + items * it->second * (100 + cEstimateMargin) / 100;
}

void NoteTextSize(const char* format, std::size_t items, std::size_t size) {
  if (items > 0) Saved().BytesPerItem[format] = size / items + 1;
}

std::uint64_t RememberSavedText(const std::string& path, std::string text, TSavedLayout layout,
                                std::unique_ptr<TSavedDocument> document) {
  TSavedTexts& saved = Saved();
  std::erase_if(saved.Texts, [&](const TSavedText& old) {
    if (old.Path != path) return false;
    saved.Bytes -= old.Bytes();
    return true;
  });
  const std::uint64_t serial = document ? ++saved.LastSerial : 0;
  saved.Texts.push_back({path, std::move(text), std::move(layout), std::move(document), serial});
  saved.Bytes += saved.Texts.back().Bytes();
  while (saved.Bytes > cMaxSavedBytes && saved.Texts.size() > 1) {
    saved.Bytes -= saved.Texts.front().Bytes();
    saved.Texts.pop_front();
  }
  return serial;
}

void ForgetSavedTexts() {
  TSavedTexts& saved = Saved();
  saved.Texts.clear();
  saved.Bytes = 0;
}

std::unique_ptr<TSavedDocument> TakeKeptDocument(const std::string& path, std::uint64_t serial) {
  if (serial == 0) return nullptr;
  TSavedTexts& saved = Saved();
  const auto it = std::find_if(saved.Texts.begin(), saved.Texts.end(),
                               [&](const TSavedText& text) { return text.Serial == serial && text.Path == path; });
  if (it == saved.Texts.end()) return nullptr;
  return saved.Take(it).Document;
}

std::optional<TSavedFile> TakeSavedFile(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  TSavedTexts& saved = Saved();
  for (auto it = saved.Texts.rbegin(); it != saved.Texts.rend(); ++it) {
    if (it->Text.size() != size || !quor::FileHoldsText(path, it->Text)) continue;
    TSavedText text = saved.Take(std::next(it).base());
    return TSavedFile{std::move(text.Text), std::move(text.Layout), std::move(text.Document)};
  }
  return std::nullopt;
}

const TSavedDocument* FindSavedDocument(const std::string& path) {
  for (const TSavedText& saved : Saved().Texts)
    if (saved.Path == path) return saved.Document && quor::FileHoldsText(path, saved.Text) ? saved.Document.get() : nullptr;
  return nullptr;
}

}  // namespace qh
