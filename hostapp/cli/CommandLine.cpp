/*
 * Turns the quorhost command line into global options, one verb and that verb's arguments, then
 * runs the verb through the cVerbs table. Global options are recognised anywhere: the first other
 * non-dash argument is the verb, and every later argument that is not a global option goes to that
 * verb. QuorHostMain wraps Dispatch, turning EUsage into the usage status together with the verb's
 * short usage (or the general usage), and any other std::exception into the failure status. The
 * message panel receives the quiet and verbose settings only when a verb actually runs, not for
 * help. LaunchPluginCommand loads the plug-in and launches one named command for run and for other
 * verbs.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "common/Text.h"
#include "hostapp/server/ExitStatus.h"
#include "hostapp/server/Host.h"
#include "hostapp/server/PluginCommands.h"
#include "hostapp/server/PluginLoader.h"
#include "hostapp/cli/Verbs.h"

namespace qh {

// Printed for --help with no verb, and after a usage error raised before any verb was known.
const char* UsageText() {
  return "usage:\n"
         "  quorhost run [COMMAND [PARAMETER-TEXT]]\n"
         "  quorhost publish RECORDS --component-system DIR --target DIR [--fpga] [--footprint-names]\n"
         "  quorhost check RECORDS --component-system DIR [--fpga] [--footprint-names] [--json]\n"
         "  quorhost records WORKBOOK [--fpga] [--footprint-names] [--components]\n"
         "  quorhost show FILE [--details]\n"
         "  quorhost render FILE [NAME] -o OUT [--size WxH | --px-per-mm N]\n"
         "  quorhost gui [FILE...]\n"
         "  quorhost import-kicad [SOURCE...] --component-system DIR [--installed]\n"
         "  quorhost VERB --help | --help | --version\n"
         "global options (before or after the verb): -q, --quiet  -v, --verbose  --plugin PATH\n"
         "exit status: 0 done, 1 findings (publish: error log written; check: diagnostics),\n"
         "2 wrong usage, 3 failure (a missing or unreadable input, a failed command)\n";
}

// The first text is the intro. VerbUsage keeps it up to its first blank line as the short usage
// shown after a run usage error.
const TVerbHelp cRunHelp = {
    "usage: quorhost run [COMMAND [PARAMETER-TEXT]]\n"
    "\n"
    "Launches a command of the plug-in by name, as the design environment would, with\n"
    "its parameter text (\"Name=Value|Name=Value\"). Without a COMMAND, lists the plug-in's\n"
    "commands; \"quorhost run COMMAND --help\" shows the keys of a command's parameter text.\n",
    {},
    "exit status: 0 the command succeeded (or the list was shown), 2 wrong usage, 3 the\n"
    "command failed (its message on standard error) or the plug-in cannot be loaded.\n"
    "\n"
    "example:\n"
    "  quorhost run RunTestMode \"FileName=/cs/Component Record/|SchLibSourcePath=/cs/Schematic/|...\"\n"};

int LaunchPluginCommand(const TGlobalOptions& options, const std::string& command,
                        const std::string& parameters) {
  TPluginLoader loader;
  // Load reports failure as a non-empty message; an empty string means the plug-in loaded.
  if (const std::string error = loader.Load(options.PluginPath); !error.empty()) {
    std::fprintf(stderr, "quorhost: %s\n", error.c_str());
    return cExitFailure;
  }
  const host::HResult status = loader.Launch(command, parameters);
  // The progress line is finished after Launch on both outcomes, before the error line or the
  // caller's own output.
  TheHost().Workspace().Messages().FinishProgressLine();
  if (host::Succeeded(status)) return cExitOk;
  const std::string& why = TheHost().ErrorDescription();
  // When the host recorded no description, a generic text stands in.
  std::fprintf(stderr, "Error: %s\n", why.empty() ? "the command failed" : why.c_str());
  return cExitFailure;
}

int VerbRun(const TGlobalOptions& options, const std::vector<std::string>& all) {
  // Zero operands lists the commands, one launches it with an empty parameter text, and more than
  // two is a usage error.
  const TVerbArgs given = ParseVerbArgs("run", cRunHelp, all);
  const std::vector<std::string>& args = given.Operands();
  if (args.empty()) {
    std::fputs(PluginCommandList().c_str(), stdout);
    return cExitOk;
  }
  if (args.size() > 2) throw EUsage{"run takes a COMMAND and one PARAMETER-TEXT"};
  return LaunchPluginCommand(options, args[0], args.size() > 1 ? args[1] : std::string());
}

namespace {

struct TVerb {
  const char* Name;
  const TVerbHelp* Help;
  int (*Run)(const TGlobalOptions&, const std::vector<std::string>&);
};

// The order matters only for suggestions: UnknownVerb compares with a strict "<", so among equally
// close verbs the first listed wins.
const TVerb cVerbs[] = {
    {"run", &cRunHelp, VerbRun},          {"publish", &cPublishHelp, VerbPublish},
    {"check", &cCheckHelp, VerbCheck},    {"records", &cRecordsHelp, VerbRecords},
    {"show", &cShowHelp, VerbShow},       {"render", &cRenderHelp, VerbRender},
    {"gui", &cGuiHelp, VerbGui},          {"import-kicad", &cImportKicadHelp, VerbImportKicad}};

std::string UnknownVerb(const std::string& verb) {
  const TVerb* closest = nullptr;
  // Only names within an edit distance of 2 are suggested. For example, "publsh" is 1 away from
  // "publish" and gets a suggestion, while "xyz" gets none.
  std::size_t best = 3;  // at most two slips
  for (const TVerb& v : cVerbs) {
    const std::size_t distance = quor::EditDistance(verb, v.Name);
    if (distance < best) {
      best = distance;
      closest = &v;
    }
  }
  std::string reason = "unknown verb " + verb;
  if (closest) reason += "; did you mean " + std::string(closest->Name) + "?";
  return reason;
}

// "run COMMAND --help" explains the command's parameter text.
std::string VerbHelpText(const TVerb& verb, const std::vector<std::string>& args) {
  // Any verb other than run, or run without a command, gets its fixed help. "run COMMAND --help"
  // asks the plug-in instead, and an unknown command throws EUsage naming run.
  if (std::string_view(verb.Name) != "run" || args.empty()) return HelpText(*verb.Help);
  if (std::string help = PluginCommandHelp(args[0]); !help.empty()) return help;
  const std::string closest = ClosestPluginCommand(args[0]);
  throw EUsage{"unknown command " + args[0] + (closest.empty() ? std::string() : "; did you mean " + closest + "?"),
               verb.Name};
}

// The verb's usage lines: its help up to the first empty line.
std::string VerbUsage(const std::string& name) {
  for (const TVerb& v : cVerbs) {
    if (name != v.Name) continue;
    const std::string_view intro = v.Help->Intro;
    // The substring ends with the first newline of the first "\n\n" pair, so the short text keeps
    // its last usage line.
    return std::string(intro.substr(0, intro.find("\n\n") + 1)) + "(quorhost " + name + " --help for more)\n";
  }
  // A name not in the table falls back to the general usage.
  return UsageText();
}

const TVerb& FindVerb(const std::string& verb) {
  for (const TVerb& v : cVerbs)
    if (verb == v.Name) return v;
  throw EUsage{UnknownVerb(verb)};
}

struct TCommandLine {
  TGlobalOptions Options;
  std::string Verb;
  std::vector<std::string> Args;
  bool Help = false;
  bool Version = false;
};

// Takes a global option at args[i] (and its value); false for any other argument.
bool TakeGlobalOption(const std::vector<std::string>& args, std::size_t& i, TCommandLine& line) {
  // The index i is passed by reference so that --plugin can step past its PATH. --version only
  // counts before a verb; after one, it is passed on to the verb.
  const std::string& arg = args[i];
  if (arg == "--quiet" || arg == "-q") {
    line.Options.Quiet = true;
  } else if (arg == "--verbose" || arg == "-v") {
    line.Options.Verbose = true;
  } else if (arg == "--plugin") {
    if (++i >= args.size()) throw EUsage{"--plugin needs a PATH"};
    line.Options.PluginPath = args[i];
  } else if (arg == "--help" || arg == "-h") {
    line.Help = true;
  } else if (arg == "--version" && line.Verb.empty()) {
    line.Version = true;
  } else {
    return false;
  }
  return true;
}

TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  TCommandLine line;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (TakeGlobalOption(args, i, line)) continue;
    // Once a verb is known, even dash arguments go to the verb, which decides whether they are
    // valid.
    if (!line.Verb.empty()) {
      line.Args.push_back(args[i]);
    } else if (!args[i].empty() && args[i][0] == '-') {
      throw EUsage{"unknown option " + args[i]};
    } else {
      line.Verb = args[i];
    }
  }
  // This check also runs when --help or --version was given, so asking for both flags is always a
  // usage error.
  if (line.Options.Quiet && line.Options.Verbose) throw EUsage{"--quiet and --verbose exclude each other"};
  return line;
}

int Dispatch(int argc, char** argv) {
  // argv[0], the program name, is skipped.
  const TCommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  // Version wins over everything, including --help and a verb given before it.
  if (line.Version) {
    std::printf("quorhost %s\n", QUOR_VERSION);
    return cExitOk;
  }
  if (line.Verb.empty()) {
    if (!line.Help) throw EUsage{"missing verb"};
    std::fputs(UsageText(), stdout);
    return cExitOk;
  }
  // FindVerb sits outside the try, so an unknown verb's EUsage carries no verb and prints the
  // general usage.
  const TVerb& verb = FindVerb(line.Verb);
  try {
    if (line.Help) {
      std::fputs(VerbHelpText(verb, line.Args).c_str(), stdout);
      return cExitOk;
    }
    TheHost().Workspace().Messages().SetQuiet(line.Options.Quiet);
    TheHost().Workspace().Messages().SetVerbose(line.Options.Verbose);
    return verb.Run(line.Options, line.Args);
  } catch (EUsage& usage) {
    usage.Verb = verb.Name;
    throw;
  }
}

}  // namespace

int QuorHostMain(int argc, char** argv) {
  try {
    return Dispatch(argc, argv);
  } catch (const EUsage& usage) {
    // A usage error gets the reason and then usage text on standard error, returning cExitUsage.
    // Any other exception prints only its message.
    const std::string text = usage.Verb.empty() ? UsageText() : VerbUsage(usage.Verb);
    std::fprintf(stderr, "quorhost: %s\n%s", usage.Reason.c_str(), text.c_str());
    return cExitUsage;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorhost: %s\n", e.what());
    return cExitFailure;
  }
}

}  // namespace qh
