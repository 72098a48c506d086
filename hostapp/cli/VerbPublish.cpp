// quorhost publish: test mode for a component system in the usual layout,
// with every folder spelled out for the command.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/Files.h"
#include "common/Text.h"
#include "hostapp/cli/ComponentSystem.h"
#include "hostapp/server/ExitStatus.h"
#include "hostapp/server/Host.h"
#include "hostapp/compile/KicadPublish.h"
#include "hostapp/server/Messages.h"
#include "hostapp/server/StopSignal.h"
#include "hostapp/cli/Verbs.h"

namespace qh {

namespace {

const TVerbOption cPublishOptions[] = {
    {"--component-system", "DIR", "the folder holding Schematic/, Footprint/, SIM Model/, PCB3D/"},
    {"--target", "DIR", "where the libraries and logs go (created when missing)"},
    {"--fpga", "", "read the workbooks as FPGA record sheets"},
    {"--footprint-names", "", "keep the PCB names instead of manufacturer package codes"},
    {"--kicad", "", "also write KiCad libraries beside each package and the KiCad\n"
                    "lib tables sym-lib-table and fp-lib-table at the target's top"},
};

}  // namespace

const TVerbHelp cPublishHelp = {
    "usage: quorhost publish RECORDS --component-system DIR --target DIR [--fpga] [--footprint-names]\n"
    "                        [--kicad]\n"
    "\n"
    "Publishes every workbook of RECORDS (a .xls, .xlsx or .ods workbook or a folder of\n"
    "them) against the component system DIR: each workbook without diagnostics becomes\n"
    "integrated libraries, one folder per manufacturer below the target; \"Error Log.txt\"\n"
    "names the refused ones, \"Success Log.txt\" the published ones. Ends with a summary on\n"
    "standard output.\n",
    cPublishOptions,
    "exit status: 0 every workbook published, 1 \"Error Log.txt\" was written, 2 wrong usage or\n"
    "a folder missing from the component system, 3 RECORDS missing, a target that cannot be\n"
    "made, or the command failed (a workbook cannot be read), 130 or 143 stopped by SIGINT or\n"
    "SIGTERM (at a package boundary, with the logs written).\n"
    "\n"
    "example:\n"
    "  quorhost publish \"cs/Component Record/\" --component-system cs/ --target published/\n"};

namespace {

namespace fs = std::filesystem;

struct TPublishOptions {
  TSourceOptions Sources;
  std::string Target;
  bool Kicad = false;
};

TPublishOptions ParsePublishArgs(const std::vector<std::string>& args) {
  const TVerbArgs given = ParseVerbArgs("publish", cPublishHelp, args);
  if (given.Operands().size() > 1) throw EUsage{"publish takes one RECORDS workbook or folder"};
  TPublishOptions options;
  if (!given.Operands().empty()) options.Sources.Records = given.Operands()[0];
  options.Sources.ComponentSystem = given.Value("--component-system");
  options.Target = given.Value("--target");
  options.Sources.Fpga = given.Has("--fpga");
  options.Sources.FootprintNames = given.Has("--footprint-names");
  options.Kicad = given.Has("--kicad");
  if (options.Sources.Records.empty()) throw EUsage{"publish needs RECORDS"};
  if (options.Sources.ComponentSystem.empty()) throw EUsage{"publish needs --component-system DIR"};
  if (options.Target.empty()) throw EUsage{"publish needs --target DIR"};
  for (const std::string* path : {&options.Sources.Records, &options.Sources.ComponentSystem, &options.Target})
    RejectSeparator(*path);
  return options;
}

// The target folder, made when missing; "" (the reason printed) when it
// cannot be.
std::string MakeTarget(const std::string& path) {
  const std::string target = FolderPath(path);
  std::error_code error;
  if (fs::exists(path, error) && !IsFolder(path)) {
    std::fprintf(stderr, "quorhost: the target %s is an existing file, not a folder\n", path.c_str());
    return {};
  }
  fs::create_directories(target, error);
  if (IsFolder(target)) return target;
  std::fprintf(stderr, "quorhost: cannot create the target folder %s\n", target.c_str());
  return {};
}

// A refused workbook and its findings as the error log gives them: the
// line that locates a diagnostic (or the diagnostic line itself) after its
// component's name, and every other line as it stands.
struct TRefusal {
  std::string Path;
  std::vector<std::string> Findings;
};

// What a run did, read from its two logs and the host's compiles.
struct TPublishSummary {
  std::vector<std::string> Published;  // workbook paths
  std::vector<TRefusal> Refused;
  std::size_t BrokenComponents = 0;
  std::size_t Packages = 0;
  std::size_t IntLibs = 0;
  std::size_t Components = 0;
  std::size_t Symbols = 0;
};

std::vector<std::string> LogLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

bool Indented(const std::string& line, std::size_t depth) {
  return line.size() > depth && line.compare(0, depth, std::string(depth, ' ')) == 0 && line[depth] != ' ';
}

// One workbook's lines after its "Errors Occurred processing" line, up to
// the empty line that ends them. A diagnostic line followed by its located
// line counts once, by the located one.
void ReadRefusedLines(const std::vector<std::string>& lines, std::size_t& i, TRefusal& refusal,
                      TPublishSummary& summary) {
  std::string component;
  for (; i < lines.size() && !lines[i].empty(); ++i) {
    const std::string& line = lines[i];
    const bool locatedNext = i + 1 < lines.size() && Indented(lines[i + 1], 4);
    if (Indented(line, 4) || Indented(line, 2)) {
      if (Indented(line, 4) || !locatedNext) refusal.Findings.push_back(component + ": " + quor::Trim(line));
    } else if (i + 1 < lines.size() && Indented(lines[i + 1], 2)) {
      component = line;
      ++summary.BrokenComponents;
    } else {
      refusal.Findings.push_back(line);
    }
  }
}

// The error log names each refused workbook, then each broken component
// followed by its indented diagnostic lines.
void ReadErrorLog(const std::string& path, TPublishSummary& summary) {
  static const std::string refused = "Errors Occurred processing ";
  const std::vector<std::string> lines = LogLines(path);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(refused, 0) != 0) continue;
    TRefusal refusal{lines[i].substr(refused.size()), {}};
    ++i;
    ReadRefusedLines(lines, i, refusal, summary);
    summary.Refused.push_back(std::move(refusal));
  }
}

