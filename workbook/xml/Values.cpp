/*
 * Converts the text of XML attributes and cell values into numbers: decimals, bounded counts, hex
 * colours in 0x00BBGGRR order, error names as codes, and ISO dates as days counted from
 * 1899-12-30. It also reads ISO durations as days and applies tints to colours. Each parser
 * returns nullopt for text it can't read in full, never a partial value. Most first try a fast
 * path for the usual plain form on the raw text, and fall back to a trimmed, general reading only
 * when that yields nothing.
 */
#include "workbook/xml/Values.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "host/Spreadsheet.h"

namespace workbook::xml {

namespace {

// Only space, tab, LF and CR are trimmed.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
                           text.front() == '\r'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' ||
                           text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// Reads exactly count digits and consumes them only on success; on failure text is left as it was.
std::optional<int> Digits(std::string_view& text, std::size_t count) {
  if (text.size() < count) return std::nullopt;
  int value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  text.remove_prefix(count);
  return value;
}

bool Skip(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

// Days from 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Counting years from March makes the leap day the last day of a year; each era spans 400 years
  // of 146097 days. 1970-01-01 gives era 4, yoe 369, doy 306, doe 135080, so 584388 + 135080 −
  // 719468 = 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Subtracting this makes 1899-12-30 day 0, so 1900-01-01 is day 2.
constexpr std::int64_t kDaysTo18991230 = -25569;

// One channel of the HSL-to-RGB conversion; t is the hue shifted by a third and wrapped into [0,
// 1].
double Channel(double p, double q, double t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 0.5) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

}  // namespace

namespace {

// "123", "-4.25": up to 15 digits with at most 15 after the point. The
// digits as a whole number and the power of ten are both exact doubles, so
// one division rounds as a full conversion does.
std::optional<double> ParseShortDecimal(std::string_view text) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  // Only '-' is taken here; '+', spaces and exponents are left to the full reading.
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  std::uint64_t digits = 0;
  std::size_t count = 0, i = 0, point = text.size();
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') digits = digits * 10 + static_cast<std::uint64_t>(c - '0'), ++count;
    else if (c == '.' && point == text.size() && i > 0) point = i;
    else return std::nullopt;
  }
  // At most 15 digits stay below 2^53 and so are exact as a double; a trailing point ("5.") is
  // refused too. "-4.25" gives 425 / 1e2, negated.
  if (count == 0 || count > 15 || point + 1 == text.size()) return std::nullopt;
  const std::size_t decimals = point == text.size() ? 0 : text.size() - point - 1;
  const double value = static_cast<double>(digits) / kPowers[decimals];
  return negative ? -value : value;
}

}  // namespace

std::optional<double> ParseDouble(std::string_view text) {
  if (const auto quick = ParseShortDecimal(text)) return quick;
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  // from_chars also reads "inf" and "nan", so callers that need a finite value check for it.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<std::uint64_t> ParseCount(std::string_view text, std::uint64_t max) {
  if (text.empty()) return std::nullopt;  // a missing attribute, mostly
  // Plain digits, by far the most common, too few to overflow.
  if (text.size() <= 18) {
    std::uint64_t value = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    // Plain digits over max give nothing, not the capped value; text with other characters goes on
    // to the trimmed reading.
    if (i == text.size()) return value <= max ? std::optional<std::uint64_t>(value) : std::nullopt;
  }
  text = Trim(text);
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars refuses a sign on an unsigned value, so "-1" gives nothing.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty() || value > max)
    return std::nullopt;
  return value;
}

std::optional<std::int32_t> ParseHexColour(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  // An 8-digit form has a leading alpha byte, which is dropped: "FFFF0000" reads as "FF0000".
  if (text.size() == 8) text.remove_prefix(2);
  if (text.size() != 6) return std::nullopt;
  std::uint32_t rgb = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + 6, rgb, 16);
  if (ec != std::errc() || end != text.data() + 6) return std::nullopt;
  // Swaps red and blue to 0x00BBGGRR: "FF0000" becomes 0x0000FF.
  return static_cast<std::int32_t>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

namespace {

// "2011-03-14" or "2011-03-14T18:00:00" as spreadsheets write them, read by
// place; nothing for any other text, which the full reading takes.
std::optional<double> ParsePlainDateTime(std::string_view text) {
  constexpr std::string_view kPattern = "dddd-dd-ddTdd:dd:dd";
  if (text.size() != 10 && text.size() != kPattern.size()) return std::nullopt;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (kPattern[i] == 'd' ? text[i] < '0' || text[i] > '9' : text[i] != kPattern[i]) return std::nullopt;
  const auto number = [text](std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  const int year = number(0) * 100 + number(2), month = number(5), day = number(8);
  // Day 31 is accepted for every month here.
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  const double days = static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                                          kDaysTo18991230);
  if (text.size() == 10) return days;
  const int hour = number(11), minute = number(14), seconds = number(17);
  // Hour 24 and a seconds value of 60 are allowed.
  if (hour > 24 || minute > 59 || seconds >= 61) return std::nullopt;
  return days + (hour * 3600.0 + minute * 60.0 + static_cast<double>(seconds)) / 86400.0;
}

}  // namespace

