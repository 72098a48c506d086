/*
 * Tests the host's INI reader and writer and its file helpers. Writes replace a file whole and
 * leave nothing behind; reads take only regular files; a file is compared with a text byte for
 * byte. Parsing many sections must take linear time.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hostapp/Ini.h"
#include "tests/support/TestSupport.h"

// Writing "B" under "folders" finds the earlier "b" under "Folders" without regard to case. It
// replaces the value in place, so the text keeps the first spelling and the first order: b=3
// before a=1.
TEST(Ini, KeepsOrderAndIgnoresCaseOnLookup) {
  qh::TIniFile ini;
  ini.Write("Folders", "b", "2");
  ini.Write("Folders", "a", "1");
  ini.Write("folders", "B", "3");
  EXPECT_EQ(ini.Text(), "[Folders]\nb=3\na=1\n");
  qh::TIniFile back;
  back.Parse(ini.Text());
  std::string value;
  EXPECT_TRUE(back.Read("FOLDERS", "A", value));
  EXPECT_EQ(value, "1");
}

TEST(Ini, ReportsTheFirstBadLine) {
  qh::TIniFile ini;
  std::string problem;
  ini.Parse("[S]\nk=v\nnonsense\nworse\n", &problem);
  EXPECT_EQ(problem, "line 3: expected [Section] or Key=Value");
  std::string value;
  EXPECT_TRUE(ini.Read("S", "k", value));
}

TEST(Ini, AtomicWriteReplacesWholeFile) {
  // The "sub" folder does not exist yet, so the write must make it. A second write replaces the
  // first text entirely.
  const std::string path = quortest::MakeTempFolder("ini") + "sub/x.ini";
  EXPECT_EQ(qh::WriteFileAtomically(path, "first"), "");
  EXPECT_EQ(qh::WriteFileAtomically(path, "second"), "");
  EXPECT_EQ(quortest::ReadFile(path), "second");
  // A path that cannot be created gives a non-empty message rather than an empty one.
  EXPECT_NE(qh::WriteFileAtomically("/proc/forbidden/x.ini", "x"), "");
}

// A new file and a replaced one both come out whole; a replaced file is a
// new inode, so that a reader of the old one never sees it change under it;
// no temporary file is left behind, also when the rename fails.
TEST(Ini, AtomicWriteNewAndReplacedFiles) {
  const std::string folder = quortest::MakeTempFolder("atomic");
  // 3 << 20 is 3 MiB, large enough that the text is not written in one small piece.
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
      // The old file is opened before the write, so the descriptor keeps the old inode.
      reader = open(path.c_str(), O_RDONLY);
    }
    EXPECT_EQ(qh::WriteFileAtomically(path, c.text), "");
    EXPECT_EQ(quortest::ReadFile(path), c.text);
    if (reader >= 0) {
      char seen[64] = {};
      // Reading through the old descriptor must still give the old bytes. That holds only if the
      // write made a new file rather than rewriting this one.
      EXPECT_EQ(pread(reader, seen, sizeof seen - 1, 0), static_cast<ssize_t>(std::strlen(c.before)));
      EXPECT_STREQ(seen, c.before);
      close(reader);
    }
  }
  std::filesystem::create_directory(folder + "folder");
  // A folder in the target's place cannot be replaced, and the message names it.
  EXPECT_EQ(qh::WriteFileAtomically(folder + "folder", "x"), "cannot replace " + folder + "folder");
  std::vector<std::string> left;
  // The listing holds exactly the targets and the folder, so no temporary file was left, including
  // after the failed replace.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"big.txt", "empty.txt", "folder", "new.txt", "old.txt", "shrinks.txt"}));
}

TEST(Ini, ReadFileTextTakesOnlyRegularFiles) {
  const std::string folder = quortest::MakeTempFolder("read");
  // 5 << 20 is 5 MiB, read back whole.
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
    EXPECT_EQ(qh::ReadFileText(c.path, text), c.read);
    // /proc/self/status reports a size of 0 yet has text, so a read must not stop at the reported
    // size.
    if (c.path.starts_with("/proc")) {
      EXPECT_NE(text.find("Name:"), std::string::npos);  // sized 0, yet has text
    } else if (c.read) {
      EXPECT_EQ(text, c.text);
    }
  }
}

// Large texts are compared piece by piece: a difference in any piece, or
// in the length, counts.
TEST(Ini, FileHoldsTextOnlyForTheSameBytes) {
  const std::string folder = quortest::MakeTempFolder("holds");
  // 200 << 10 is 204,800 bytes; the byte at 150 << 10, that is 153,600, becomes 'z'. laterDiffers
  // puts 'y' back there, so only that middle byte differs from the file.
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
    EXPECT_EQ(qh::FileHoldsText(c.path, c.text), c.holds);
  }
}

TEST(Ini, ManySectionsReadInLinearTime) {
  // 200,000 sections took minutes while each new section searched the others.
  std::string text;
  // Builds 200,000 sections [S0] to [S199999], each with k set to its number. The look-up uses
  // other case for both the section and the key.
  for (int i = 0; i < 200000; ++i) text += "[S" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
  qh::TIniFile ini;
  ini.Parse(text);
  std::string value;
  EXPECT_TRUE(ini.Read("s199999", "K", value));
  EXPECT_EQ(value, "199999");
  EXPECT_EQ(ini.Sections().size(), 200000u);
}
