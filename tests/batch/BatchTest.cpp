// Batch mode: the settings dialog driven through its widgets, and whole runs
// of the command against the standalone host and the example component
// system.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "common/Text.h"
#include "frontend/Form_BatchLibMakerSettings.h"
#include "frontend/LibraryMaker_Batch.h"
#include "host/Exports.h"
#include "hostapp/server/Desktop.h"
#include "hostapp/server/Host.h"
#include "hostapp/formats/Json.h"
#include "shell/Settings.h"
#include "tests/support/HostFixture.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// One message box caught by the hook that SetUp installs: its caption, its text and its icon code,
// such as host::eBoxError for the missing record folder.
struct TBox {
  std::string Caption;
  std::string Text;
  int Icon;
};

// Collects the text of every row from top to bottom, so a test can compare a list's visible order
// with a plain vector.
std::vector<std::string> Names(const QListWidget& list) {
  std::vector<std::string> names;
  for (int row = 0; row < list.count(); ++row) names.push_back(list.item(row)->text().toStdString());
  return names;
}

// Splits the file at each newline. A final newline adds no empty line because the loop stops once
// start reaches the end, so "a\n\nb\n" gives "a", "", "b". An empty file gives no lines.
std::vector<std::string> FileLines(const std::string& path) {
  std::vector<std::string> lines;
  const std::string text = quortest::ReadFile(path);
  for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
    end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

class BatchTest : public quortest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    // Each test starts without stored options.
    setenv("QUORHOST_CONFIG_DIR", quortest::MakeTempFolder("config").c_str(), 1);
    // The dialogs and the progress window need a widgets application, and the ASSERT ends SetUp if
    // none can be made.
    ASSERT_TRUE(qh::EnsureWidgetsApplication());
    // Every message box is recorded here instead of being shown, so a modal box never blocks a
    // run. Tests then inspect boxes_ in the order the boxes appeared.
    qh::SetMessageBoxHook([this](const std::string& caption, const std::string& text, int icon) {
      boxes_.push_back({caption, text, icon});
    });
  }
  void TearDown() override {
    // The hook captures this fixture, so it is cleared before the fixture goes away; otherwise a
    // later box would write into a destroyed boxes_.
    qh::SetMessageBoxHook(nullptr);
    HostFixture::TearDown();
  }

  // Looks up a named child of type T and throws when there is none, so a renamed widget fails the
  // test with its name instead of a null dereference.
  template <class T>
  static T& Widget(QWidget& form, const char* name) {
    T* widget = form.findChild<T*>(name);
    if (!widget) throw std::runtime_error(std::string("no widget ") + name);
    return *widget;
  }
  static void Click(QWidget& form, const char* button) {
    QTest::mouseClick(&Widget<QPushButton>(form, button), Qt::LeftButton);
  }
  // Selects every row whose text equals one of the names. Names not in the list are ignored, and
  // rows that are already selected stay selected.
  static void Select(QWidget& form, const char* list, const std::vector<std::string>& names) {
    for (const std::string& name : names)
      for (QListWidgetItem* item : Widget<QListWidget>(form, list).findItems(QString::fromStdString(name), Qt::MatchExactly))
        item->setSelected(true);
  }
  // Refresh is clicked after typing so that the available list is read again from the new record
  // folder before anything is chosen.
  static void SetFolders(QWidget& form, const quor::TBatchFolders& folders) {
    Widget<QLineEdit>(form, "componentSystemEdit").setText(QString::fromStdString(folders.ComponentSystem));
    Widget<QLineEdit>(form, "recordDirectoryEdit").setText(QString::fromStdString(folders.RecordDirectory));
    Widget<QLineEdit>(form, "targetDirectoryEdit").setText(QString::fromStdString(folders.TargetDirectory));
    Click(form, "refreshButton");
  }

  // Runs the command; drive works the modal settings dialog and closes it.
  static void RunBatch(const std::function<void(QWidget& form)>& drive) {
    // A zero-delay timer fires only when an event loop runs, and the first one is the modal loop
    // that RunBatchMode opens, so the driver finds the settings dialog active. If another modal
    // window is up instead, it is closed so the run cannot wait forever.
    QTimer::singleShot(0, [drive] {
      QWidget* form = qobject_cast<quor::TLibMakerSettingsForm*>(QApplication::activeModalWidget());
      if (!form) {
        ADD_FAILURE() << "the settings dialog is not showing";
        if (QWidget* other = QApplication::activeModalWidget()) other->close();
        return;
      }
      drive(*form);
    });
    quor::RunBatchMode();
  }
  // Builds the usual driver: type the folders, select the named workbooks, add them and confirm.
  // Folders and names are captured by value because the lambda runs after Choose has returned.
  static std::function<void(QWidget&)> Choose(const quor::TBatchFolders& folders, const std::vector<std::string>& names) {
    return [folders, names](QWidget& form) {
      SetFolders(form, folders);
      Select(form, "availableList", names);
      Click(form, "addButton");
      Click(form, "okButton");
    };
  }

  // The stages whose times a workbook's message log notes, in order.
  static std::string StageTimes(const std::string& log) {
    std::string stages;
    // Matches a note such as "Total Merge time  = 00:00:03", with two spaces before the "=", and
    // captures the stage word. Each stage is followed by a space, which is why the expected text
    // is "Merge completion ".
    const std::regex note(R"("Note","QuorLibMaker","Total (\w+) time  = \d\d:\d\d:\d\d")");
    for (const std::string& line : FileLines(log)) {
      std::smatch match;
      if (std::regex_search(line, match, note)) stages += match[1].str() + " ";
    }
    return stages;
  }
  // Lists the file names of open documents of kind "TEXT" in the host's order, which shows which
  // logs the run opened.
  static std::vector<std::string> OpenTextDocuments() {
    std::vector<std::string> paths;
    for (const auto& document : qh::TheHost().Client().OpenDocuments())
      if (document->Kind() == "TEXT") paths.push_back(document->FileName());
    return paths;
  }

  // A copy of the example component system whose obsolete-parts workbook
  // ("A.xls") is left with a single warning and whose discretes workbook
  // ("B.xls") is clean, both in the folder "Records/".
  std::string ExampleWithRecords() {
    const std::string system = quortest::MakeTempFolder("cs");
    fs::copy(quortest::SourceDir() + "/examples/component-system", system, fs::copy_options::recursive);
    // Each library gets a copy of an existing entry under another name, ZENER from DIODE and
    // SOT-223 from SOT-23-5.
    AddCopy(system + "Schematic/Semiconductors.SchLib", "components", "DIODE", "ZENER");
    AddCopy(system + "Footprint/ICs.PcbLib", "footprints", "SOT-23-5", "SOT-223");
    fs::create_directories(system + "Records");
    // The workbooks get short names, so log lines and the per-workbook logs A.log and B.log name
    // them as A and B.
    fs::copy_file(system + "Component Record/Obsolete Parts Component Record.xls", system + "Records/A.xls");
    fs::copy_file(system + "Component Record/Discretes Component Record.xls", system + "Records/B.xls");
    return system;
  }
  // Copies the entry of the list whose name is from, renames the copy and appends it, then
  // rewrites the file. When several entries match, the last one is copied.
  static void AddCopy(const std::string& file, const char* list, const std::string& from, const std::string& name) {
    qh::TJson library = qh::TJson::parse(quortest::ReadFile(file));
    qh::TJson copy;
    for (const qh::TJson& item : library[list])
      if (item["name"] == from) copy = item;
    copy["name"] = name;
    library[list].push_back(copy);
    quortest::WriteFile(file, qh::DumpJson(library));
  }

  // Boxes recorded by the hook; gtest makes a new fixture for each test, so every test starts with
  // an empty list.
  std::vector<TBox> boxes_;
};