TPublishSummary Summarize(const std::string& target) {
  TPublishSummary summary;
  // Its workbook lines are full paths; the closing line is not.
  for (const std::string& line : LogLines(target + "Success Log.txt"))
    if (!line.empty() && line[0] == '/') summary.Published.push_back(line);
  ReadErrorLog(target + "Error Log.txt", summary);
  for (const TCompileOutcome& compile : TheHost().Compiles()) {
    ++summary.Packages;
    if (!compile.Written) continue;
    ++summary.IntLibs;
    summary.Components += compile.Components + compile.Aliases;
    summary.Symbols += compile.Components;
  }
  return summary;
}

std::string Counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A component is a published row; rows that share one symbol copy are its
// aliases.
std::string ComponentCount(const TPublishSummary& s) {
  std::string count = Counted(s.Components, "component", "components");
  if (s.Symbols != s.Components) count += " (" + Counted(s.Symbols, "symbol", "symbols") + ")";
  return count;
}

std::string SummaryLine(const TPublishSummary& s, const std::string& target) {
  std::string line = "Published " + std::to_string(s.Published.size()) + " of " +
                     Counted(s.Published.size() + s.Refused.size(), "workbook", "workbooks");
  if (!s.Refused.empty()) {
    line += " (refused:";
    for (std::size_t i = 0; i < s.Refused.size(); ++i)
      line += (i ? ", " : " ") + quor::ExtractFileName(s.Refused[i].Path);
    line += ")";
  }
  return line + ": " + ComponentCount(s) + " in " + Counted(s.Packages, "package", "packages") + ", " +
         Counted(s.IntLibs, "integrated library", "integrated libraries") + "; " +
         Counted(s.BrokenComponents, "component", "components") + " with diagnostics; logs in " + target + "\n";
}

