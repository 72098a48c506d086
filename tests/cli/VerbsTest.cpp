// The built quorhost: help and exit statuses of every verb, and check run
// on copies of the example component system.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "hostapp/formats/Json.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

using quortest::RunQuorhost;
using TRun = quortest::TQuorhostRun;

// Single quotes keep a path with spaces, such as "Component Record/", as one word in the command
// strings built below.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Tests that rename or add files work on a fresh copy, so the example in the source tree stays
// unchanged. Callers append names straight onto the returned folder.
std::string CopyOfExample() {
  const std::string copy = quortest::MakeTempFolder("cs");
  fs::copy(quortest::SourceDir() + "/examples/component-system", copy, fs::copy_options::recursive);
  return copy;
}

TEST(Verbs, EveryVerbHasHelpWithExitStatusesAndAnExample) {
  // Each verb's help is asked for three ways: the flag after the verb, the short flag, and --help
  // before the verb.
  for (const char* verb : {"run", "publish", "check", "records", "show", "render", "gui", "import-kicad"}) {
    const std::string name = verb;
    for (const std::string& form : {name + " --help", name + " -h", "--help " + name}) {
      const TRun run = RunQuorhost(form);
      EXPECT_EQ(run.Status, 0) << form << "\n" << run.Err;
      // rfind with position 0 tests that standard output starts with the usage line for that verb.
      EXPECT_EQ(run.Out.rfind("usage: quorhost " + std::string(verb), 0), 0u) << form << "\n" << run.Out;
      EXPECT_NE(run.Out.find("exit status"), std::string::npos) << form;
      EXPECT_NE(run.Out.find("example"), std::string::npos) << form;
    }
  }
}

TEST(Verbs, WrongUsageMissingInputsAndSuggestions) {
  const std::string system = CopyOfExample();
  const std::string records = Quoted(system + "Component Record/");
  struct Case {
    std::string Args;
    int Status;
    const char* ErrContains;
  };
  // Mistakes in the command line give status 2, and inputs that are missing or unreadable give 3.
  // A missing Schematic folder under --component-system counts as usage. Misspelt verbs get a
  // suggestion, while "frobnicate" is expected to be followed directly by a newline, that is, with
  // no suggestion.
  const Case cases[] = {
      {"chek", 2, "unknown verb chek; did you mean check?"},
      {"publsh", 2, "did you mean publish?"},
      {"frobnicate", 2, "unknown verb frobnicate\n"},
      {"check", 2, "check needs RECORDS"},
      {"check " + records, 2, "check needs --component-system DIR"},
      {"check " + records + " --component-system /nowhere", 2, "has no folder /nowhere/Schematic/"},
      {"check /nowhere.xls --component-system " + Quoted(system), 3, "no workbook or folder /nowhere.xls"},
      {"check " + records + " --component-system " + Quoted(system) + " --bogus", 2, "unknown option --bogus"},
      {"publish /nowhere.xls --component-system " + Quoted(system) + " --target /tmp/x", 3, "no workbook"},
      {"records /nowhere.xls", 3, "/nowhere.xls"},
      {"show /nowhere.SchLib", 3, "cannot be read"},
      {"show " + Quoted(system + "Schematic/"), 2, "show reads"},
      {"--quiet --verbose check", 2, "exclude each other"},
  };
  for (const Case& c : cases) {
    const TRun run = RunQuorhost(c.Args);
    EXPECT_EQ(run.Status, c.Status) << c.Args << "\n" << run.Err;
    // Only a fragment of standard error is checked, so the message around it may change.
    EXPECT_NE(run.Err.find(c.ErrContains), std::string::npos) << c.Args << "\n" << run.Err;
  }
}

// Wrong usage of a verb answers with that verb's usage, not every verb's.
TEST(Verbs, WrongUsageShowsTheVerbsOwnUsage) {
  // Each string starts with its verb. "show" and "render" contain no space, so find gives npos and
  // substr keeps the whole string; "run A B C" gives "run".
  for (const std::string args : {"check /nowhere.xls", "publish /nowhere.xls --component-system /x", "show",
                                 "render", "run A B C"}) {
    const TRun run = RunQuorhost(args);
    EXPECT_EQ(run.Status, 2) << args;
    const std::string verb = args.substr(0, args.find(' '));
    // The leading newline means the usage follows some other line on standard error, such as the
    // message about what was wrong.
    EXPECT_NE(run.Err.find("\nusage: quorhost " + verb + " "), std::string::npos) << args << "\n" << run.Err;
    EXPECT_NE(run.Err.find("(quorhost " + verb + " --help for more)"), std::string::npos) << run.Err;
    // The gui line appears only in the general usage, so its absence shows that just the verb's
    // own usage was printed.
    EXPECT_EQ(run.Err.find("quorhost gui [FILE...]"), std::string::npos) << args << "\n" << run.Err;
  }
  // Before a verb is known, the general usage.
  EXPECT_NE(RunQuorhost("--bogus").Err.find("quorhost gui [FILE...]"), std::string::npos);
}

