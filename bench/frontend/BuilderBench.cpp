// The library builder as a librarian uses it, on the offscreen platform:
// "Refresh and Build Libraries" on a generated 20,000-record system with the
// host's message panel showing every message, then closing the dialog
// (which frees every object with a message each), beside `quorhost publish`
// of the same workbook. And the message panel alone taking 100,000
// messages with the window processing its events after each, as a stage
// lets it. Each measure runs in a child process; the dialog's child writes
// its two phases into a file the parent reads.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/engine/BenchSystem.h"
#include "common/Text.h"
#include "frontend/LibraryMaker.h"
#include "hostapp/server/Host.h"
#include "hostapp/desktop/MessageDock.h"
#include "shell/MessageLogger.h"
#include "tests/frontend/FrontendSupport.h"

namespace {

namespace fs = std::filesystem;
using quorbench::TChildRun;

std::string BenchRoot() {
  return quor::IncludeTrailingPathDelimiter(fs::temp_directory_path().string()) +
         quor::Format("builder-bench-%d/", static_cast<int>(getpid()));
}

// The generated system of records rows, written once per size.
std::string System(int records) {
  const std::string root = BenchRoot() + quor::Format("system-%d/", records);
  if (fs::exists(root + "Component Record")) return root;
  quorbench::WriteComponentSources(root);
  fs::create_directories(root + "Component Record");
  quorbench::WriteRecordWorkbook(root + "Component Record/Bench Component Record.xls", records);
  return root;
}

struct TDialogRun {
  double Build = 0;  // Refresh and Build Libraries
  double Close = 0;  // destroying the dialog
  bool Ok = false;
};

// In the child: the dialog on the system, the message panel in a dock.
void DriveDialog(const std::string& system, const std::string& target, const std::string& report) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  quorfront::THostSession session(BenchRoot() + "config");
  const std::string workbook = system + "Component Record/Bench Component Record.xls";
  quorfront::StoreDialogFolders(system, workbook, target);
  qh::TMessageDock dock(qh::TheHost().Workspace().Messages());
  dock.show();
  auto form = std::make_unique<quor::TLibraryMakerForm>(nullptr);
  form->Prepare();
  quorfront::Child<QLineEdit>(*form, "Workbook_Edit").setText(QString::fromStdString(workbook));
  quorfront::Child<QCheckBox>(*form, "CompilePackages_CheckBox").setChecked(true);
  form->show();
  QApplication::processEvents();
  QElapsedTimer clock;
  clock.start();
  quorfront::Child<QPushButton>(*form, "RefreshAndBuild_Button").click();
  const double build = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  const bool ok = form->windowTitle() == QStringLiteral("Done") && session.Boxes().empty();
  clock.restart();
  form.reset();
  QApplication::processEvents();
  const double close = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  std::ofstream(report) << build << ' ' << close << ' ' << ok << '\n';
}

TDialogRun RunDialog(const std::string& system, const std::string& target) {
  const std::string report = BenchRoot() + "dialog.txt";
  fs::remove_all(target);
  fs::remove(report);
  sync();
  const TChildRun child = quorbench::RunInChild([&] { DriveDialog(system, target, report); });
  TDialogRun run;
  std::ifstream(report) >> run.Build >> run.Close >> run.Ok;
  run.Ok = run.Ok && child.Ok;
  return run;
}

TChildRun RunPublish(const std::string& system, const std::string& target) {
  fs::remove_all(target);
  sync();
  return quorbench::RunProgram({quorbench::SiblingProgram("quorhost"), "publish",
                                system + "Component Record/Bench Component Record.xls", "--component-system", system,
                                "--target", target});
}

void BM_BuilderDialog(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  const std::string system = System(records);
  for (auto _ : state) {
    const TChildRun publish = RunPublish(system, BenchRoot() + "by-command/");
    const TDialogRun dialog = RunDialog(system, BenchRoot() + "by-dialog/");
    if (!publish.Ok || !dialog.Ok) {
      state.SkipWithError("the publish or the dialog failed");
      return;
    }
    state.SetIterationTime(dialog.Build);
    state.counters["dialog_build_s"] = dialog.Build;
    state.counters["dialog_close_s"] = dialog.Close;
    state.counters["publish_s"] = publish.Wall;
    state.counters["x_publish"] = dialog.Build / publish.Wall;
  }
}
BENCHMARK(BM_BuilderDialog)->Arg(20000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// 100,000 messages posted as the plug-in posts them (panel, log file, the
// window's events after each), with the dock showing them or not.
void BM_MessagePanel(benchmark::State& state) {
  const bool docked = state.range(0) != 0;
  for (auto _ : state) {
    const std::string report = BenchRoot() + "panel.txt";
    const TChildRun child = quorbench::RunInChild([&] {
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
      quorfront::THostSession session(BenchRoot() + "config");
      quor::SetLogFile(BenchRoot() + "panel/Bench.log");
      std::unique_ptr<qh::TMessageDock> dock;
      if (docked) {
        dock = std::make_unique<qh::TMessageDock>(qh::TheHost().Workspace().Messages());
        dock->show();
      }
      QElapsedTimer clock;
      clock.start();
      for (int i = 1; i <= 100000; ++i)
        quor::LogStatus(quor::Format("Merging Libraries: Component %d of 100000 (PART-%d)", i, i));
      std::ofstream(report) << static_cast<double>(clock.nsecsElapsed()) / 1e9 << '\n';
    });
    double seconds = 0;
    std::ifstream(report) >> seconds;
    if (!child.Ok) return state.SkipWithError("the child failed");
    state.SetIterationTime(seconds);
    state.counters["messages_per_s"] = 100000 / seconds;
  }
}
BENCHMARK(BM_MessagePanel)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  fs::create_directories(BenchRoot());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(BenchRoot(), ignored);
  return 0;
}
