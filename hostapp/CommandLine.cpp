/*
 * Parses quorhost's command line: leading options up to the first word that does not start with
 * '-', then a verb looked up in a fixed table whose handler receives the remaining words. Usage
 * errors thrown as EUsage print their reason followed by the usage text and give exit code 2.
 * Other exceptions and failed plug-in commands give exit code 3. The run verb loads a plug-in,
 * launches one of its commands and, on failure, prints the host's error description.
 */
#include <cstdio>
#include <cstring>

#include "hostapp/Host.h"
#include "hostapp/PluginLoader.h"
#include "hostapp/Verbs.h"

namespace qh {

const char* UsageText() {
  return "usage:\n"
         "  quorhost [--quiet] [--plugin PATH] run COMMAND [PARAMETER-TEXT]\n"
         "  quorhost publish RECORDS --component-system DIR --target DIR [--fpga] [--footprint-names]\n"
         "  quorhost records WORKBOOK [--fpga] [--package-codes] [--components]\n"
         "  quorhost show FILE\n"
         "  quorhost render FILE [NAME] -o OUT [--size WxH]\n"
         "  quorhost gui [FILE...]\n"
         "  quorhost --help | --version\n";
}

int LaunchPluginCommand(const TGlobalOptions& options, const std::string& command,
                        const std::string& parameters) {
  TPluginLoader loader;
  // A load error is printed as it stands, and the launch is not attempted.
  if (const std::string error = loader.Load(options.PluginPath); !error.empty()) {
    std::fprintf(stderr, "quorhost: %s\n", error.c_str());
    return 3;
  }
  const host::HResult status = loader.Launch(command, parameters);
  // Called whether or not the launch succeeded, and before any error text is printed.
  TheHost().Workspace().Messages().FinishProgressLine();
  if (host::Succeeded(status)) return 0;
  const std::string& why = TheHost().ErrorDescription();
  // An empty error description falls back to a generic text.
  std::fprintf(stderr, "Error: %s\n", why.empty() ? "the command failed" : why.c_str());
  return 3;
}

int VerbRun(const TGlobalOptions& options, const std::vector<std::string>& args) {
  if (args.empty()) throw EUsage{"run needs a COMMAND"};
  if (args.size() > 2) throw EUsage{"run takes a COMMAND and one PARAMETER-TEXT"};
  // For example, "run Cmd A=1" gives command "Cmd" and parameter text "A=1"; without a second word
  // the parameter text is "".
  return LaunchPluginCommand(options, args[0], args.size() > 1 ? args[1] : std::string());
}

namespace {

struct TVerb {
  const char* Name;
  int (*Run)(const TGlobalOptions&, const std::vector<std::string>&);
};

constexpr TVerb cVerbs[] = {
    {"run", VerbRun}, {"publish", VerbPublish}, {"records", VerbRecords}, {"show", VerbShow},
    {"render", VerbRender}, {"gui", VerbGui}};

int Dispatch(int argc, char** argv) {
  TGlobalOptions options;
  int i = 1;
  // Option parsing stops at the first word that does not start with '-', so options written after
  // the verb reach the verb's handler untouched. --help and --version return at once, even when
  // later words would be rejected.
  for (; i < argc && argv[i][0] == '-'; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(UsageText(), stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("quorhost %s\n", QUOR_VERSION);
      return 0;
    }
    if (arg == "--quiet") {
      options.Quiet = true;
    } else if (arg == "--plugin") {
      // The word after --plugin is taken as the path whatever it starts with, even if it looks
      // like an option.
      if (++i >= argc) throw EUsage{"--plugin needs a PATH"};
      options.PluginPath = argv[i];
    } else {
      throw EUsage{"unknown option " + arg};
    }
  }
  if (i >= argc) throw EUsage{"missing verb"};
  const std::string verb = argv[i];
  const std::vector<std::string> args(argv + i + 1, argv + argc);
  // Quiet is applied to the message panel once, before any verb runs, so verb handlers need not
  // pass it on.
  TheHost().Workspace().Messages().SetQuiet(options.Quiet);
  for (const TVerb& v : cVerbs)
    if (verb == v.Name) return v.Run(options, args);
  throw EUsage{"unknown verb " + verb};
}

}  // namespace

int QuorHostMain(int argc, char** argv) {
  try {
    return Dispatch(argc, argv);
  } catch (const EUsage& usage) {
    std::fprintf(stderr, "quorhost: %s\n%s", usage.Reason.c_str(), UsageText());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorhost: %s\n", e.what());
    return 3;
  }
}

}  // namespace qh
