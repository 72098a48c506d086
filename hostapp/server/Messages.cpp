/*
 * Keeps the panel's messages in order and, when echo is on, prints each one to standard error as
 * it is added. An observer, when set, is told of each addition and of each clearing. Print filters
 * by importance and by the quiet and verbose flags. Progress lines redraw one terminal line in
 * place, leaving progressLineOpen_ set until FinishProgressLine ends that line with a newline
 * before any other output. ProgressFraction and ProgressBar turn an "N of M" text into a bar, and
 * TerminalSafe escapes control characters in printed text.
 */
#include "hostapp/server/Messages.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <regex>

#include "common/Text.h"

namespace qh {

host::HResult TMessagesPanel::AddMessage(const std::string& messageClass, const std::string& text,
                                         const std::string& source, const std::string&,
                                         const std::string&, const std::string&, int, bool progress,
                                         const std::string&, const std::string&) {
  // Only class, text, source and the progress flag are kept; the document, callback, image index
  // and details arguments are dropped.
  messages_.push_back({messageClass, text, source, progress});
  // Printing and the observer both use the stored element, so each sees exactly what GetMessage
  // will later return.
  if (echo_) Print(messages_.back());
  if (observer_.Added) observer_.Added(messages_.back());
  return host::S_Ok;
}

host::HResult TMessagesPanel::ClearMessages() {
  messages_.clear();
  if (observer_.Cleared) observer_.Cleared();
  return host::S_Ok;
}

host::HResult TMessagesPanel::GetMessageCount(int& count) {
  count = static_cast<int>(messages_.size());
  return host::S_Ok;
}

host::HResult TMessagesPanel::GetMessage(int index, std::string& messageClass, std::string& source,
                                         std::string& text) {
  // Negative and too-large indexes fail alike, and the output strings are left untouched.
  if (index < 0 || static_cast<std::size_t>(index) >= messages_.size()) return host::E_Fail;
  const TMessage& m = messages_[static_cast<std::size_t>(index)];
  messageClass = m.Class;
  source = m.Source;
  text = m.Text;
  return host::S_Ok;
}

void TMessagesPanel::FinishProgressLine() {
  if (!progressLineOpen_) return;
  std::fputs("\n", stderr);
  progressLineOpen_ = false;
}

void TMessagesPanel::Print(const TMessage& m) {
  // Compared ignoring letter case, so "error" and "WARNING" both count as important.
  const bool important = quor::SameText(m.Class, "Warning") || quor::SameText(m.Class, "Error");
  if (quiet_ && !important) return;
  // A progress line never gets a line of its own unless verbose is set; off a terminal it is
  // dropped entirely, so a redirected log holds no carriage-return redraws.
  if (m.Progress && !verbose_) {
    if (isatty(fileno(stderr))) RedrawProgressLine(m);
    return;
  }
  // Notes (registering, freeing, stage times) run to many lines a workbook.
  if (!important && !verbose_) return;
  // Ends an open progress line first; otherwise this message would be appended after the bar.
  FinishProgressLine();
  // Messages of the host's own (a compile's) name their object.
  if (!m.Source.empty() && m.Source != "QuorLibMaker")
    std::fprintf(stderr, "%s: %s: %s\n", TerminalSafe(m.Class).c_str(), TerminalSafe(m.Source).c_str(),
                 TerminalSafe(m.Text).c_str());
  else
    std::fprintf(stderr, "%s: %s\n", TerminalSafe(m.Class).c_str(), TerminalSafe(m.Text).c_str());
}

std::string TerminalSafe(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Keeps newline, tab and every byte from 0x20 up except DEL, so UTF-8 multibyte bytes (0x80
    // and up) pass unchanged. For example, ESC (0x1b) becomes the four characters \x1b.
    if (c == '\n' || c == '\t' || (byte >= 0x20 && byte != 0x7F)) {
      out += c;
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += quor::Format("\\x%02x", byte);
    }
  }
  return out;
}

void TMessagesPanel::RedrawProgressLine(const TMessage& m) {
  const std::string bar = ProgressBar(m.Text);
  // "\r" returns to column 0 and ESC[K erases to the end of the line, so each call overwrites the
  // last status. No newline is written, which is why progressLineOpen_ is set.
  std::fprintf(stderr, "\r\033[K%s%s%s: %s", bar.c_str(), bar.empty() ? "" : " ", m.Class.c_str(),
               TerminalSafe(m.Text).c_str());
  std::fflush(stderr);
  progressLineOpen_ = true;
}

std::optional<double> ProgressFraction(const std::string& text) {
  // Static, so the pattern is compiled once. regex_search takes the first "N of M" anywhere in the
  // text: "Processing Source File 3 of 12 (x)" gives 3 and 12.
  static const std::regex countPattern(R"((\d+) of (\d+))");
  std::smatch match;
  if (!std::regex_search(text, match, countPattern)) return std::nullopt;
  const double done = std::strtod(match[1].str().c_str(), nullptr);
  const double total = std::strtod(match[2].str().c_str(), nullptr);
  // A total of 0 gives no fraction instead of dividing by zero, and min caps a text like "5 of 4"
  // at 1.
  if (total <= 0) return std::nullopt;
  return std::min(1.0, done / total);
}

std::string ProgressBar(const std::string& text, int width) {
  const std::optional<double> fraction = ProgressFraction(text);
  if (!fraction) return {};
  // Rounds to the nearest cell. For 3 of 12 at width 20: 0.25*20+0.5 = 5.5, which truncates to 5
  // '#' and 15 spaces.
  const int filled = static_cast<int>(*fraction * width + 0.5);
  return "[" + std::string(static_cast<std::size_t>(filled), '#') +
         std::string(static_cast<std::size_t>(width - filled), ' ') + "]";
}

}  // namespace qh
