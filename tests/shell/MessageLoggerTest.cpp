/*
 * Message-logger tests on a fresh host: each message goes to the host's messages panel and to a
 * CSV log made of a header line plus quoted class, source and text, with CRLF endings. The file
 * always holds exactly the current lines. It is written whole again after a change of path or when
 * the file is removed, moved, replaced or linked away, and appended otherwise. SetLogFile creates
 * folders at once but writes nothing until the next message. A failed write throws after the panel
 * has the message and keeps the line for the next save.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "shell/MessageLogger.h"
#include "shell/Settings.h"
#include "tests/support/HostFixture.h"
#include "tests/support/TestSupport.h"

using namespace quor;
using quortest::HostFixture;

class MessageLogTest : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    // Each test gets its own temporary folder; folder_ ends in a separator, since paths are joined
    // to it directly.
    folder_ = quortest::MakeTempFolder("log");
  }
  std::string folder_;
};

TEST_F(MessageLogTest, FirstMessageGivesHeaderAndLineWithCrLf) {
  SetLogFile(folder_ + "Book.log");
  // Quotes inside the text are kept as they are, not doubled.
  LogMessage("Note", cSourceName, "Loading, \"quoted\" text");
  EXPECT_EQ(quortest::ReadFile(folder_ + "Book.log"),
            "MessageClass,MessageSource,MessageText\r\n"
            "\"Note\",\"QuorLibMaker\",\"Loading, \"quoted\" text\"\r\n");
}

TEST_F(MessageLogTest, DefaultLogLivesInTheTemporaryFolder) {
  EXPECT_EQ(LogFilePath(), SystemTempFolder() + "QuorLibMaker.log");
  LogNote("hello");
  EXPECT_TRUE(quortest::FileExists(SystemTempFolder() + "QuorLibMaker.log"));
}

TEST_F(MessageLogTest, ClearKeepsFileUntilNextMessageRewritesIt) {
  const std::string path = folder_ + "Book.log";
  SetLogFile(path);
  LogNote("one");
  LogNote("two");
  const std::string before = quortest::ReadFile(path);
  // Clearing empties the lines but leaves the file until the next message rewrites it from the
  // header.
  ClearMessages();
  EXPECT_EQ(quortest::ReadFile(path), before);
  LogNote("three");
  EXPECT_EQ(quortest::ReadFile(path),
            "MessageClass,MessageSource,MessageText\r\n\"Note\",\"QuorLibMaker\",\"three\"\r\n");
}

TEST_F(MessageLogTest, FileAlwaysHoldsExactlyTheCurrentLines) {
  // Appending must give the same file a full rewrite would, also across a
  // change of the log path and back.
  const std::string a = folder_ + "a.log", b = folder_ + "b.log";
  SetLogFile(a);
  LogNote("1");
  SetLogFile(b);
  LogWarning("2");
  SetLogFile(a);
  LogError("3");
  const std::string expected =
      "MessageClass,MessageSource,MessageText\r\n\"Note\",\"QuorLibMaker\",\"1\"\r\n"
      "\"Warning\",\"QuorLibMaker\",\"2\"\r\n\"Error\",\"QuorLibMaker\",\"3\"\r\n";
  // a.log holds all three messages, including the one logged while b.log was active, because the
  // file mirrors the whole line list. The 4 lines are the header plus three messages.
  EXPECT_EQ(quortest::ReadFile(a), expected);
  EXPECT_EQ(LogLines().size(), 4u);
}

TEST_F(MessageLogTest, SetLogFileCreatesFolderButWritesOnlyWithNextMessage) {
  const std::string path = folder_ + "deep/er/Book.log";
  SetLogFile(path);
  EXPECT_TRUE(quortest::FileExists(folder_ + "deep/er"));
  EXPECT_FALSE(quortest::FileExists(path));
  LogNote("x");
  EXPECT_TRUE(quortest::FileExists(path));
}

TEST_F(MessageLogTest, SetLogFileRaisesWhenFolderCannotBeCreatedAndKeepsTheLogItHad) {
  quortest::WriteFile(folder_ + "plain", "not a folder");
  const std::string good = folder_ + "Book.log";
  SetLogFile(good);
  LogNote("before");
  // A plain file cannot hold a folder, so SetLogFile throws and keeps the path it had.
  EXPECT_THROW(SetLogFile(folder_ + "plain/sub/Book.log"), std::exception);
  EXPECT_EQ(LogFilePath(), good);
  EXPECT_NO_THROW(LogNote("after"));
  EXPECT_NE(quortest::ReadFile(good).find("\"after\""), std::string::npos);
}

TEST_F(MessageLogTest, UnwritableFileRaisesAfterPanelAndKeepsLineForNextSave) {
  const std::string path = folder_ + "gone/Book.log";
  SetLogFile(path);
  std::filesystem::remove_all(folder_ + "gone");
  // The panel has already taken the message when the write fails; the line stays in memory and is
  // written with the next message.
  EXPECT_THROW(LogNote("lost for now"), std::exception);
  EXPECT_EQ(Panel().Messages().size(), 1u);
  std::filesystem::create_directories(folder_ + "gone");
  LogNote("next");
  EXPECT_EQ(quortest::ReadFile(path),
            "MessageClass,MessageSource,MessageText\r\n\"Note\",\"QuorLibMaker\",\"lost for now\"\r\n"
            "\"Note\",\"QuorLibMaker\",\"next\"\r\n");
}

TEST_F(MessageLogTest, APlantedLinkIsReplacedNeverWrittenThrough) {
  const std::string victim = folder_ + "victim.txt";
  quortest::WriteFile(victim, "precious");
  const std::string path = folder_ + "Book.log";
  // A link at the log path is replaced by a real file, and the file it points to keeps its text.
  std::filesystem::create_symlink(victim, path);
  SetLogFile(path);
  LogNote("first");
  // Also a link planted between two messages of one log.
  std::filesystem::remove(path);
  std::filesystem::create_symlink(victim, path);
  LogNote("second");
  EXPECT_EQ(quortest::ReadFile(victim), "precious");
  EXPECT_FALSE(std::filesystem::is_symlink(path));
  EXPECT_EQ(quortest::ReadFile(path),
            "MessageClass,MessageSource,MessageText\r\n\"Note\",\"QuorLibMaker\",\"first\"\r\n"
            "\"Note\",\"QuorLibMaker\",\"second\"\r\n");
}

TEST_F(MessageLogTest, ALogRemovedOrMovedBetweenMessagesIsWrittenWholeAgain) {
  const std::string path = folder_ + "Book.log";
  SetLogFile(path);
  LogNote("first");
  std::filesystem::rename(path, folder_ + "moved.log");
  LogNote("second");
  std::filesystem::remove(path);
  LogNote("third");
  EXPECT_EQ(quortest::ReadFile(path),
            "MessageClass,MessageSource,MessageText\r\n\"Note\",\"QuorLibMaker\",\"first\"\r\n"
            "\"Note\",\"QuorLibMaker\",\"second\"\r\n\"Note\",\"QuorLibMaker\",\"third\"\r\n");
  // The moved file keeps only what it held when it was moved; the new file at the path gets every
  // line.
  EXPECT_EQ(quortest::ReadFile(folder_ + "moved.log"),
            "MessageClass,MessageSource,MessageText\r\n\"Note\",\"QuorLibMaker\",\"first\"\r\n");
}

// The open file is not looked up per message; a change to the file or to
// any folder above it must still be noticed at the next message.
TEST_F(MessageLogTest, AFolderAboveTheLogMovedAwayIsNoticedAtTheNextMessage) {
  // The parent folder and then the grandparent folder are moved away; in both cases the next
  // message throws and, once the folders exist again, the next one writes every line.
  for (const std::string moved : {"outer/inner", "outer"}) {
    SCOPED_TRACE(moved);
    const std::string path = folder_ + "outer/inner/Book.log";
    SetLogFile(path);
    LogNote("first");
    std::filesystem::rename(folder_ + moved, folder_ + "elsewhere");
    EXPECT_THROW(LogNote("second"), std::exception);
    std::filesystem::remove_all(folder_ + "elsewhere");
    std::filesystem::create_directories(folder_ + "outer/inner");
    LogNote("third");
    EXPECT_EQ(quortest::ReadFile(path),
              "MessageClass,MessageSource,MessageText\r\n\"Note\",\"QuorLibMaker\",\"first\"\r\n"
              "\"Note\",\"QuorLibMaker\",\"second\"\r\n\"Note\",\"QuorLibMaker\",\"third\"\r\n");
    // Lines and folders are reset so the second round starts empty.
    ClearMessages();
    std::filesystem::remove_all(folder_ + "outer");
  }
}

TEST_F(MessageLogTest, ALogReplacedOrTouchedBetweenMessagesStaysWhole) {
  const std::string path = folder_ + "Book.log";
  SetLogFile(path);
  LogNote("first");
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  LogNote("second");
  quortest::WriteFile(folder_ + "other.log", "other");
  std::filesystem::rename(folder_ + "other.log", path);
  // The replaced file's "other" text is gone: the log is written whole again instead of appended.
  LogNote("third");
  EXPECT_EQ(quortest::ReadFile(path),
            "MessageClass,MessageSource,MessageText\r\n\"Note\",\"QuorLibMaker\",\"first\"\r\n"
            "\"Note\",\"QuorLibMaker\",\"second\"\r\n\"Note\",\"QuorLibMaker\",\"third\"\r\n");
}

TEST_F(MessageLogTest, PanelGetsClassTextSourceAndProgressFlag) {
  SetLogFile(folder_ + "Book.log");
  LogStatus("Loading 1 of 3");
  LogNote("Done");
  ASSERT_EQ(Panel().Messages().size(), 2u);
  EXPECT_EQ(Panel().Messages()[0].Class, "Status");
  EXPECT_EQ(Panel().Messages()[0].Source, "QuorLibMaker");
  // Status messages are marked as progress in the panel and still reach the file.
  EXPECT_TRUE(Panel().Messages()[0].Progress);
  EXPECT_FALSE(Panel().Messages()[1].Progress);
  EXPECT_NE(quortest::ReadFile(folder_ + "Book.log").find("\"Status\",\"QuorLibMaker\",\"Loading 1 of 3\"\r\n"),
            std::string::npos);
  ClearMessages();
  EXPECT_TRUE(Panel().Messages().empty());
}

// A batch of status lines reaches the panel and the file line by line, as
// single posts would, with one event round for all of them.
TEST_F(MessageLogTest, StatusBatchesKeepEveryLineWithOneEventRound) {
  const std::string path = folder_ + "Book.log";
  SetLogFile(path);
  int rounds = 0;
  qh::TheHost().Client().SetEventPump([&] { ++rounds; });
  LogStatuses({"Freeing object 1 of 2 (A)", "Freeing object 2 of 2 (B)"});
  // An empty batch adds no event round, so only one round is counted in all.
  LogStatuses({});
  qh::TheHost().Client().SetEventPump(nullptr);
  EXPECT_EQ(rounds, 1);
  EXPECT_EQ(PanelTexts("Status"), (std::vector<std::string>{"Freeing object 1 of 2 (A)", "Freeing object 2 of 2 (B)"}));
  EXPECT_EQ(quortest::ReadFile(path),
            "MessageClass,MessageSource,MessageText\r\n"
            "\"Status\",\"QuorLibMaker\",\"Freeing object 1 of 2 (A)\"\r\n"
            "\"Status\",\"QuorLibMaker\",\"Freeing object 2 of 2 (B)\"\r\n");
}
