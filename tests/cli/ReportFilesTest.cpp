// check and records on the built quorhost around their report file: file
// names that are not UTF-8, a temporary folder that is missing or cannot
// be made, and runs ended by a signal or killed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "hostapp/formats/Json.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

struct TRun {
  int Status = -1;  // -1: ended by a signal
  int Signal = 0;
  std::string Out;
  std::string Err;
};

// The built quorhost with args and TMPDIR set to tmp, started in the
// source tree; its output goes to files in a folder of its own outside tmp.
class TQuorhost {
 public:
  TQuorhost(const std::vector<std::string>& args, const std::string& tmp) : folder_(quortest::MakeTempFolder("run")) {
    std::vector<std::string> words = {quortest::QuorhostPath()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<std::string> environment = {"TMPDIR=" + tmp};
    for (char** entry = environ; *entry; ++entry)
      if (std::strncmp(*entry, "TMPDIR=", 7) != 0) environment.push_back(*entry);
    std::vector<char*> argv, envp;
    for (std::string& word : words) argv.push_back(word.data());
    for (std::string& entry : environment) envp.push_back(entry.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    const std::string source = quortest::SourceDir(), out = folder_ + "out", err = folder_ + "err";
    pid_ = fork();
    if (pid_ != 0) return;
    // The signals a test sends end the run whatever the test runner ignores.
    for (int s : {SIGINT, SIGTERM, SIGHUP}) signal(s, SIG_DFL);
    dup2(open("/dev/null", O_RDONLY), 0);
    dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    if (chdir(source.c_str()) == 0) execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }

  pid_t Pid() const { return pid_; }

  TRun Wait() {
    int raw = 0;
    waitpid(pid_, &raw, 0);
    TRun run;
    run.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.Signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    run.Out = quortest::ReadFile(folder_ + "out");
    run.Err = quortest::ReadFile(folder_ + "err");
    return run;
  }

 private:
  std::string folder_;
  pid_t pid_ = -1;
};

TRun RunIn(const std::vector<std::string>& args, const std::string& tmp) { return TQuorhost(args, tmp).Wait(); }

std::string CopyOfExample() {
  const std::string copy = quortest::MakeTempFolder("cs");
  fs::copy(quortest::SourceDir() + "/examples/component-system", copy, fs::copy_options::recursive);
  return copy;
}

std::vector<std::string> ReportFilesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.path().filename().string().rfind("quorhost-report-", 0) == 0) names.push_back(entry.path().filename());
  return names;
}

// A workbook whose name is not UTF-8 is read and reported under its name
// with U+FFFD in place of each bad byte; the other workbooks of the folder
// keep their reports.
TEST(ReportFiles, WorkbookNamesThatAreNotUtf8) {
  const std::string system = CopyOfExample();
  const std::string records = system + "Component Record/";
  fs::rename(records + "ICs Component Record.xls", records + "ICs \xff\xfe Component Record.xls");
  const std::string tmp = quortest::MakeTempFolder("tmp");
  const std::string replaced = "ICs \xef\xbf\xbd\xef\xbf\xbd Component Record.xls";

  const TRun json = RunIn({"-q", "check", records, "--component-system", system, "--json"}, tmp);
  ASSERT_EQ(json.Status, 1) << json.Err;
  const qh::TJson report = qh::TJson::parse(json.Out);
  ASSERT_EQ(report["workbooks"].size(), 3u) << json.Out;
  std::vector<std::string> files;
  for (const qh::TJson& workbook : report["workbooks"]) {
    files.push_back(workbook["file"]);
    EXPECT_FALSE(workbook.contains("error")) << workbook.dump();
    EXPECT_GT(workbook.value("rowsRead", 0), 0) << workbook.dump();
  }
  EXPECT_NE(std::find(files.begin(), files.end(), replaced), files.end()) << json.Out;
  EXPECT_EQ(report["total"]["unreadable"], 0);

  const TRun text = RunIn({"-q", "check", records, "--component-system", system}, tmp);
  EXPECT_EQ(text.Status, 1) << text.Err;
  EXPECT_NE(text.Out.find("Checked 3 workbooks, 26 rows read"), std::string::npos) << text.Out;

  const TRun read = RunIn({"-q", "records", records + "ICs \xff\xfe Component Record.xls"}, tmp);
  ASSERT_EQ(read.Status, 0) << read.Err;
  const qh::TJson sheet = qh::TJson::parse(read.Out);
  EXPECT_EQ(sheet["workbookPath"], records + replaced);
  EXPECT_FALSE(sheet["records"].empty());
}