// The KiCad libraries of every package the run compiles, each once, written
// as the package is compiled, while its values are at hand.
class TKicadStep {
 public:
  TKicadStep(const std::string& target, const std::string& componentSystem) : publisher_(target, componentSystem) {
    TheHost().SetCompiledSink([this](const std::string& package, const TIntLibrary& library) {
      if (done_.insert(package).second) publisher_.AddPackage(package, library);
    });
  }
  ~TKicadStep() { TheHost().SetCompiledSink(nullptr); }
  TKicadStep(const TKicadStep&) = delete;
  TKicadStep& operator=(const TKicadStep&) = delete;

  const TKicadPublishSummary& Finish() {
    publisher_.Finish();
    return publisher_.Summary();
  }

 private:
  TKicadPublisher publisher_;
  std::set<std::string> done_;
};

std::string KicadLine(const TKicadPublishSummary& s, const std::string& target) {
  std::string line = "KiCad: " + Counted(s.Symbols, "symbol", "symbols") + " and " +
                     Counted(s.Footprints, "footprint", "footprints") + " in " +
                     Counted(s.Packages, "package", "packages") + "; tables " + target + "sym-lib-table and " +
                     target + "fp-lib-table";
  if (!s.Problems.empty())
    line += "; " + Counted(s.Problems.size(), "problem", "problems") + " in " + target + cKicadLogName;
  return line + "\n";
}

// A few findings of each refused workbook, so that the librarian need not
// open the log for a typing slip.
constexpr std::size_t cFindingsShown = 5;

void PrintRefusals(const TPublishSummary& summary, const std::string& errorLog) {
  for (const TRefusal& refusal : summary.Refused) {
    std::fprintf(stderr, "Refused %s:\n", TerminalSafe(quor::ExtractFileName(refusal.Path)).c_str());
    const std::size_t shown = std::min(refusal.Findings.size(), cFindingsShown);
    for (std::size_t i = 0; i < shown; ++i) std::fprintf(stderr, "  %s\n", TerminalSafe(refusal.Findings[i]).c_str());
    if (refusal.Findings.size() > shown)
      std::fprintf(stderr, "  %zu more in %s\n", refusal.Findings.size() - shown, errorLog.c_str());
  }
}

// What was published before the stop, and the status of the signal.
int Stopped(int signal, const std::string& target) {
  std::fprintf(stderr, "quorhost: stopped by signal %d; what was written is whole\n", signal);
  std::fputs(SummaryLine(Summarize(target), target).c_str(), stdout);
  return StopExitStatus(signal);
}

}  // namespace

int VerbPublish(const TGlobalOptions& options, const std::vector<std::string>& args) {
  const TPublishOptions publish = ParsePublishArgs(args);
  if (const std::string problem = RecordsProblem(publish.Sources.Records); !problem.empty()) {
    std::fprintf(stderr, "quorhost: %s\n", problem.c_str());
    return cExitFailure;
  }
  if (!CheckComponentSystem(FolderPath(publish.Sources.ComponentSystem))) return cExitUsage;
  const std::string target = MakeTarget(publish.Target);
  if (target.empty()) return cExitFailure;
  std::optional<TKicadStep> kicad;
  if (publish.Kicad) kicad.emplace(target, FolderPath(publish.Sources.ComponentSystem));
  // A signal stops the run between two packages; a second one ends it at once.
  CatchStopSignals();
  const int status = LaunchPluginCommand(
      options, "RunTestMode", SourceParameterText(publish.Sources) + "|TargetDirectory=" + target);
  if (const int signal = StopSignal()) return Stopped(signal, target);
  if (status != cExitOk) return status;
  std::error_code error;
  const bool errors = fs::exists(target + "Error Log.txt", error);
  std::printf("Output: %s\n", target.c_str());
  if (errors) std::printf("Errors: %sError Log.txt\n", target.c_str());
  if (fs::exists(target + "Success Log.txt", error)) std::printf("Published: %sSuccess Log.txt\n", target.c_str());
  const TPublishSummary summary = Summarize(target);
  PrintRefusals(summary, target + "Error Log.txt");
  std::fputs(SummaryLine(summary, target).c_str(), stdout);
  if (kicad) std::fputs(KicadLine(kicad->Finish(), target).c_str(), stdout);
  return errors ? cExitFindings : cExitOk;
}

}  // namespace qh