// ---- the settings dialog ----

TEST_F(BatchTest, SettingsDialogListsMovesAndReadsBack) {
  const std::string records = quortest::MakeTempFolder("records");
  // Mixed-case extensions, two files that are not .xls and, on the next line, a folder named like
  // a workbook, to show which entries the dialog lists.
  for (const char* name : {"b.XLS", "A.xls", "c.xlsb", "d.txt", "Z.xls"}) quortest::WriteFile(records + name, "");
  fs::create_directories(records + "e.xls");
  // The target folder does not exist yet. MakeTempFolder returns its path with a trailing
  // separator, so "batchpublish" is a sub-folder.
  const std::string target = quortest::MakeTempFolder("target") + "batchpublish";
  // The record folder is given without its separator. The component system and the target edits
  // show one appended, and the record folder reads back with it as records.
  quor::TLibMakerSettingsForm form(nullptr, {"/cs", quor::ExcludeTrailingPathDelimiter(records), target});
  form.Prepare();
  form.show();

  EXPECT_EQ(form.windowTitle(), "Batch Mode Quor Library Maker");
  EXPECT_EQ(form.size(), QSize(864, 559));
  EXPECT_FALSE(Widget<QCheckBox>(form, "fpgaRecordCheck").isChecked());
  EXPECT_TRUE(Widget<QCheckBox>(form, "mfrPackageCodesCheck").isChecked());
  EXPECT_EQ(Widget<QLineEdit>(form, "componentSystemEdit").text(), "/cs/");
  EXPECT_EQ(Widget<QLineEdit>(form, "targetDirectoryEdit").text().toStdString(), target + "/");
  QListWidget& available = Widget<QListWidget>(form, "availableList");
  QListWidget& chosen = Widget<QListWidget>(form, "chosenList");
  // Files and folders alike, sorted without regard to letter case.
  EXPECT_EQ(Names(available), (std::vector<std::string>{"A.xls", "b.XLS", "e.xls", "Z.xls"}));

  // Add-all empties the available list; the three entries removed next come back to it sorted,
  // leaving only b.XLS chosen.
  Click(form, "addAllButton");
  EXPECT_TRUE(Names(available).empty());
  Select(form, "chosenList", {"A.xls", "e.xls", "Z.xls"});
  Click(form, "removeButton");
  EXPECT_EQ(Names(available), (std::vector<std::string>{"A.xls", "e.xls", "Z.xls"}));
  EXPECT_EQ(Names(chosen), std::vector<std::string>{"b.XLS"});

  // Row 2 of the sorted available list is Z.xls. The click selects it and the double click moves
  // it to the end of the chosen list.
  const QRect zRect = available.visualItemRect(available.item(2));
  QTest::mouseClick(available.viewport(), Qt::LeftButton, {}, zRect.center());
  QTest::mouseDClick(available.viewport(), Qt::LeftButton, {}, zRect.center());
  EXPECT_EQ(Names(chosen), (std::vector<std::string>{"b.XLS", "Z.xls"}));
  Click(form, "removeAllButton");
  EXPECT_TRUE(Names(chosen).empty());
  Select(form, "availableList", {"A.xls", "Z.xls"});
  Click(form, "addButton");

  // The edit is typed without a separator, and Folders() still returns "/other/cs/".
  Widget<QLineEdit>(form, "componentSystemEdit").setText("/other/cs");
  Click(form, "okButton");
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(form.Folders().ComponentSystem, "/other/cs/");
  EXPECT_EQ(form.Folders().RecordDirectory, records);
  EXPECT_EQ(form.Folders().TargetDirectory, target + "/");
  EXPECT_EQ(form.ChosenWorkbooks(), (std::vector<std::string>{"A.xls", "Z.xls"}));
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(BatchTest, AMissingRecordFolderIsReportedAndListsNothing) {
  const std::string records = quortest::MakeTempFolder("records");
  quortest::WriteFile(records + "A.xls", "");
  // Both the component system and the target are empty; only the record folder is given.
  quor::TLibMakerSettingsForm form(nullptr, {"", records, ""});
  form.Prepare();
  // A.xls is moved to the chosen list first, so the test also shows that the refresh against a
  // missing folder empties the chosen list.
  Click(form, "addAllButton");
  Widget<QLineEdit>(form, "recordDirectoryEdit").setText(QString::fromStdString(records + "gone"));
  Click(form, "refreshButton");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].Caption, "Error");
  EXPECT_EQ(boxes_[0].Text, "Component Record directory does not exist");
  EXPECT_EQ(boxes_[0].Icon, host::eBoxError);
  EXPECT_TRUE(Names(Widget<QListWidget>(form, "availableList")).empty());
  EXPECT_TRUE(Names(Widget<QListWidget>(form, "chosenList")).empty());
}

