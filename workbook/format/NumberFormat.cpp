/*
 * Parses the code once and applies it to each value. Format chooses a section, either through
 * conditions or by the value's sign and the number of sections, then renders the absolute value
 * and prefixes "-" when the choice says so. A Text section, no matching section or an empty code
 * falls back to General, and non-finite values give "#NUM!". FormatText uses a fourth section, or
 * else a last section of type Text.
 */
#include "workbook/format/NumberFormat.h"

#include <algorithm>
#include <cmath>

#include "workbook/format/GeneralFormat.h"
#include "workbook/format/SectionRendering.h"

namespace workbook {

using format::FormatSection;
using format::SectionType;

namespace {

// What the spreadsheet shows where a date cannot be shown (a negative date).
constexpr const char* kNoDate = "########";

std::size_t NumberSections(const std::vector<FormatSection>& sections) {
  // Only the first three sections apply to numbers; a fourth is for text.
  return std::min<std::size_t>(sections.size(), 3);
}

}  // namespace

NumberFormat::NumberFormat(std::string_view code) : sections_(format::ParseFormatCode(code)) {}

bool NumberFormat::IsDate() const {
  return !sections_.empty() && sections_[0].type == SectionType::Date;
}

bool NumberFormat::IsCurrency() const {
  if (sections_.empty()) return false;
  const FormatSection& first = sections_[0];
  return first.currency && first.type != SectionType::Date && first.type != SectionType::Text;
}

NumberFormat::Choice NumberFormat::ChooseByCondition(double value) const {
  // Only the first two sections are tested; one without a condition takes any value, and the third
  // is the fallback. With no match the choice is empty and Format shows General.
  const std::size_t n = NumberSections(sections_);
  for (std::size_t i = 0; i < std::min<std::size_t>(n, 2); ++i) {
    const FormatSection& s = sections_[i];
    if (!s.condition) return {&s, value < 0};
    if (s.condition->Matches(value)) return {&s, value < 0 && !s.condition->SelectsNegatives()};
  }
  if (n == 3) return {&sections_[2], value < 0};
  return {};
}

NumberFormat::Choice NumberFormat::SectionFor(double value) const {
  const std::size_t n = NumberSections(sections_);
  const bool conditional =
      std::any_of(sections_.begin(), sections_.begin() + std::min<std::size_t>(n, 2),
                  [](const FormatSection& s) { return s.condition.has_value(); });
  if (conditional) return ChooseByCondition(value);
  // Example "0;(0)": 5 and 0 use the first section, while -5 uses the second with no minus, giving
  // "(5)". With one section a negative value gets a minus sign.
  if (n == 1 || value > 0 || (value == 0 && n == 2)) return {&sections_[0], value < 0};
  if (value < 0) return {&sections_[1], false};
  return {&sections_[2], false};
}

std::string NumberFormat::Format(double value, bool date1904) const {
  if (!std::isfinite(value)) return "#NUM!";
  if (sections_.empty()) return format::FormatGeneral(value);
  const Choice choice = SectionFor(value);
  if (!choice.section || choice.section->type == SectionType::Text)
    return format::FormatGeneral(value);
  const FormatSection& s = *choice.section;
  if (s.type == SectionType::Date) {
    // A negative date under a section that keeps the sign cannot be shown.
    if (value < 0 && choice.showSign) return kNoDate;
    const std::string text = format::RenderDate(s, std::fabs(value), date1904);
    return text.empty() ? kNoDate : text;
  }
  const std::string body = format::RenderNumber(s, std::fabs(value));
  return choice.showSign ? "-" + body : body;
}

std::string NumberFormat::FormatText(std::string_view text) const {
  if (sections_.size() == 4) return format::RenderText(sections_[3], text);
  if (!sections_.empty() && sections_.back().type == SectionType::Text)
    return format::RenderText(sections_.back(), text);
  return std::string(text);
}

std::string FormatNumber(double value, std::string_view formatCode, bool date1904) {
  return NumberFormat(formatCode).Format(value, date1904);
}

}  // namespace workbook
