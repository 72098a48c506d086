/*
 * Keeps a bounded queue of saved texts, each recorded only by its size and hash together with its
 * layout. Once cMaxSavedTexts are held, each new one drops the oldest.
 */
#include "hostapp/SavedTexts.h"

#include <deque>
#include <functional>

namespace qh {

namespace {

constexpr std::size_t cMaxSavedTexts = 256;

struct TSavedText {
  std::size_t Size = 0;
  std::size_t Hash = 0;
  TSavedLayout Layout;
};

std::deque<TSavedText>& SavedTexts() {
  static std::deque<TSavedText> texts;
  return texts;
}

std::size_t HashOf(std::string_view text) { return std::hash<std::string_view>{}(text); }

}  // namespace

void RememberSavedText(std::string_view text, TSavedLayout layout) {
  auto& texts = SavedTexts();
  if (texts.size() >= cMaxSavedTexts) texts.pop_front();
  texts.push_back({text.size(), HashOf(text), std::move(layout)});
}

std::optional<TSavedLayout> TakeSavedLayout(std::string_view text) {
  auto& texts = SavedTexts();
  std::optional<std::size_t> hash;
  // Searches newest first and hashes text only once some entry's size matches. A match is taken
  // out, so each remembered layout is returned at most once.
  for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
    if (it->Size != text.size()) continue;
    if (!hash) hash = HashOf(text);
    if (it->Hash != *hash) continue;
    std::optional<TSavedLayout> layout = std::move(it->Layout);
    // std::next(it).base() is the forward iterator to the element it points at.
    texts.erase(std::next(it).base());
    return layout;
  }
  return std::nullopt;
}

}  // namespace qh