// ---- whole runs ----

TEST_F(BatchTest, AWorkbookWithAWarningIsNotBuiltAndTheOthersAre) {
  const std::string system = ExampleWithRecords();
  // Gone.xls is listed while the dialog is shown but is removed before OK, so the run meets a
  // workbook that no longer exists.
  quortest::WriteFile(system + "Records/Gone.xls", "");
  const std::string target = quortest::MakeTempFolder("published") + "batch";
  RunBatch([&](QWidget& form) {
    SetFolders(form, {system, system + "Records", target});
    Click(form, "addAllButton");
    fs::remove(system + "Records/Gone.xls");  // gone before the run starts
    Click(form, "okButton");
  });

  // The time in brackets that starts each workbook's line, such as "(00:01:02) ".
  const std::string time = R"(\(\d\d:\d\d:\d\d\) )";
  const std::vector<std::string> errors = FileLines(target + "/Error Log.txt");
  // Nine lines: A's heading, its component, warning and cell lines and a blank line, then Gone's
  // heading, error and blank line, then the closing line.
  ASSERT_EQ(errors.size(), 9u) << quortest::ReadFile(target + "/Error Log.txt");
  EXPECT_TRUE(std::regex_match(errors[0], std::regex("Errors Occurred processing " + time + system + "Records/A.xls")))
      << errors[0];
  // The warning's line as stored logs have it, then its cell and full text.
  EXPECT_EQ(std::vector<std::string>(errors.begin() + 1, errors.begin() + 5),
            (std::vector<std::string>{"LM1117MPX-3.3", "  Warning: Linear Regulators.SchLib",
                                      "    AM6 (row 6): Warning: Symbol library Linear Regulators.SchLib does not "
                                      "exist or was found in a subdirectory",
                                      ""}));
  // Gone fails before any work is done, so its time is exactly 00:00:00.
  EXPECT_EQ(errors[5], "Errors Occurred processing (00:00:00) " + system + "Records/Gone.xls");
  EXPECT_EQ(errors[6], "ERROR: Could not find component record >> " + system + "Records/Gone.xls");
  EXPECT_EQ(errors[7], "");
  EXPECT_EQ(errors[8], "ERRORS OCCURRED DURING BATCH PUBLISH OPERATION");
  const std::vector<std::string> successes = FileLines(target + "/Success Log.txt");
  ASSERT_EQ(successes.size(), 1u);
  EXPECT_TRUE(std::regex_match(successes[0], std::regex(time + system + "Records/B.xls"))) << successes[0];

  // B, which is clean, publishes its NEX library; A's warning keeps its TI library from being
  // built.
  EXPECT_TRUE(fs::exists(target + "/NEX/NEX DIO SWITCHING.IntLib"));
  EXPECT_FALSE(fs::exists(target + "/TI/TI PWR LDO.IntLib"));
  EXPECT_EQ(OpenTextDocuments(), (std::vector<std::string>{target + "/Error Log.txt", target + "/Success Log.txt"}));
  // Each workbook's message log holds its stage times.
  EXPECT_EQ(StageTimes(target + "/A.log"), "Merge completion ");
  EXPECT_EQ(StageTimes(target + "/B.log"), "Merge Build completion ");

  // The confirmed folders are the run's and are kept for the next one.
  EXPECT_EQ(quor::Settings().FootprintSourceFolder, system + "Footprint/");
  EXPECT_EQ(quor::Settings().PublishedFolder, target + "/");
  // Defaults are empty, so these values come from the store. The record folder was typed without a
  // separator and is stored with one.
  const quor::TBatchFolders stored = quor::LoadBatchFolders({});
  EXPECT_EQ(stored.RecordDirectory, system + "Records/");
  EXPECT_EQ(stored.TargetDirectory, target + "/");
}

