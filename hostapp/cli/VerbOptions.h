#pragma once
// The options of a verb, declared once: the parser and the help text both
// read the same table, so every verb refuses an unknown or repeated option
// the same way and its help lists exactly what it takes.
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qh {

struct TVerbOption {
  std::string_view Name;   // "--target"
  std::string_view Value;  // what follows it ("DIR"); empty for a flag
  std::string_view Help;   // its help; "\n" starts a line under the first
  std::string_view Short = {};  // "-o", or empty
};

// A verb's help: usage and description, the options table, then the exit
// statuses and an example. -h, --help closes every options list.
struct TVerbHelp {
  std::string_view Intro;
  std::span<const TVerbOption> Options;
  std::string_view Outro;
};

std::string HelpText(const TVerbHelp& help);

// The arguments of one verb: its operands in order and the options given
// (a flag's value is empty).
class TVerbArgs {
 public:
  bool Has(std::string_view name) const { return given_.count(name) != 0; }
  // The option's value, or fallback when it was not given.
  std::string Value(std::string_view name, std::string fallback = {}) const;
  const std::vector<std::string>& Operands() const { return operands_; }

 private:
  friend TVerbArgs ParseVerbArgs(std::string_view verb, const TVerbHelp& help,
                                 const std::vector<std::string>& args);
  std::vector<std::string> operands_;
  std::map<std::string, std::string, std::less<>> given_;
};

// Splits args by the verb's options table; raises EUsage for an unknown
// option ("unknown option X for VERB"), one given twice ("X is given
// twice") or one whose value is missing ("X needs DIR").
TVerbArgs ParseVerbArgs(std::string_view verb, const TVerbHelp& help, const std::vector<std::string>& args);

}  // namespace qh
