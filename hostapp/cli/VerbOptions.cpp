/*
 * Serves one verb's options table twice: HelpText lays it out as aligned help, adding -h, --help
 * at the end, and ParseVerbArgs splits the command line by it into operands and given options.
 * Both go through the same TVerbOption entries, so what the help lists is what the parser accepts.
 */
#include "hostapp/cli/VerbOptions.h"

#include <algorithm>

#include "hostapp/cli/Verbs.h"

namespace qh {

namespace {

const TVerbOption cHelpOption = {"--help", "", "this text", "-h"};

std::string Label(const TVerbOption& option) {
  std::string label = option.Short.empty() ? std::string() : std::string(option.Short) + ", ";
  label += option.Name;
  if (!option.Value.empty()) label += " " + std::string(option.Value);
  return label;
}

// One option's lines, its help starting at column and going on below it.
std::string OptionLines(const TVerbOption& option, std::size_t column) {
  const std::string label = "  " + Label(option);
  // Pads the label out to column; HelpText picks column from the widest label, so at least three
  // spaces always remain before the help.
  std::string lines = label + std::string(column - label.size(), ' ');
  // Each newline in the help is followed by column spaces, so its later lines line up under the
  // first.
  for (const char c : option.Help) lines += c == '\n' ? "\n" + std::string(column, ' ') : std::string(1, c);
  return lines + "\n";
}

const TVerbOption* FindOption(std::span<const TVerbOption> options, std::string_view arg) {
  for (const TVerbOption& option : options)
    if (arg == option.Name || (!option.Short.empty() && arg == option.Short)) return &option;
  return nullptr;
}

// A lone "-" counts as an operand, not an option.
bool LooksLikeOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

}  // namespace

std::string HelpText(const TVerbHelp& help) {
  std::size_t width = Label(cHelpOption).size();
  for (const TVerbOption& option : help.Options) width = std::max(width, Label(option).size());
  // E.g. when the widest label is "-h, --help" (10 characters), help starts at column 2 + 10 + 3 =
  // 15.
  const std::size_t column = 2 + width + 3;
  std::string text(help.Intro);
  text += "\noptions:\n";
  for (const TVerbOption& option : help.Options) text += OptionLines(option, column);
  text += OptionLines(cHelpOption, column);
  if (!help.Outro.empty()) text += "\n" + std::string(help.Outro);
  return text;
}

std::string TVerbArgs::Value(std::string_view name, std::string fallback) const {
  const auto it = given_.find(name);
  return it == given_.end() ? fallback : it->second;
}

TVerbArgs ParseVerbArgs(std::string_view verb, const TVerbHelp& help, const std::vector<std::string>& args) {
  TVerbArgs parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!LooksLikeOption(arg)) {
      parsed.operands_.push_back(arg);
      continue;
    }
    const TVerbOption* option = FindOption(help.Options, arg);
    if (!option) throw EUsage{"unknown option " + arg + " for " + std::string(verb)};
    const std::string name(option->Name);
    // Both the long and the short form map to Name, so "-o a --output b" counts as given twice.
    if (parsed.Has(name)) throw EUsage{arg + " is given twice"};
    if (!option->Value.empty() && i + 1 >= args.size()) throw EUsage{arg + " needs a " + std::string(option->Value)};
    // A value option takes the next argument even when that starts with a dash; a flag stores an
    // empty value.
    parsed.given_[name] = option->Value.empty() ? std::string() : args[++i];
  }
  return parsed;
}

}  // namespace qh