TEST_F(BatchTest, ASuccessfulRunRemovesAnEarlierErrorLog) {
  const std::string system = ExampleWithRecords();
  const std::string target = quortest::MakeTempFolder("published");
  // An error log left by an earlier run, which a fully successful run deletes.
  quortest::WriteFile(target + "Error Log.txt", "from an earlier run\n");
  RunBatch(Choose({system, system + "Records/", target}, {"B.xls"}));
  EXPECT_FALSE(fs::exists(target + "Error Log.txt"));
  const std::vector<std::string> successes = FileLines(target + "Success Log.txt");
  // Two lines: the line for B, then the closing success message.
  ASSERT_EQ(successes.size(), 2u);
  EXPECT_EQ(successes[1], "Batch publish operation was successful");
  EXPECT_EQ(OpenTextDocuments(), std::vector<std::string>{target + "Success Log.txt"});
}

TEST_F(BatchTest, AnUnreadableWorkbookEndsTheRunAfterTheLogsAreWritten) {
  const std::string system = ExampleWithRecords();
  // A.xls is overwritten with text that cannot be loaded, and it is processed before B.xls.
  quortest::WriteFile(system + "Records/A.xls", "not a workbook");
  const std::string target = quortest::MakeTempFolder("published");
  // The load failure escapes RunBatch, yet the error log is already complete, B is never published
  // and no success log exists.
  EXPECT_ANY_THROW(RunBatch(Choose({system, system + "Records/", target}, {"A.xls", "B.xls"})));
  const std::vector<std::string> errors = FileLines(target + "Error Log.txt");
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_EQ(errors[1].rfind("Exception occurred loading A.xls(", 0), 0u) << errors[1];
  EXPECT_EQ(errors[3], "ERRORS OCCURRED DURING BATCH PUBLISH OPERATION");
  EXPECT_FALSE(fs::exists(target + "Success Log.txt"));
  EXPECT_FALSE(fs::exists(target + "NEX"));
}

