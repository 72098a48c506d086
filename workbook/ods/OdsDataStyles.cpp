/*
 * Collects OpenDocument data styles from a stream of element events and turns each into a number
 * format code. Start opens a style when it meets a data-style element, then sends each child
 * either to the style's maps (a condition naming another style) or to Part, which appends pieces
 * of code. Text of number:text and number:currency-symbol gathers in literal_ and is appended by
 * End. CodeOf later puts one section per mapped style in front of the style's own code. Events
 * must arrive in document order, because current_, kind_ and the hour and text flags describe the
 * element being read.
 */
#include "workbook/ods/OdsDataStyles.h"

#include <algorithm>

namespace workbook::ods {

namespace {

constexpr int kMaxMapDepth = 4;

bool IsDataStyle(std::string_view name) {
  return name == "number:number-style" || name == "number:currency-style" ||
         name == "number:percentage-style" || name == "number:date-style" ||
         name == "number:time-style" || name == "number:boolean-style" ||
         name == "number:text-style";
}

// Turns a digit count into a run of c, capped at 30 characters. An empty count gives otherwise
// copies, and so does any non-digit: Repeat('0', "3", 1) is "000", and Repeat('0', "x", 1) is "0".
// A count of "0" gives an empty string.
std::string Repeat(char c, std::string_view count, std::size_t otherwise) {
  std::size_t n = otherwise;
  if (!count.empty()) {
    n = 0;
    for (char d : count) {
      if (d < '0' || d > '9') return std::string(otherwise, c);
      n = std::min<std::size_t>(n * 10 + static_cast<std::size_t>(d - '0'), 30);
    }
  }
  return std::string(n, c);
}

// A literal text of a format code: quoted, since most characters mean
// something there.
std::string Quoted(std::string_view text) {
  // Every character is first wrapped in its own quotes, and a quote character becomes \" instead.
  std::string out;
  for (char c : text) {
    if (c == '"') out += "\\\"";
    else out += std::string("\"") + c + "\"";
  }
  // Neighbouring quoted characters merge: "a""b" reads as a"b, so join them.
  std::string merged;
  // The backslash test keeps the quote of an escaped \" from being taken as one half of a pair.
  // With "ab", out is "a""b", and merging the inner pair gives "ab".
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '"' && i + 1 < out.size() && out[i + 1] == '"' && !merged.empty() &&
        merged.back() != '\\') {
      ++i;
      continue;
    }
    merged += out[i];
  }
  return merged;
}

bool IsLong(const xml::Attributes& a) { return a.Get("number:style") == "long"; }

// "value()>=0" as the condition of a format section: "[>=0]".
std::string Condition(std::string_view condition) {
  // The comparison is whatever follows "value()", with spaces removed. For example, "value() != 5"
  // becomes "[<>5]". A condition without "value()" gives an empty string.
  const std::size_t at = condition.find("value()");
  if (at == std::string_view::npos) return {};
  std::string rest(condition.substr(at + 7));
  rest.erase(std::remove(rest.begin(), rest.end(), ' '), rest.end());
  if (rest.rfind("!=", 0) == 0) rest = "<>" + rest.substr(2);
  if (rest.rfind("==", 0) == 0) rest = "=" + rest.substr(2);
  return "[" + rest + "]";
}

}  // namespace

// Meeting a data-style element starts the named style afresh, replacing any earlier style of the
// same name, and resets the per-style hour and elapsed flags. Elements outside a data style are
// ignored.
void DataStyles::Start(std::string_view name, const xml::Attributes& a) {
  if (IsDataStyle(name)) {
    current_ = a.Get("style:name");
    kind_ = name;
    hoursSeen_ = false;
    elapsed_ = a.Get("number:truncate-on-overflow") == "false";
    styles_[current_] = {};
    return;
  }
  if (current_.empty()) return;
  if (name == "style:map") {
    styles_[current_].maps.emplace_back(std::string(a.Get("style:condition")),
                                        std::string(a.Get("style:apply-style-name")));
    return;
  }
  Part(name, a);
}

