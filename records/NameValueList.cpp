/*
 * Keeps lines in insertion order and maps each upper-cased name to the index of its first line.
 * try_emplace leaves an existing entry in place, so later duplicates are stored but never found.
 */
#include "records/NameValueList.h"

#include <utility>

#include "common/Text.h"

namespace quor {

void TNameValueList::Clear() {
  lines_.clear();
  first_.clear();
}

void TNameValueList::Add(std::string name, std::string value) {
  first_.try_emplace(UpperCase(name), lines_.size());
  lines_.push_back({std::move(name), std::move(value)});
}

const TNameValueList::TLine* TNameValueList::Find(std::string_view name) const {
  const auto it = first_.find(UpperCase(name));
  return it == first_.end() ? nullptr : &lines_[it->second];
}

TNameValueList::TLine* TNameValueList::Find(std::string_view name) {
  return const_cast<TLine*>(std::as_const(*this).Find(name));
}

}  // namespace quor