std::optional<double> ParseIsoDateTime(std::string_view text) {
  if (const auto quick = ParsePlainDateTime(text)) return quick;
  text = Trim(text);
  // Digits and Skip consume as they go, so each step reads what the previous one left.
  const bool negative = Skip(text, '-');
  const auto year = Digits(text, 4);
  if (!year || !Skip(text, '-')) return std::nullopt;
  const auto month = Digits(text, 2);
  if (!month || !Skip(text, '-')) return std::nullopt;
  const auto day = Digits(text, 2);
  if (!day || *month < 1 || *month > 12 || *day < 1 || *day > 31) return std::nullopt;
  const std::int64_t y = negative ? -*year : *year;
  double days = static_cast<double>(DaysFromCivil(y, *month, *day) - kDaysTo18991230);
  if (text.empty()) return days;
  if (!Skip(text, 'T')) return std::nullopt;
  const auto hour = Digits(text, 2);
  if (!hour || !Skip(text, ':')) return std::nullopt;
  const auto minute = Digits(text, 2);
  if (!minute) return std::nullopt;
  double seconds = 0;
  if (Skip(text, ':')) {
    std::size_t n = 0;
    while (n < text.size() && ((text[n] >= '0' && text[n] <= '9') || text[n] == '.')) ++n;
    const auto s = ParseDouble(text.substr(0, n));
    if (!s) return std::nullopt;
    seconds = *s;
    text.remove_prefix(n);
  }
  if (*hour > 24 || *minute > 59 || seconds >= 61) return std::nullopt;
  days += (*hour * 3600.0 + *minute * 60.0 + seconds) / 86400.0;
  return days;  // a zone ("Z", "+01:00") is passed over: cells have none
}

// "P1DT2H30M" sums 86400 + 7200 + 1800 = 95400 seconds, about 1.104 days; only D before T and only
// H, M, S after it are accepted, so years and months are refused.
std::optional<double> ParseIsoDuration(std::string_view text) {
  text = Trim(text);
  const bool negative = Skip(text, '-');
  if (!Skip(text, 'P')) return std::nullopt;
  double seconds = 0;
  bool inTime = false;
  while (!text.empty()) {
    if (Skip(text, 'T')) {
      inTime = true;
      continue;
    }
    std::size_t n = 0;
    while (n < text.size() && ((text[n] >= '0' && text[n] <= '9') || text[n] == '.')) ++n;
    const auto value = ParseDouble(text.substr(0, n));
    // A number must be followed by a unit letter.
    if (!value || n == text.size()) return std::nullopt;
    const char unit = text[n];
    text.remove_prefix(n + 1);
    if (unit == 'D' && !inTime) seconds += *value * 86400;
    else if (unit == 'H' && inTime) seconds += *value * 3600;
    else if (unit == 'M' && inTime) seconds += *value * 60;
    else if (unit == 'S' && inTime) seconds += *value;
    else return std::nullopt;
  }
  const double days = seconds / 86400;
  return negative ? -days : days;
}

double AutomationDateToSerial(double days) {
  // 1900-03-01 is serial 61 in both counts; before it the serials are one less.
  return days < 61 && days >= 1 ? days - 1 : days;
}

int ErrorCodeOfName(std::string_view name) {
  name = Trim(name);
  // Unmatched names map to the last code of the list.
  for (int code : {0x00, 0x07, 0x0F, 0x17, 0x1D, 0x24, 0x2A})
    if (name == host::SpreadsheetErrorName(code)) return code;
  return 0x2A;
}

std::int32_t ApplyTint(std::int32_t colour, double tint) {
  // Zero and non-finite tints leave the colour unchanged.
  if (tint == 0 || !std::isfinite(tint)) return colour;
  tint = std::clamp(tint, -1.0, 1.0);
  const double r = (colour & 0xFF) / 255.0, g = ((colour >> 8) & 0xFF) / 255.0,
               b = ((colour >> 16) & 0xFF) / 255.0;
  const double max = std::max({r, g, b}), min = std::min({r, g, b});
  double h = 0, s = 0, l = (max + min) / 2;
  if (max != min) {
    const double d = max - min;
    s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
    if (max == r) h = (g - b) / d + (g < b ? 6 : 0);
    else if (max == g) h = (b - r) / d + 2;
    else h = (r - g) / d + 4;
    h /= 6;
  }
  // Only lightness changes: a negative tint scales it toward 0, a positive one moves it toward 1;
  // l 0.2 with tint 0.5 becomes 0.6.
  l = tint < 0 ? l * (1 + tint) : l * (1 - tint) + tint;
  double rr = l, gg = l, bb = l;
  // A grey (saturation 0) keeps all channels equal to the new lightness.
  if (s != 0) {
    const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const double p = 2 * l - q;
    rr = Channel(p, q, h + 1.0 / 3);
    gg = Channel(p, q, h);
    bb = Channel(p, q, h - 1.0 / 3);
  }
  // Channels are clamped and rounded to 0–255, then packed again in 0x00BBGGRR order.
  auto byte = [](double v) { return static_cast<std::int32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  return byte(rr) | (byte(gg) << 8) | (byte(bb) << 16);
}

}  // namespace workbook::xml
