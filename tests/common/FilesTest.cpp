// File helpers and the one atomic write of the plug-in and the host.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/Files.h"
#include "common/Text.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::string TemporaryOf(const std::string& path) { return path + ".tmp" + std::to_string(getpid()); }

// Files may grow to at most limit bytes while it lives, as on a full disk;
// writes past it fail instead of raising the signal.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    signal_ = signal(SIGXFSZ, SIG_IGN);
    const rlimit lowered{limit, saved_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, signal_);
  }

 private:
  rlimit saved_{};
  sighandler_t signal_ = SIG_DFL;
};

}  // namespace

TEST(Files, AtomicWriteReplacesWholeFile) {
  const std::string path = quortest::MakeTempFolder("ini") + "sub/x.ini";
  EXPECT_EQ(quor::WriteFileAtomically(path, "first").Text(), "");
  EXPECT_EQ(quor::WriteFileAtomically(path, "second").Text(), "");
  EXPECT_EQ(quortest::ReadFile(path), "second");
  EXPECT_NE(quor::WriteFileAtomically("/proc/forbidden/x.ini", "x").Text(), "");
}

// A new file and a replaced one both come out whole; a replaced file is a
// new inode, so that a reader of the old one never sees it change under it;
// no temporary file is left behind, also when the rename fails.
TEST(Files, AtomicWriteNewAndReplacedFiles) {
  const std::string folder = quortest::MakeTempFolder("atomic");
  const std::string big(3 << 20, 'x');
  struct Case {
    const char* name;
    const char* before;  // null: no file yet
    std::string text;
  } cases[] = {{"new.txt", nullptr, "fresh"},
               {"empty.txt", nullptr, ""},
               {"big.txt", nullptr, big},
               {"old.txt", "old text", "new text"},
               {"shrinks.txt", "a longer old text", "short"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder + c.name;
    int reader = -1;
    if (c.before) {
      quortest::WriteFile(path, c.before);
      reader = open(path.c_str(), O_RDONLY);
    }
    EXPECT_EQ(quor::WriteFileAtomically(path, c.text).Text(), "");
    EXPECT_EQ(quortest::ReadFile(path), c.text);
    if (reader >= 0) {
      char seen[64] = {};
      EXPECT_EQ(pread(reader, seen, sizeof seen - 1, 0), static_cast<ssize_t>(std::strlen(c.before)));
      EXPECT_STREQ(seen, c.before);
      close(reader);
    }
  }
  std::filesystem::create_directory(folder + "folder");
  EXPECT_EQ(quor::WriteFileAtomically(folder + "folder", "x").Text(), "cannot replace " + folder + "folder");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"big.txt", "empty.txt", "folder", "new.txt", "old.txt", "shrinks.txt"}));
}

