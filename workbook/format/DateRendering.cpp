/*
 * Renders a date serial through the tokens of one parsed format section. RenderDate splits the
 * serial once, at the section's second decimals, then appends the text CodeText gives for each
 * token, reading the twelve-hour flag from the section and the letter count from each token. A
 * serial outside the calendar gives an empty string.
 */
#include <array>
#include <cstdint>
#include <string>

#include "workbook/format/DateParts.h"
#include "workbook/format/SectionRendering.h"

namespace workbook::format {

namespace {

constexpr std::array<const char*, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};

// Left-pads with zeros up to width and keeps longer text whole: Padded(7, 2) gives 07, Padded(123,
// 2) gives 123.
std::string Padded(std::int64_t value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), '0');
  return text;
}

std::string YearText(const DateParts& p, int letters) {
  // One or two letters give the last two digits of the year, 2024 giving 24; three or more give
  // four digits.
  return letters <= 2 ? Padded(p.year % 100, 2) : Padded(p.year, 4);
}

std::string MonthText(const DateParts& p, int letters) {
  // A month outside 1 to 12 gets an empty name, so the name forms show nothing.
  const std::string name = p.month >= 1 && p.month <= 12 ? kMonthNames[p.month - 1] : "";
  switch (letters) {
    case 1: return std::to_string(p.month);
    case 2: return Padded(p.month, 2);
    case 3: return name.substr(0, 3);
    // Five letters give only the first letter of the name; four, or six and more, give the full
    // name.
    case 5: return name.substr(0, 1);
    default: return name;
  }
}

std::string DayText(const DateParts& p, int letters) {
  // weekday is 0 to 6 from SplitDateSerial and indexes the names directly.
  const std::string name = kDayNames[p.weekday];
  switch (letters) {
    case 1: return std::to_string(p.day);
    case 2: return Padded(p.day, 2);
    case 3: return name.substr(0, 3);
    default: return name;
  }
}

std::string AmPmText(const DateParts& p, const std::string& code) {
  const bool pm = p.hour >= 12;
  // The case follows the code's first letter: a lowercase a gives lowercase output, anything else
  // uppercase. A code of three characters gives a single letter.
  const bool lower = code[0] == 'a' || code[0] == 'A' ? code[0] == 'a' : false;
  if (code.size() == 3) return lower ? (pm ? "p" : "a") : (pm ? "P" : "A");
  return lower ? (pm ? "pm" : "am") : (pm ? "PM" : "AM");
}

int Hour(const DateParts& p, bool twelveHour) {
  if (!twelveHour) return p.hour;
  // 0 and 12 both show as 12, so hour 13 gives 1 and hour 0 gives 12.
  return p.hour % 12 == 0 ? 12 : p.hour % 12;
}

std::string CodeText(const FormatSection& s, const Token& t, const DateParts& p) {
  // Hours, minutes and seconds pad to two digits when doubled, while elapsed tokens pad to their
  // full count.
  const int width = t.count >= 2 ? 2 : 1;
  switch (t.kind) {
    case TokenKind::Year: return YearText(p, t.count);
    case TokenKind::Month: return MonthText(p, t.count);
    case TokenKind::Day: return DayText(p, t.count);
    case TokenKind::Hour: return Padded(Hour(p, s.twelveHour), width);
    case TokenKind::Minute: return Padded(p.minute, width);
    case TokenKind::Second: return Padded(p.second, width);
    case TokenKind::ElapsedHours: return Padded(p.totalHours, t.count);
    case TokenKind::ElapsedMinutes: return Padded(p.totalMinutes, t.count);
    case TokenKind::ElapsedSeconds: return Padded(p.totalSeconds, t.count);
    case TokenKind::AmPm: return AmPmText(p, t.text);
    case TokenKind::General:
    case TokenKind::TextValue: return {};
    // Literal tokens, and any kind not listed, show their own text.
    default: return t.text;
  }
}

}  // namespace

std::string RenderDate(const FormatSection& s, double serial, bool date1904) {
  const auto parts = SplitDateSerial(serial, date1904, s.secondDecimals);
  if (!parts) return {};
  std::string out;
  bool fractionShown = false;
  for (const Token& t : s.tokens) {
    // All fraction tokens share one value: the first writes subsecond padded to secondDecimals
    // digits and later ones write nothing. With 2 decimals, 12.5 seconds gives 50.
    if (t.role == Role::SecondFraction) {
      if (!fractionShown) out += Padded(parts->subsecond, s.secondDecimals);
      fractionShown = true;
    } else {
      out += CodeText(s, t, *parts);
    }
  }
  return out;
}

}  // namespace workbook::format