// A temporary folder that does not exist yet is made, as a publish makes
// it; one that cannot be made is named by every verb.
TEST(ReportFiles, TemporaryFolderMadeWhenMissingAndNamedWhenItCannotBe) {
  const std::string system = CopyOfExample();
  const std::string records = system + "Component Record/";
  const std::string workbook = records + "ICs Component Record.xls";
  const std::string base = quortest::MakeTempFolder("tmp");
  quortest::WriteFile(base + "file", "");
  const std::string target = quortest::MakeTempFolder("target");
  const struct {
    std::vector<std::string> Args;
    int Status;
  } verbs[] = {
      {{"-q", "check", records, "--component-system", system}, 1},
      {{"-q", "records", workbook}, 0},
      {{"-q", "publish", records, "--component-system", system, "--target", target}, 1},
  };
  int n = 0;
  for (const auto& verb : verbs) {
    const std::string missing = base + "missing-" + std::to_string(++n) + "/deeper/";
    const TRun made = RunIn(verb.Args, missing);
    EXPECT_EQ(made.Status, verb.Status) << verb.Args[1] << "\n" << made.Err;
    EXPECT_TRUE(fs::is_directory(missing)) << verb.Args[1];
    EXPECT_TRUE(ReportFilesIn(missing).empty()) << verb.Args[1];

    const std::string blocked = base + "file/sub/";
    const TRun refused = RunIn(verb.Args, blocked);
    EXPECT_EQ(refused.Status, 3) << verb.Args[1] << "\n" << refused.Err;
    EXPECT_NE(refused.Err.find(blocked), std::string::npos) << verb.Args[1] << "\n" << refused.Err;
  }
}

// SIGINT, SIGTERM and SIGHUP during a check end it as they would, without
// leaving its report file behind.
TEST(ReportFiles, RemovedWhenARunIsEndedBySignal) {
  const std::string system = CopyOfExample();
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    bool caught = false;
    // A run may end before it is caught holding its report; try again.
    for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
      const std::string tmp = quortest::MakeTempFolder("tmp");
      TQuorhost check({"-q", "check", system + "Component Record/", "--component-system", system}, tmp);
      for (int wait = 0; wait < 20000 && ReportFilesIn(tmp).empty(); ++wait)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      caught = !ReportFilesIn(tmp).empty() && kill(check.Pid(), signal) == 0;
      const TRun run = check.Wait();
      if (!caught || run.Signal == 0) {
        caught = false;
        continue;
      }
      EXPECT_EQ(run.Signal, signal) << strsignal(signal);
      EXPECT_TRUE(ReportFilesIn(tmp).empty()) << strsignal(signal);
    }
    EXPECT_TRUE(caught) << strsignal(signal) << ": no run was caught while it held its report";
  }
}

// Report files of runs that were killed are cleared by the next run; those
// of runs still going and names of another form are left alone.
TEST(ReportFiles, ThoseOfKilledRunsAreClearedByTheNextRun) {
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string tmp = quortest::MakeTempFolder("tmp");
  const std::string dead = "quorhost-report-" + std::to_string(gone) + "-Ab12Cd";
  const std::string alive = "quorhost-report-" + std::to_string(getpid()) + "-Ef34Gh";
  const std::string other = "quorhost-report-Ij56Kl";
  for (const std::string& name : {dead, alive, other}) quortest::WriteFile(tmp + name, "{}\n");
  const std::string workbook = quortest::SourceDir() + "examples/component-system/Component Record/ICs Component Record.xls";
  const TRun run = RunIn({"-q", "records", workbook}, tmp);
  EXPECT_EQ(run.Status, 0) << run.Err;
  std::vector<std::string> left = ReportFilesIn(tmp);
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{alive, other}));
}

}  // namespace