TEST(Verbs, RunListsAndExplainsThePluginsCommands) {
  const TRun list = RunQuorhost("run");
  EXPECT_EQ(list.Status, 0) << list.Err;
  // With no command, "run" lists the commands, each on its own line after two spaces and followed
  // by a space.
  for (const char* command : {"RunQuorLibMaker", "RunBatchMode", "RunTestMode", "RunCheckReport", "RunRecordsReport"})
    EXPECT_NE(list.Out.find(std::string("\n  ") + command + " "), std::string::npos) << command << "\n" << list.Out;

  const TRun test = RunQuorhost("run RunTestMode --help");
  EXPECT_EQ(test.Status, 0) << test.Err;
  EXPECT_EQ(test.Out.rfind("usage: quorhost run RunTestMode ", 0), 0u) << test.Out;
  // Each parameter key of RunTestMode must start a line indented by two spaces.
  for (const char* key : {"FileName=", "TargetDirectory=", "IsFPGARecord=", "UseMfrPkgCodes=", "SchLibSourcePath=",
                          "PcbLibSourcePath=", "SimSourcePath=", "Pcb3dSourcePath="})
    EXPECT_NE(test.Out.find(std::string("\n  ") + key), std::string::npos) << key << "\n" << test.Out;
  // --help placed before "run" and -h placed after the command reach the same per-command help.
  EXPECT_NE(RunQuorhost("--help run RunRecordsReport").Out.find("WithComponents="), std::string::npos);
  EXPECT_NE(RunQuorhost("run RunBatchMode -h").Out.find("no parameter text"), std::string::npos);

  // A misspelt command name with --help is a usage error (status 2) that suggests the closest
  // command.
  const TRun slip = RunQuorhost("run RunTestMod --help");
  EXPECT_EQ(slip.Status, 2);
  EXPECT_NE(slip.Err.find("unknown command RunTestMod; did you mean RunTestMode?"), std::string::npos) << slip.Err;
}

TEST(Verbs, PublishNamesATargetThatIsAFile) {
  const std::string system = CopyOfExample();
  const std::string file = quortest::MakeTempFolder("target") + "published";
  quortest::WriteFile(file, "");
  const TRun run = RunQuorhost("publish " + Quoted(system + "Component Record/") + " --component-system " +
                               Quoted(system) + " --target " + Quoted(file));
  // A target that already exists as a file is refused with status 3, the status for bad inputs.
  EXPECT_EQ(run.Status, 3);
  EXPECT_NE(run.Err.find("is an existing file"), std::string::npos) << run.Err;
}