// Appends to the current style's code the piece that each element stands for. Text elements only
// open literal_ here, and End appends it once the text has been gathered.
void DataStyles::Part(std::string_view name, const xml::Attributes& a) {
  std::string& code = styles_[current_].code;
  if (name == "number:text" || name == "number:currency-symbol") {
    inText_ = true;
    literal_.clear();
  } else if (name == "number:number" || name == "number:scientific-number") {
    const std::string_view minInteger = a.Get("number:min-integer-digits");
    // Integer digits default to one "0", and a count of "0" becomes "#". With grouping, the digits
    // are padded with "#" to four and a comma goes before the last three: "0" becomes "###0",
    // which becomes "#,##0".
    std::string integer = Repeat('0', minInteger, 1);
    if (integer.empty()) integer = "#";
    if (a.Get("number:grouping") == "true")
      integer = integer.size() >= 4 ? integer : std::string(4 - integer.size(), '#') + integer,
      integer.insert(integer.size() - 3, ",");
    code += integer;
    const std::string decimals = Repeat('0', a.Get("number:decimal-places"), 0);
    if (!decimals.empty()) code += "." + decimals;
    if (name == "number:scientific-number")
      code += "E+" + Repeat('0', a.Get("number:min-exponent-digits"), 2);
  } else if (name == "number:fraction") {
    code += "# " + Repeat('?', a.Get("number:min-numerator-digits"), 1) + "/" +
            Repeat('?', a.Get("number:min-denominator-digits"), 1);
  } else if (name == "number:year") {
    code += IsLong(a) ? "yyyy" : "yy";
  } else if (name == "number:month") {
    const bool textual = a.Get("number:textual") == "true";
    code += textual ? (IsLong(a) ? "mmmm" : "mmm") : (IsLong(a) ? "mm" : "m");
  } else if (name == "number:day") {
    code += IsLong(a) ? "dd" : "d";
  } else if (name == "number:day-of-week") {
    code += IsLong(a) ? "dddd" : "ddd";
  } else if (name == "number:hours") {
    const std::string h = IsLong(a) ? "hh" : "h";
    // Only the first hours element of an elapsed-time style gets brackets, so "[h]:mm" keeps the
    // later parts unbracketed.
    code += elapsed_ && !hoursSeen_ ? "[" + h + "]" : h;
    hoursSeen_ = true;
  } else if (name == "number:minutes") {
    code += IsLong(a) ? "mm" : "m";
  } else if (name == "number:seconds") {
    code += IsLong(a) ? "ss" : "s";
    const std::string decimals = Repeat('0', a.Get("number:decimal-places"), 0);
    if (!decimals.empty()) code += "." + decimals;
  } else if (name == "number:am-pm") {
    code += "AM/PM";
  } else if (name == "number:boolean") {
    // Three sections: positive and negative values show TRUE, and zero shows FALSE.
    code += "\"TRUE\";\"TRUE\";\"FALSE\"";
  } else if (name == "number:text-content") {
    code += "@";
  }
}

// Closing the data-style element clears current_, so Start drops the elements that follow until
// the next data style.
void DataStyles::End(std::string_view name) {
  if (current_.empty()) return;
  if (IsDataStyle(name)) {
    current_.clear();
    return;
  }
  if ((name == "number:text" || name == "number:currency-symbol") && inText_) {
    inText_ = false;
    // A percentage style's "%" is the format's own percent sign.
    const bool percent = kind_ == "number:percentage-style" && literal_ == "%";
    styles_[current_].code += percent ? literal_ : Quoted(literal_);
  }
}

void DataStyles::Text(std::string_view text) {
  // The literal is capped at about 1024 bytes. A single text event can still carry it past that
  // before the check stops further text.
  if (inText_ && literal_.size() < 1024) literal_.append(text);
}

std::string DataStyles::CodeOf(const std::string& name) const { return CodeOf(name, 0); }

// A style whose code is unknown or empty gives "General". Each mapped style becomes one section,
// with its condition in front and ";" after, and the style's own code comes last. For example, a
// map with "value()>=0" pointing at a style with code "0.00", on a style with code "-0.00", gives
// "0.00;-0.00". Mapped codes that already hold ";" are skipped. Nesting stops after four levels,
// and the loop stops once the code passes 4096 bytes.
std::string DataStyles::CodeOf(const std::string& name, int depth) const {
  const auto it = styles_.find(name);
  if (it == styles_.end() || it->second.code.empty()) return "General";
  std::string code;
  if (depth < kMaxMapDepth)
    for (const auto& [condition, style] : it->second.maps) {
      if (code.size() > 4096) break;
      const std::string section = CodeOf(style, depth + 1);
      if (section.find(';') != std::string::npos) continue;
      // Positive and negative sections are the format's own split.
      const std::string when = Condition(condition);
      code += (when == "[>=0]" ? "" : when) + section + ";";
    }
  return code + it->second.code;
}

}  // namespace workbook::ods