TEST(Files, ReadFileTextTakesOnlyRegularFiles) {
  const std::string folder = quortest::MakeTempFolder("read");
  const std::string big(5 << 20, 'y');
  quortest::WriteFile(folder + "big.txt", big);
  quortest::WriteFile(folder + "empty.txt", "");
  ASSERT_EQ(mkfifo((folder + "fifo").c_str(), 0600), 0);
  struct Case {
    std::string path;
    bool read;
    std::string text;
  } cases[] = {{folder + "big.txt", true, big},
               {folder + "empty.txt", true, ""},
               {folder + "missing.txt", false, ""},
               {folder, false, ""},
               {folder + "fifo", false, ""},  // would wait for a writer
               {"/proc/self/status", true, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string text;
    EXPECT_EQ(quor::ReadFileText(c.path, text), c.read);
    if (c.path.starts_with("/proc")) {
      EXPECT_NE(text.find("Name:"), std::string::npos);  // sized 0, yet has text
    } else if (c.read) {
      EXPECT_EQ(text, c.text);
    }
  }
}

// Large texts are compared piece by piece: a difference in any piece, or
// in the length, counts.
TEST(Files, FileHoldsTextOnlyForTheSameBytes) {
  const std::string folder = quortest::MakeTempFolder("holds");
  std::string big(200 << 10, 'y');
  big[150 << 10] = 'z';
  quortest::WriteFile(folder + "big.txt", big);
  quortest::WriteFile(folder + "empty.txt", "");
  ASSERT_EQ(mkfifo((folder + "fifo").c_str(), 0600), 0);
  std::string lastDiffers = big;
  lastDiffers.back() = 'x';
  std::string laterDiffers = big;
  laterDiffers[150 << 10] = 'y';
  struct Case {
    std::string path;
    std::string text;
    bool holds;
  } cases[] = {{folder + "big.txt", big, true},
               {folder + "big.txt", lastDiffers, false},
               {folder + "big.txt", laterDiffers, false},
               {folder + "big.txt", big.substr(0, big.size() - 1), false},
               {folder + "big.txt", big + "y", false},
               {folder + "empty.txt", "", true},
               {folder + "empty.txt", "y", false},
               {folder + "missing.txt", "", false},
               {folder, "", false},
               {folder + "fifo", "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.text.size()));
    EXPECT_EQ(quor::FileHoldsText(c.path, c.text), c.holds);
  }
}

// Whatever lies at the final or the temporary name, a link above all, is
// replaced; the file a link points to is never written.
TEST(Files, AtomicWritesAndCopiesNeverFollowLinks) {
  struct Case {
    const char* name;
    bool copy;
    bool atTemporary;  // the link stands at the temporary name, else at the final one
  } cases[] = {{"write-final", false, false}, {"write-temporary", false, true},
               {"copy-final", true, false},   {"copy-temporary", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = quortest::MakeTempFolder(c.name);
    quortest::WriteFile(folder + "outside/victim", "precious");
    quortest::WriteFile(folder + "source.PCB3DLib", "new model");
    const std::string target = folder + "target/M.PCB3DLib";
    fs::create_directories(folder + "target");
    fs::create_symlink(folder + "outside/victim", c.atTemporary ? TemporaryOf(target) : target);
    const quor::TWriteFailure failure = c.copy ? quor::CopyFileAtomically(folder + "source.PCB3DLib", target)
                                               : quor::WriteFileAtomically(target, "new model");
    EXPECT_FALSE(failure) << failure.Text();
    EXPECT_EQ(quortest::ReadFile(folder + "outside/victim"), "precious");
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(quortest::ReadFile(target), "new model");
    EXPECT_EQ(Entries(folder + "target"), std::vector<std::string>{"M.PCB3DLib"});
  }
}

// A copy that fails at any step keeps the earlier file as it was, leaves
// no temporary file and says which step failed.
TEST(Files, AFailedCopyKeepsTheEarlierFile) {
  const std::string folder = quortest::MakeTempFolder("copy");
  quortest::WriteFile(folder + "big.mdl", std::string(256 << 10, 'm'));
  quortest::WriteFile(folder + "small.mdl", "new");
  struct Case {
    const char* name;
    std::string source;
    rlim_t sizeLimit;  // RLIM_INFINITY: none
    quor::TWriteFailure::EStep step;
    int reason;
  } cases[] = {{"full disk", folder + "big.mdl", 64 << 10, quor::TWriteFailure::eWrite, EIO},
               {"no source", folder + "missing.mdl", RLIM_INFINITY, quor::TWriteFailure::eRead, ENOENT},
               {"folder source", folder, RLIM_INFINITY, quor::TWriteFailure::eRead, EINVAL}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = quortest::MakeTempFolder("out");
    quortest::WriteFile(out + "M.mdl", "earlier model");
    quor::TWriteFailure failure;
    {
      TFileSizeLimit limit(c.sizeLimit);
      failure = quor::CopyFileAtomically(c.source, out + "M.mdl");
    }
    EXPECT_EQ(failure.Step, c.step) << failure.Text();
    if (c.step == quor::TWriteFailure::eRead) {
      EXPECT_EQ(failure.Reason.value(), c.reason);
    }
    EXPECT_EQ(quortest::ReadFile(out + "M.mdl"), "earlier model");
    EXPECT_EQ(Entries(out), std::vector<std::string>{"M.mdl"});
  }
  const std::string out = quortest::MakeTempFolder("out");
  quortest::WriteFile(out + "M.mdl", "earlier model");
  ASSERT_EQ(chmod((folder + "small.mdl").c_str(), 0640), 0);
  EXPECT_FALSE(quor::CopyFileAtomically(folder + "small.mdl", out + "M.mdl"));
  EXPECT_EQ(quortest::ReadFile(out + "M.mdl"), "new");
  struct stat status {};
  ASSERT_EQ(stat((out + "M.mdl").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u) << "the copy keeps the source's permissions";
}

// A file built beside its target by someone else is put in place by one
// rename; a failed rename says so and leaves both names as they were.
TEST(Files, PlaceFileRenamesOverTheTarget) {
  const std::string folder = quortest::MakeTempFolder("place");
  quortest::WriteFile(folder + "L.SchLib.building", "new");
  quortest::WriteFile(folder + "L.SchLib", "old");
  EXPECT_FALSE(quor::PlaceFile(folder + "L.SchLib.building", folder + "L.SchLib"));
  EXPECT_EQ(quortest::ReadFile(folder + "L.SchLib"), "new");
  fs::create_directories(folder + "taken");
  quortest::WriteFile(folder + "N.SchLib.building", "next");
  EXPECT_EQ(quor::PlaceFile(folder + "N.SchLib.building", folder + "taken").Text(), "cannot replace " + folder + "taken");
  EXPECT_EQ(quortest::ReadFile(folder + "N.SchLib.building"), "next");
}