TEST(Check, ExampleLinesJsonAndExitStatuses) {
  const std::string system = CopyOfExample();
  const std::string args = Quoted(system + "Component Record/") + " --component-system " + Quoted(system);
  // Global options are taken after the verb as well.
  const TRun text = RunQuorhost("check " + args + " --quiet");
  // Status 1 means the check ran and found errors.
  EXPECT_EQ(text.Status, 1) << text.Err;
  // --quiet keeps notes off standard error. Findings of note severity still appear in the stdout
  // list, as checked further down.
  EXPECT_EQ(text.Err.find("Note:"), std::string::npos) << text.Err;
  EXPECT_NE(text.Out.find("Obsolete Parts Component Record.xls:5: AL5: BZX84-C3V3: Error: The symbol ZENER was not "
                          "found in the SCH libraries [Schematic Symbol]\n"),
            std::string::npos)
      << text.Out;
  // Naming the sub-folder would only trade the warning for "found in a
  // different library": the library has to move.
  EXPECT_NE(text.Out.find("Obsolete Parts Component Record.xls:6: AM6: LM1117MPX-3.3: Warning: Symbol library "
                          "Linear Regulators.SchLib does not exist or was found in a subdirectory [Schematic "
                          "Library]; fix: move Power/Linear Regulators.SchLib into the schematic folder, or copy "
                          "the symbol LM1117 into a library there and name that library here\n"),
            std::string::npos)
      << text.Out;
  // The summary counts 3 workbooks, 26 rows, 2 components with diagnostics, and 2 errors against 1
  // warning.
  EXPECT_NE(text.Out.find("\nChecked 3 workbooks, 26 rows read: 2 components with diagnostics; 2 errors, 1 warning\n"),
            std::string::npos)
      << text.Out;

  // Here -q comes before the verb, while the text run above put --quiet after the arguments.
  const TRun json = RunQuorhost("-q check " + args + " --json");
  EXPECT_EQ(json.Status, 1);
  const qh::TJson report = qh::TJson::parse(json.Out);
  ASSERT_EQ(report["workbooks"].size(), 3u);
  // The third workbook's first finding is the row 5 symbol error seen in the text output, with its
  // cell AL5 and its column "Schematic Symbol".
  const qh::TJson& first = report["workbooks"][2]["findings"][0];
  for (const char* key : {"row", "type", "severity", "text", "component", "kind", "name", "subject", "columns"})
    EXPECT_TRUE(first.contains(key)) << key;
  EXPECT_EQ(first["row"], 5);
  EXPECT_EQ(first["columns"], qh::TJson::array({"Schematic Symbol"}));
  EXPECT_EQ(first["cells"], qh::TJson::array({"AL5"}));
  // With package codes the row's footprint name is traced to its columns.
  EXPECT_NE(text.Out.find("Obsolete Parts Component Record.xls:6: BE6, BA6: LM1117MPX-3.3: Note: footprint DCY0004A from column "
                          "MRF PKG Code 1 (BE6), which no PCB library provides; PCB Name 1 (BA6) says SOT-223\n"),
            std::string::npos)
      << text.Out;

  // The fix, done on disk, clears the warning.
  fs::rename(system + "Schematic/Power/Linear Regulators.SchLib", system + "Schematic/Linear Regulators.SchLib");
  // Moving the library next to the other schematic libraries removes the warning. The rename below
  // restores the layout so the later runs see the example as shipped.
  const TRun moved = RunQuorhost("-q check " + args);
  EXPECT_EQ(moved.Out.find("Linear Regulators.SchLib does not exist"), std::string::npos) << moved.Out;
  fs::rename(system + "Schematic/Linear Regulators.SchLib", system + "Schematic/Power/Linear Regulators.SchLib");

  const TRun clean = RunQuorhost("-q check " + Quoted(system + "Component Record/ICs Component Record.xls") +
                                 " --component-system " + Quoted(system));
  // The ICs workbook alone gives no errors, so the check exits 0.
  EXPECT_EQ(clean.Status, 0) << clean.Out << clean.Err;

  // A file named like a workbook that holds plain text raises the status to 3, above the 1 the
  // other workbooks' errors would give. It is reported as a workbook error line.
  quortest::WriteFile(system + "Component Record/Broken Component Record.xls", "no workbook at all\n");
  const TRun broken = RunQuorhost("-q check " + args);
  EXPECT_EQ(broken.Status, 3);
  EXPECT_NE(broken.Out.find("Broken Component Record.xls: Error: "), std::string::npos) << broken.Out;
}

TEST(Records, CarryTheirSheetRowAndUsePackageCodesByDefault) {
  const std::string workbook =
      Quoted(quortest::SourceDir() + "/examples/component-system/Component Record/ICs Component Record.xls");
  // With no options, records uses package reference codes, and the first record carries sheet row
  // 5.
  const TRun codes = RunQuorhost("-q records " + workbook);
  ASSERT_EQ(codes.Status, 0) << codes.Err;
  const qh::TJson report = qh::TJson::parse(codes.Out);
  EXPECT_EQ(report["usePackageRefCodes"], true);
  EXPECT_EQ(report["records"][0]["row"], 5);
  // Options are taken after the workbook and -q at the end. --footprint-names turns package codes
  // off, and --components adds each record's component.
  const TRun names = RunQuorhost("records " + workbook + " --footprint-names --components -q");
  ASSERT_EQ(names.Status, 0) << names.Err;
  const qh::TJson named = qh::TJson::parse(names.Out);
  EXPECT_EQ(named["usePackageRefCodes"], false);
  EXPECT_TRUE(named["records"][0].contains("component"));
}