TEST_F(BatchTest, CancelWritesNothingAndAnEmptyTargetFails) {
  // The driver only checks the default target and cancels, so nothing is published or stored.
  RunBatch([](QWidget& form) {
    // The default target lies in the temporary folder, with its separator.
    EXPECT_EQ(Widget<QLineEdit>(form, "targetDirectoryEdit").text().toStdString(),
              quor::SystemTempFolder() + "batchpublish/");
    Click(form, "cancelButton");
  });
  EXPECT_FALSE(fs::exists(quor::SystemTempFolder() + "batchpublish"));
  EXPECT_TRUE(PanelTexts("Note").empty());
  // Cancel stores no folders, so the load returns the defaults it was given.
  EXPECT_EQ(quor::LoadBatchFolders({"cs", "records", "target"}).TargetDirectory, "target");

  // Nothing is published into the current folder when the target is empty.
  const std::string system = ExampleWithRecords();
  try {
    // An empty target must raise "Cannot create folder" out of the run, and no note may reach the
    // messages panel.
    RunBatch(Choose({system, system + "Records/", ""}, {"B.xls"}));
    ADD_FAILURE() << "an empty target folder passed";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot create folder"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(PanelTexts("Note").empty());
}

TEST_F(BatchTest, CancelStopsTheRunBetweenTwoPackagesAndTheLogsSaySo) {
  const std::string system = ExampleWithRecords();
  const std::string target = quortest::MakeTempFolder("published");
  std::string shownWhileRunning;
  // Cancel on the progress window once the clean workbook exports its first package.
  auto* poll = new QTimer;
  poll->setInterval(0);
  QObject::connect(poll, &QTimer::timeout, [&shownWhileRunning, poll] {
    const std::vector<std::string> notes = PanelTexts("Note");
    const bool exporting = std::any_of(notes.begin(), notes.end(), [](const std::string& text) {
      // rfind with a start of 0 only matches at position 0, so this tests whether the note begins
      // with the given text.
      return text.rfind("Exporting files for LibPkg 1 of", 0) == 0;
    });
    if (!exporting) return;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      // Only a visible progress window is cancelled; its label is read first, because the label
      // shows which workbook was running.
      if (window->objectName() != "BatchProgressForm" || !window->isVisible()) continue;
      shownWhileRunning = Widget<QLabel>(*window, "Progress_Label").text().toStdString();
      Click(*window, "Cancel_Button");
    }
    // The poll stops on the first pass that sees the export note, whether or not a progress window
    // was found.
    poll->stop();
    poll->deleteLater();
  });
  poll->start();
  EXPECT_NO_THROW(RunBatch(Choose({system, system + "Records/", target}, {"A.xls", "B.xls"})));
  // A is skipped for its warning, so the export that is cancelled is the one for B, the second
  // workbook.
  EXPECT_EQ(shownWhileRunning, "Publishing workbook 2 of 2: B.xls");
  for (QWidget* window : QApplication::topLevelWidgets())
    EXPECT_FALSE(window->objectName() == "BatchProgressForm" && window->isVisible());

  const std::vector<std::string> errors = FileLines(target + "Error Log.txt");
  ASSERT_EQ(errors.size(), 9u) << quortest::ReadFile(target + "Error Log.txt");
  EXPECT_TRUE(std::regex_match(errors[5], std::regex(R"(Errors Occurred processing \(\d\d:\d\d:\d\d\) )" + system +
                                                     "Records/B.xls")))
      << errors[5];
  EXPECT_TRUE(std::regex_match(errors[6], std::regex("Cancelled after 1 of [0-9]+ packages; nothing more was written")))
      << errors[6];
  EXPECT_EQ(errors[8], "ERRORS OCCURRED DURING BATCH PUBLISH OPERATION");
  EXPECT_FALSE(fs::exists(target + "Success Log.txt"));
  // Exactly one package was written, with its integrated library.
  std::vector<std::string> intLibs;
  for (const auto& entry : fs::recursive_directory_iterator(target))
    if (entry.path().extension() == ".IntLib") intLibs.push_back(entry.path().filename().string());
  EXPECT_EQ(intLibs.size(), 1u);
  // A stop asked for is no error to confirm.
  for (const TBox& box : boxes_) EXPECT_EQ(box.Text.find("Cancelled"), std::string::npos) << box.Text;
  // The cancel is reported as a warning in the messages panel instead of as a box.
  const std::vector<std::string> warnings = PanelTexts("Warning");
  EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(),
                          [](const std::string& text) { return text.rfind("Cancelled after 1 of", 0) == 0; }));
}

}  // namespace