// The report reaches standard output also when that is a file opened for
// appending (copied in pieces), and a failing output is no success.
TEST(Records, PrintWhereverStandardOutputGoes) {
  const std::string workbook =
      Quoted(quortest::SourceDir() + "/examples/component-system/Component Record/ICs Component Record.xls");
  const TRun plain = RunQuorhost("-q records " + workbook);
  ASSERT_EQ(plain.Status, 0) << plain.Err;
  const std::string folder = quortest::MakeTempFolder("print");
  const std::string quorhost = Quoted(quortest::QuorhostPath());
  quortest::WriteFile(folder + "out", "before\n");
  // >> opens standard output for appending, so the earlier "before" line has to survive. The
  // report that follows it must equal the plain run's output byte for byte.
  const int appended = std::system((quorhost + " -q records " + workbook + " >>'" + folder + "out'").c_str());
  EXPECT_EQ(WEXITSTATUS(appended), 0);
  EXPECT_EQ(quortest::ReadFile(folder + "out"), "before\n" + plain.Out);
  const int full =
      std::system((quorhost + " -q records " + workbook + " >/dev/full 2>'" + folder + "err'").c_str());
  EXPECT_EQ(WEXITSTATUS(full), 3);
  EXPECT_NE(quortest::ReadFile(folder + "err").find("could not be written"), std::string::npos);
}

TEST(Publish, EndsWithASummaryOfTheRun) {
  const std::string system = CopyOfExample();
  const std::string target = quortest::MakeTempFolder("published");
  const TRun run = RunQuorhost("publish " + Quoted(system + "Component Record/") + " --component-system " +
                               Quoted(system) + " --target " + Quoted(target));
  // Status 1 because one workbook is refused. Its findings go to standard error even without -v,
  // while notes stay hidden.
  EXPECT_EQ(run.Status, 1) << run.Err;
  // Quiet by default: no notes, but the refused workbook's findings.
  EXPECT_EQ(run.Err.find("Note:"), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("Refused Obsolete Parts Component Record.xls:\n  BZX84-C3V3: AL5 (row 5): Error: The symbol "
                         "ZENER was not found in the SCH libraries\n  LM1117MPX-3.3: BE6 (row 6): Error: The "
                         "footprint DCY0004A was not found in the PCB libraries\n"),
            std::string::npos)
      << run.Err;
  // With -v, notes do appear on standard error.
  EXPECT_NE(RunQuorhost("-v publish " + Quoted(system + "Component Record/ICs Component Record.xls") +
                        " --component-system " + Quoted(system) + " --target " + Quoted(target))
                .Err.find("Note: "),
            std::string::npos);
  // The two published workbooks hold 14 and 10 rows.
  EXPECT_NE(run.Out.find("\nPublished 2 of 3 workbooks (refused: Obsolete Parts Component Record.xls): 24 components "
                         "in 12 packages, 12 integrated libraries; 2 components with diagnostics; logs in " +
                         target + "\n"),
            std::string::npos)
      << run.Out;
}

// Runs quorhost with args, sends signal once its standard error holds a
// line starting with trigger, and gives the exit status (-1 when the signal
// ended it) and what it printed on standard error.
TRun RunAndSignal(const std::vector<std::string>& args, const std::string& trigger, int signal) {
  // The pipe carries the child's standard error to this process, which reads it line by line while
  // the child runs.
  int pipes[2];
  if (pipe(pipes) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    // The child closes both pipe ends after dup2, so only its stderr holds the write end.
    dup2(pipes[1], STDERR_FILENO);
    freopen("/dev/null", "w", stdout);
    close(pipes[0]);
    close(pipes[1]);
    std::vector<char*> argv{const_cast<char*>("quorhost")};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const std::string path = quortest::QuorhostPath();
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  // The parent closes its write end. Otherwise fgets below would never reach end of file, even
  // after the child exits.
  close(pipes[1]);
  TRun run;
  bool sent = false;
  std::FILE* err = fdopen(pipes[0], "r");
  char line[4096];
  // Reading goes on after the signal until end of file, so run.Err also holds what quorhost prints
  // while it stops. waitpid comes only after that.
  while (std::fgets(line, sizeof line, err)) {
    run.Err += line;
    // The line must start with trigger, and sent makes the signal go at most once.
    if (!sent && std::string(line).rfind(trigger, 0) == 0) sent = kill(child, signal) == 0;
  }
  std::fclose(err);
  int raw = 0;
  waitpid(child, &raw, 0);
  run.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

TEST(Publish, AnInterruptOrTerminateSignalStopsBetweenPackagesWithTheLogsWritten) {
  const std::string system = CopyOfExample();
  const struct {
    int Signal;
    int Status;
  } cases[] = {{SIGINT, 130}, {SIGTERM, 143}};
  for (const auto& c : cases) {
    const std::string target = quortest::MakeTempFolder("published");
    // Notes show with -v: the signal is sent on the first package's note.
    const TRun run = RunAndSignal({"-v", "publish", system + "Component Record/", "--component-system", system,
                                   "--target", target},
                                  "Note: Exporting files for LibPkg 1 of", c.Signal);
    EXPECT_EQ(run.Status, c.Status) << run.Err;
    // The run may have gone on a package or two before the signal landed:
    // it stops after the package it was writing, and that one is whole.
    std::smatch stop;
    // The regex captures packages written and packages in all, as in "Cancelled after 3 of 12
    // packages".
    ASSERT_TRUE(std::regex_search(run.Err, stop, std::regex(R"(Error: Cancelled after (\d+) of (\d+) packages)")))
        << run.Err;
    const int written = std::stoi(stop[1]);
    EXPECT_LT(written, std::stoi(stop[2])) << run.Err;
    // With 3 written, no note for "LibPkg 4 of" may appear, so no package after the cut was begun.
    EXPECT_EQ(run.Err.find("Exporting files for LibPkg " + std::to_string(written + 1) + " of"), std::string::npos)
        << run.Err;
    const std::string errors = quortest::ReadFile(target + "Error Log.txt");
    // The Error Log in the target folder records the same count.
    EXPECT_NE(errors.find("\nCancelled after " + std::string(stop[1]) + " of "), std::string::npos) << errors;
    // Every package begun is whole: its integrated library was compiled.
    int intLibs = 0;
    // Each .IntLib found anywhere under the target adds 1, because the bool comparison converts to
    // 0 or 1. The count must equal the packages written.
    for (const auto& entry : fs::recursive_directory_iterator(target)) intLibs += entry.path().extension() == ".IntLib";
    EXPECT_EQ(intLibs, written) << c.Signal;
  }
}

TEST(Show, DetailsAnd3dLibraries) {
  const std::string system = quortest::SourceDir() + "/examples/component-system/";
  // --details is taken after the file as well as before it, as the SchLib run shows.
  const TRun details = RunQuorhost("show " + Quoted(system + "Footprint/ICs.PcbLib") + " --details");
  EXPECT_EQ(details.Status, 0) << details.Err;
  EXPECT_NE(details.Out.find("  SOIC-8\n    pad 1 at ("), std::string::npos) << details.Out;
  const TRun symbols = RunQuorhost("show --details " + Quoted(system + "Schematic/Analog.SchLib"));
  EXPECT_EQ(symbols.Status, 0) << symbols.Err;
  EXPECT_NE(symbols.Out.find("    pin 1 "), std::string::npos) << symbols.Out;
  const TRun model = RunQuorhost("show " + Quoted(system + "PCB3D/ICs.PCB3DLib"));
  EXPECT_EQ(model.Status, 0) << model.Err;
  EXPECT_EQ(model.Out.rfind("ICs.PCB3DLib: 3D model library, ", 0), 0u) << model.Out;
  // A 3D library that does not exist gives status 3.
  EXPECT_EQ(RunQuorhost("show /nowhere.PCB3DLib").Status, 3);
}

TEST(Show, ListsAliasesWithTheirComponent) {
  const std::string folder = quortest::MakeTempFolder("aliases");
  // The IntLib is written by hand as JSON: one component with two aliases and one with none. The
  // summary's alias count, 2, is therefore the total across components.
  quortest::WriteFile(folder + "P.IntLib",
                      qh::DumpJson({{"format", "quorhost.IntLib"},
                                    {"version", 1},
                                    {"package", "P.LibPkg"},
                                    {"components",
                                     {{{"library", "P.SchLib"}, {"name", "LM358DR"}, {"aliases", {"LM358D", "LM358DT"}},
                                       {"models", qh::TJson::array()}},
                                      {{"library", "P.SchLib"}, {"name", "NE555"}, {"models", qh::TJson::array()}}}},
                                    {"footprints", qh::TJson::array()},
                                    {"files", qh::TJson::array()}}));
  const TRun summary = RunQuorhost("show " + Quoted(folder + "P.IntLib"));
  EXPECT_EQ(summary.Status, 0) << summary.Err;
  EXPECT_NE(summary.Out.find("Components: 2, aliases: 2\n  P.SchLib / LM358DR  aliases: LM358D, LM358DT\n"),
            std::string::npos)
      << summary.Out;
  const TRun details = RunQuorhost("show --details " + Quoted(folder + "P.IntLib"));
  // In the details, each alias is listed on its own line under its component, indented by four
  // spaces.
  EXPECT_NE(details.Out.find("  LM358DR\n    alias LM358D\n    alias LM358DT\n"), std::string::npos) << details.Out;
}

}  // namespace
