// The library builder dialog against the standalone host and copies of the
// example component system, driven through its controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>

#include "common/Text.h"
#include "components/QuorComponent.h"
#include "frontend/FiltersDialog.h"
#include "frontend/Form_BatchLibMakerSettings.h"
#include "frontend/LibraryMaker.h"
#include "frontend/LibraryMaker_Batch.h"
#include "frontend/QuorComponentPropertiesDialog.h"
#include "host/ExternalFormComponent.h"
#include "hostapp/server/Host.h"
#include "libraries/LibrariesMerger.h"
#include "libraries/PCBLibrary.h"
#include "shell/Cancellation.h"
#include "shell/Settings.h"
#include "tests/frontend/FrontendSupport.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using quor::TLibraryMakerForm;
using quorfront::Child;
using TTexts = std::vector<std::string>;

// Workbook file names, relative to the copied system's "Component Record/" folder.
constexpr const char* cIcs = "ICs Component Record.xls";
constexpr const char* cObsolete = "Obsolete Parts Component Record.xls";

// Each test gets a fresh host session, a temporary root, and a private copy of the example system
// below that root, which tests may change. "Published/" under the root is the target.
class LibraryMakerTest : public testing::Test {
 protected:
  // The path of a workbook in the copied system, whether or not it exists; tests also pass
  // "Missing.xls" and "Broken.xls".
  std::string Workbook(const std::string& name) const { return system_ + "Component Record/" + name; }

  // A dialog on the example system's folders with workbook in its edit.
  std::unique_ptr<TLibraryMakerForm> Open(const std::string& workbook) {
    // The folders are stored before the form is built, so that Prepare loads them. The edit is
    // then set to the full workbook path, because after Prepare the stored workbook shows only as
    // its folder.
    quorfront::StoreDialogFolders(system_, workbook, target_);
    auto form = std::make_unique<TLibraryMakerForm>(nullptr);
    form->Prepare();
    Edit(*form, "Workbook_Edit").setText(QString::fromStdString(workbook));
    return form;
  }
  static QLineEdit& Edit(TLibraryMakerForm& form, const char* name) { return Child<QLineEdit>(form, name); }
  static QPushButton& Button(TLibraryMakerForm& form, const char* name) { return Child<QPushButton>(form, name); }
  static QTableWidget& List(TLibraryMakerForm& form) { return Child<QTableWidget>(form, "Components_ListView"); }
  static std::string Label(TLibraryMakerForm& form, const char* name) {
    return Child<QLabel>(form, name).text().toStdString();
  }
  static std::string CurrentTab(TLibraryMakerForm& form) {
    const auto& pages = Child<QTabWidget>(form, "Pages");
    return pages.tabText(pages.currentIndex()).toStdString();
  }
  // The texts of every column of a row.
  static TTexts Row(TLibraryMakerForm& form, int row) {
    TTexts texts;
    for (int column = 0; column < List(form).columnCount(); ++column)
      texts.push_back(List(form).item(row, column)->text().toStdString());
    return texts;
  }
  // Column 0 holds the component name. Returns -1 when the name is not listed, for example when it
  // is filtered out.
  static int RowOf(TLibraryMakerForm& form, const std::string& name) {
    for (int row = 0; row < List(form).rowCount(); ++row)
      if (List(form).item(row, 0)->text().toStdString() == name) return row;
    return -1;
  }
  // Looks in the merger rather than the list, so the sheet row is found whatever the list shows;
  // returns -1 when no component has that name.
  static int SheetRowOf(TLibraryMakerForm& form, const std::string& name) {
    for (const auto& component : form.Merger().Components())
      if (component->Name() == name) return component->Record().SheetRow;
    return -1;
  }
  static TTexts ListedNames(TLibraryMakerForm& form) {
    TTexts names;
    for (int row = 0; row < List(form).rowCount(); ++row)
      names.push_back(List(form).item(row, 0)->text().toStdString());
    return names;
  }
  static TTexts CheckedNames(TLibraryMakerForm& form) {
    TTexts names;
    // The tick lives on the column 0 item.
    for (int row = 0; row < List(form).rowCount(); ++row)
      if (List(form).item(row, 0)->checkState() == Qt::Checked)
        names.push_back(List(form).item(row, 0)->text().toStdString());
    return names;
  }
  // The lines of the diagnostics box, which belong to the component last clicked.
  static TTexts Diagnostics(TLibraryMakerForm& form) {
    const auto& box = Child<QListWidget>(form, "Diagnostics_ListBox");
    TTexts texts;
    for (int row = 0; row < box.count(); ++row) texts.push_back(box.item(row)->text().toStdString());
    return texts;
  }
  static TTexts Panel(const std::string& messageClass) {
    // The texts of one class of message in the host's panel, such as "Note", "Warning" or "Error",
    // in panel order.
    TTexts texts;
    for (const qh::TMessage& m : qh::TheHost().Workspace().Messages().Messages())
      if (m.Class == messageClass) texts.push_back(m.Text);
    return texts;
  }
  static bool Logged(const std::string& messageClass, const std::string& text) {
    const TTexts texts = Panel(messageClass);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // A note of prefix followed by a stage time.
  static bool LoggedTime(const std::string& prefix) {
    // Two digits per field, with minutes and seconds limited to 00-59. "Merge Stage Completed in
    // 00:01:07" matches; "Merge Stage Completed in 0:01:07" does not.
    static const std::regex time("[0-9]{2}:[0-5][0-9]:[0-5][0-9]");
    for (const std::string& text : Panel("Note"))
      if (text.rfind(prefix, 0) == 0 && std::regex_match(text.substr(prefix.size()), time)) return true;
    return false;
  }
  // Published library files below folder, relative, sorted.
  static TTexts Tree(const std::string& folder) {
    TTexts files;
    // The error_code overloads make a missing folder give an empty list instead of throwing, for
    // targets that were never created.
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
      if (it->is_regular_file()) files.push_back(fs::relative(it->path(), folder).string());
    std::sort(files.begin(), files.end());
    return files;
  }
  // Runs handler when the next modal dialog is up (the dialog is active
  // then), for a modal exec() started right after.
  template <class Dialog, class Handler>
  static void WhenModal(Handler handler) {
    // A zero-time single shot runs only when an event loop turns, that is, inside the exec() the
    // caller starts next, while the dialog is the active modal widget. The ASSERT returns only
    // from the lambda.
    QTimer::singleShot(0, [handler] {
      auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      handler(*dialog);
    });
  }

  // Calls act once, in the middle of the running stage, as soon as the
  // message panel holds a message starting with prefix.
  template <class Act>
  static void WhenLogged(const std::string& prefix, Act act) {
    // A zero-interval timer fires on every pass of the event loop, which the running stage lets
    // turn while it logs. The timer has no parent and is freed with deleteLater.
    auto* timer = new QTimer;
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, prefix, act] {
      for (const qh::TMessage& m : qh::TheHost().Workspace().Messages().Messages()) {
        if (m.Text.rfind(prefix, 0) != 0) continue;
        // Stopped before act runs, so act is called once even if act itself turns the event loop.
        timer->stop();
        timer->deleteLater();
        act();
        return;
      }
    });
    timer->start();
  }
  // What a preview panel shows: its note, or "<drawing>" when its painter shows.
  static std::string Preview(TLibraryMakerForm& form, const char* panel, const char* note) {
    const auto& label = Child<QLabel>(form, note);
    const auto* drawing = Child<QWidget>(form, panel).findChild<host::TExternalFormComponent*>();
    // Only one of the two may show: the note, or the drawing component inside the panel. isHidden
    // checks each widget's own flag, not its parents'.
    if (!label.isHidden()) {
      EXPECT_TRUE(!drawing || drawing->isHidden()) << "a note beside a drawing in " << panel;
      return label.text().toStdString();
    }
    EXPECT_TRUE(drawing && !drawing->isHidden()) << "neither note nor drawing in " << panel;
    return "<drawing>";
  }
  // The symbol preview first, then the footprint preview.
  static TTexts Previews(TLibraryMakerForm& form) {
    return {Preview(form, "Symbol_Panel", "SymbolNote_Label"), Preview(form, "Footprint_Panel", "FootprintNote_Label")};
  }
  static void Click(TLibraryMakerForm& form, const std::string& component) {
    const int row = RowOf(form, component);
    ASSERT_GE(row, 0) << component;
    // setCurrentCell does not emit cellClicked, so the signal is emitted by hand to run the form's
    // click handling.
    List(form).setCurrentCell(row, 0);
    List(form).cellClicked(row, 0);
  }
  // Only .LibPkg files count as written packages; libraries and logs are left out.
  static TTexts PackagesIn(const std::string& folder) {
    TTexts packages;
    for (const std::string& file : Tree(folder))
      if (quor::EndsWithText(file, ".LibPkg")) packages.push_back(file);
    return packages;
  }

  // Members initialise in declaration order: the session first, then root_, from which system_ and
  // target_ are built, so root_ must stay above them.
  quorfront::THostSession session_{quortest::MakeTempFolder("config")};
  const std::string root_ = quortest::MakeTempFolder("builder");
  const std::string system_ = quorfront::CopyExampleSystem(quortest::SourceDir(), root_);
  const std::string target_ = root_ + "Published/";
};

// 3661 seconds is 1 h 1 min 1 s. 86400 + 65 is a full day plus 65 s; the hours wrap to 00, giving
// "00:01:05".
TEST(StageTimeTextTest, HoursMinutesSecondsWithTheHoursOfADayOrMoreModulo24) {
  const struct {
    long long Seconds;
    const char* Text;
  } cases[] = {{0, "00:00:00"}, {59, "00:00:59"}, {3661, "01:01:01"}, {86399, "23:59:59"}, {86400 + 65, "00:01:05"}};
  for (const auto& c : cases) EXPECT_EQ(quor::StageTimeText(std::chrono::seconds(c.Seconds)), c.Text) << c.Seconds;
}

TEST_F(LibraryMakerTest, FreshInstallationOpensWithEmptyEditsAndTheInitialControls) {
  // No folders were stored, so every edit starts empty.
  auto form = std::make_unique<TLibraryMakerForm>(nullptr);
  form->Prepare();
  EXPECT_EQ(form->windowTitle(), "Library builder");
  EXPECT_EQ(form->size(), QSize(961, 534));
  const auto& pages = Child<QTabWidget>(*form, "Pages");
  TTexts tabs;
  for (int i = 0; i < pages.count(); ++i) tabs.push_back(pages.tabText(i).toStdString());
  EXPECT_EQ(tabs, (TTexts{"General", "Components", "Configure Folders", "Auto View Parameters"}));
  EXPECT_EQ(CurrentTab(*form), "General");
  for (const char* edit :
       {"Workbook_Edit", "Target_Edit", "SchLib_Edit", "PcbLib_Edit", "SimModels_Edit", "Pcb3dLib_Edit"})
    EXPECT_EQ(Edit(*form, edit).text(), "") << edit;
  const struct {
    const char* Name;
    const char* Text;
    bool Checked;
  } boxes[] = {{"FpgaRecord_CheckBox", "Current Component Record is a FPGA record", false},
               {"UseMfrPkgCodes_CheckBox", "Use Manufacturer Package Reference Codes instead of Footprint Codes", true},
               {"OpenPackages_CheckBox", "Open Library Packages after creation", true},
               {"CompilePackages_CheckBox", "Compile and Close Library Package after creation", false}};
  // Checks the text and the initial state of each option.
  for (const auto& b : boxes) {
    EXPECT_EQ(Child<QCheckBox>(*form, b.Name).text(), b.Text);
    EXPECT_EQ(Child<QCheckBox>(*form, b.Name).isChecked(), b.Checked) << b.Name;
  }
  const struct {
    const char* Name;
    const char* Text;
    bool Enabled;
  } buttons[] = {{"Build_Button", "&Build LIBs", false},
                 {"Cancel_Button", "Cancel", true},
                 {"RefreshAndBuild_Button", "Refresh and Build Libraries", true},
                 {"Properties_Button", "Properties...", false},
                 {"RefreshComponents_Button", "Refresh Components", true},
                 {"Filter_Button", "Filter...", true},
                 {"AllOn_Button", "All On", true},
                 {"AllOff_Button", "All Off", true}};
  // Build and Properties start disabled because nothing has been refreshed yet.
  for (const auto& b : buttons) {
    EXPECT_EQ(Button(*form, b.Name).text(), b.Text);
    EXPECT_EQ(Button(*form, b.Name).isEnabled(), b.Enabled) << b.Name;
  }
  TTexts headers;
  for (int column = 0; column < List(*form).columnCount(); ++column)
    headers.push_back(List(*form).horizontalHeaderItem(column)->text().toStdString());
  // Nine columns; the last holds the component's workbook row.
  EXPECT_EQ(headers, (TTexts{"Component Name", "Library Reference", "Sch Library", "Footprint", "Pcb Library",
                             "Pcb3d Model", "Pcb3d Library", "Sim Model", "Row"}));
  EXPECT_EQ(Child<QPlainTextEdit>(*form, "AutoView_Memo").toPlainText(), "value");
  EXPECT_EQ(Child<QPlainTextEdit>(*form, "ComponentParameters_Memo").toPlainText(), "set position");
  EXPECT_EQ(Label(*form, "Count_Label"), "Total : 0, Filtered: 0");
  EXPECT_EQ(Label(*form, "Diagnostics_Label"), "  Warnings and Errors  ");

  // The compile option shows exactly while packages are opened.
  auto& open = Child<QCheckBox>(*form, "OpenPackages_CheckBox");
  auto& compile = Child<QCheckBox>(*form, "CompilePackages_CheckBox");
  EXPECT_FALSE(compile.isHidden());
  open.click();
  EXPECT_TRUE(compile.isHidden());
  open.click();
  EXPECT_FALSE(compile.isHidden());

  // The source folders do not exist: they are the first thing to set up.
  form->show();
  EXPECT_EQ(CurrentTab(*form), "Configure Folders");

  // Cancel before any refresh still ends the session and saves the edits.
  form.reset();
  // The form's destruction logs this note, with the workbook name between quotes, empty here.
  EXPECT_TRUE(Logged("Note", "Finished publishing \"\", cleaning up memory..."));
  const quor::TDialogFolders saved = quor::LoadDialogFolders();
  EXPECT_EQ(saved.RecordWorkbook, "");
  EXPECT_EQ(saved.Published, "");
}

TEST_F(LibraryMakerTest, SettingsComeFromTheOptionsStoreAndGoBackWhenTheDialogCloses) {
  // The stored workbook is a file, yet after Prepare the edit below shows only its folder.
  quorfront::StoreDialogFolders(system_, Workbook(cIcs), target_);
  auto form = std::make_unique<TLibraryMakerForm>(nullptr);
  form->Prepare();
  EXPECT_EQ(Edit(*form, "Workbook_Edit").text().toStdString(), system_ + "Component Record/");
  EXPECT_EQ(Edit(*form, "SchLib_Edit").text().toStdString(), system_ + "Schematic/");
  EXPECT_EQ(Edit(*form, "Pcb3dLib_Edit").text().toStdString(), system_ + "PCB3D/");
  EXPECT_EQ(Edit(*form, "Target_Edit").text().toStdString(), target_);

  // The workbook browse starts in the edit's folder and offers workbooks only.
  WhenModal<QFileDialog>([this](QFileDialog& browse) {
    EXPECT_EQ(browse.windowTitle(), "Open source workbook to publish");
    EXPECT_EQ(browse.nameFilters(), QStringList{"Record Workbooks (*.xls *.xlsx *.ods)"});
    EXPECT_EQ(browse.fileMode(), QFileDialog::ExistingFile);
    // absolutePath has no trailing separator, hence the appended "/".
    EXPECT_EQ(browse.directory().absolutePath().toStdString() + "/", system_ + "Component Record/");
    browse.selectFile(QString::fromStdString(Workbook(cObsolete)));
    static_cast<QDialog&>(browse).accept();
  });
  // The browse dialog is modal, so its handler was queued before this click and runs inside it.
  Child<QToolButton>(*form, "Workbook_Browse").click();
  EXPECT_EQ(Edit(*form, "Workbook_Edit").text().toStdString(), Workbook(cObsolete));
  // Typed without a trailing separator, to see that the edit is saved exactly as typed.
  Edit(*form, "Target_Edit").setText(QString::fromStdString(root_ + "Elsewhere"));
  WhenModal<TLibraryMakerForm>([](TLibraryMakerForm& shown) {
    EXPECT_EQ(CurrentTab(shown), "General");  // every source folder exists
    Button(shown, "Cancel_Button").click();
  });
  // exec shows the form modally; the queued handler cancels it, which rejects the dialog.
  EXPECT_EQ(form->exec(), QDialog::Rejected);
  form.reset();
  EXPECT_TRUE(Logged("Note", "Finished publishing \"" + std::string(cObsolete) + "\", cleaning up memory..."));
  const quor::TDialogFolders saved = quor::LoadDialogFolders();
  // The workbook's folder is saved, not the file picked in the browse.
  EXPECT_EQ(saved.RecordWorkbook, system_ + "Component Record/");
  EXPECT_EQ(saved.Published, root_ + "Elsewhere");  // as typed
  EXPECT_EQ(saved.PcbLib, system_ + "Footprint/");
  EXPECT_EQ(saved.SimModels, system_ + "SIM Model/");
}

TEST_F(LibraryMakerTest, RefreshListsEveryComponentWithItsSourcesAndDiagnostics) {
  const auto form = Open(Workbook(cObsolete));
  Edit(*form, "Target_Edit").setText(QString::fromStdString(root_ + "Out"));
  Child<QPlainTextEdit>(*form, "AutoView_Memo").setPlainText("value\nTolerance\n");
  // The refresh also copies the edits and memos into the settings, as checked below.
  Button(*form, "RefreshComponents_Button").click();
  EXPECT_TRUE(session_.Boxes().empty());
  // The obsolete workbook holds only the two rows broken on purpose. MergeResult stays false for
  // it, while the ICs workbook gives true in later tests.
  EXPECT_EQ(form->Stage(), TLibraryMakerForm::cRefreshed);
  EXPECT_FALSE(form->MergeResult());
  EXPECT_EQ(form->windowTitle(), "Library builder");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // The target gains a trailing separator in the settings. Each memo line becomes a name, and the
  // trailing empty line is dropped.
  EXPECT_EQ(quor::Settings().PublishedFolder, root_ + "Out/");
  EXPECT_EQ(quor::Settings().AutoViewParameterNames, (TTexts{"value", "Tolerance"}));
  EXPECT_EQ(quor::Settings().ComponentParameterNames, TTexts{"set position"});
  EXPECT_TRUE(LoggedTime("Merge Stage Completed in "));

  EXPECT_EQ(ListedNames(*form), (TTexts{"BZX84-C3V3", "LM1117MPX-3.3"}));
  EXPECT_EQ(Label(*form, "Count_Label"), "Total : 2, Filtered: 2");
  EXPECT_TRUE(CheckedNames(*form).empty());
  // The first component is shown as if clicked.
  EXPECT_EQ(List(*form).currentRow(), 0);
  EXPECT_EQ(Diagnostics(*form), TTexts{"Error: The symbol ZENER was not found in the SCH libraries"});
  // Row 1 is LM1117MPX-3.3; cellClicked is emitted directly, as a real click would emit it.
  form->findChild<QTableWidget*>("Components_ListView")->cellClicked(1, 0);
  EXPECT_EQ(Diagnostics(*form),
            (TTexts{"Error: The footprint DCY0004A was not found in the PCB libraries",
                    "Warning: Symbol library Linear Regulators.SchLib does not exist or was found in a subdirectory"}));
  EXPECT_TRUE(Button(*form, "Build_Button").isEnabled());
  EXPECT_TRUE(Button(*form, "Properties_Button").isEnabled());
  EXPECT_TRUE(Button(*form, "RefreshAndBuild_Button").isEnabled());
  EXPECT_FALSE(Button(*form, "RefreshComponents_Button").isEnabled());  // for the rest of the dialog's life
}

TEST_F(LibraryMakerTest, AWorkbookPathLongerThan255CharactersIsLoadedWhole) {
  std::string folder = root_;
  while (folder.size() <= 255) folder += std::string(40, 'd') + "/";
  fs::create_directories(folder);
  fs::copy_file(Workbook(cIcs), folder + cIcs);
  // Open stores the long path and puts the full workbook path in the edit.
  const auto form = Open(folder + cIcs);
  form->Refresh();
  EXPECT_TRUE(session_.Boxes().empty());
  EXPECT_TRUE(form->MergeResult());
  EXPECT_EQ(ListedNames(*form).size(), 10u);
}

TEST_F(LibraryMakerTest, ColumnsTellUndefinedSourcesFromOnesNotRequired) {
  // "Undefined" marks a source the component lacks, such as the symbol ZENER for BZX84-C3V3. "Not
  // Required" marks an FPGA part's footprint, and "None Required" a missing sim model.
  const struct {
    const char* Workbook;
    bool Fpga;
    const char* Component;
    TTexts Columns;
  } cases[] = {
      {cObsolete, false, "BZX84-C3V3",
       {"Undefined", "Undefined", "SOT23", "NEX DIO ZENER.PcbLib", "Model", "Library", "None Required"}},
      {cObsolete, false, "LM1117MPX-3.3",
       {"LM1117MPX-3.3", "TI PWR LDO.SchLib", "Undefined", "Undefined", "Model", "Library", "None Required"}},
      {cIcs, false, "LM358DR",
       {"LM358DR", "TI AMP OPAMP.SchLib", "D0008A", "TI AMP OPAMP.PcbLib", "Model", "Library", "LM358.ckt"}},
      {"FPGA/Lattice iCE40 Component Record.xls", true, "ICE40UP5K-SG48I",
       {"ICE40UP5K-SG48I", "LAT FPGA ICE40.SchLib", "Not Required", "Not Required", "Model", "Library",
        "None Required"}},
  };
  for (const auto& c : cases) {
    const auto form = Open(Workbook(c.Workbook));
    // The FPGA box must be set before Refresh; ICE40UP5K-SG48I shows "Not Required" footprint
    // columns in that case.
    Child<QCheckBox>(*form, "FpgaRecord_CheckBox").setChecked(c.Fpga);
    form->Refresh();
    const int row = RowOf(*form, c.Component);
    ASSERT_GE(row, 0) << c.Component;
    TTexts expected = c.Columns;
    // The expected row is the name, then the seven source columns, then the sheet row taken from
    // the merger.
    expected.insert(expected.begin(), c.Component);
    expected.push_back(std::to_string(SheetRowOf(*form, c.Component)));
    EXPECT_EQ(Row(*form, row), expected);
  }
}

TEST_F(LibraryMakerTest, FilterRefillsTheListAndCheckMarksSurviveIt) {
  // Without its model file LM358 has a diagnostic; the other components stay clean.
  fs::remove(system_ + "SIM Model/OpAmps/LM358.ckt");
  const auto form = Open(Workbook(cIcs));
  form->Refresh();
  const TTexts all = ListedNames(*form);
  // At first no component is hidden: the list holds every component that the ShowAll filter
  // passes.
  ASSERT_EQ(all.size(), quor::Count(quor::ComponentFilter::ShowAll(), form->Merger().Components()));
  // With that one file gone, both of these lose their sim model; every other ICs component stays
  // clean.
  const TTexts broken = {"LM2904DR", "LM358DR"};
  TTexts clean;
  for (const std::string& name : all)
    if (std::find(broken.begin(), broken.end(), name) == broken.end()) clean.push_back(name);
  ASSERT_EQ(clean.size() + broken.size(), all.size());
  EXPECT_EQ(Row(*form, RowOf(*form, "LM358DR"))[7], "Undefined");  // Sim Model

  // One broken and one clean component are ticked before filtering, to see which ticks survive.
  List(*form).item(RowOf(*form, "LM358DR"), 0)->setCheckState(Qt::Checked);
  List(*form).item(RowOf(*form, clean[0]), 0)->setCheckState(Qt::Checked);
  // Only the clean components: every kind off, the clean item on.
  WhenModal<quor::TFilterDialog>([](quor::TFilterDialog& dialog) {
    Child<QPushButton>(dialog, "AllOff_Button").click();
    // Row 27 is the clean item, the last row of the filter list.
    Child<QListWidget>(dialog, "DisplayOptions_CheckListBox").item(27)->setCheckState(Qt::Checked);
    Child<QPushButton>(dialog, "OK_Button").click();
  });
  Button(*form, "Filter_Button").click();
  EXPECT_TRUE(form->Filter().Kinds.none());
  EXPECT_EQ(ListedNames(*form), clean);
  // The tick of the listed clean component stays; LM358DR is filtered out.
  EXPECT_EQ(CheckedNames(*form), TTexts{clean[0]});
  // The label's first number is the rows listed and its second is all components: here the clean
  // ones out of all.
  EXPECT_EQ(Label(*form, "Count_Label"), quor::Format("Total : %zu, Filtered: %zu", clean.size(), all.size()));

  // A cancelled filter dialog refills with the filter unchanged.
  WhenModal<quor::TFilterDialog>(
      [](quor::TFilterDialog& dialog) { Child<QPushButton>(dialog, "Cancel_Button").click(); });
  Button(*form, "Filter_Button").click();
  // A cancel leaves the filter as it was, so the same clean list comes back.
  EXPECT_EQ(ListedNames(*form), clean);

  WhenModal<quor::TFilterDialog>([](quor::TFilterDialog& dialog) {
    Child<QPushButton>(dialog, "ShowAll_Button").click();
    Child<QPushButton>(dialog, "OK_Button").click();
  });
  Button(*form, "Filter_Button").click();
  // Used On ticks every kind in use plus the clean item, so all rows return, and LM358DR comes
  // back still ticked.
  EXPECT_EQ(ListedNames(*form), all);
  TTexts checked = CheckedNames(*form);
  std::sort(checked.begin(), checked.end());
  TTexts expected = {"LM358DR", clean[0]};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(checked, expected);

  Button(*form, "AllOn_Button").click();
  // All On marks every component of the merger as selected, not only the listed rows.
  for (const auto& component : form->Merger().Components()) EXPECT_TRUE(component->Selected()) << component->Name();
  Button(*form, "AllOff_Button").click();
  EXPECT_TRUE(CheckedNames(*form).empty());
  for (const auto& component : form->Merger().Components()) EXPECT_FALSE(component->Selected()) << component->Name();
}

TEST_F(LibraryMakerTest, RefreshWithoutAWorkbookReportsItAndLeavesNothingToBuild) {
  const auto form = Open(Workbook(cIcs));
  form->Refresh();
  ASSERT_TRUE(form->MergeResult());
  ASSERT_TRUE(Button(*form, "Build_Button").isEnabled());
  // An empty edit, a file that does not exist and a folder given in place of a file each raise the
  // error box; the double space is part of the message.
  const struct {
    std::string Text;
    std::string Box;
  } cases[] = {{"", "No Source Component Record Sheet has been specified"},
               {Workbook("Missing.xls"), "Could  not find the Record Sheet: " + Workbook("Missing.xls")},
               {system_ + "Component Record/", "Could  not find the Record Sheet: " + system_ + "Component Record/"}};
  for (const auto& c : cases) {
    session_.ClearBoxes();
    // The Components tab is made current first, so the switch back to General can be seen.
    Child<QTabWidget>(*form, "Pages").setCurrentIndex(1);
    Edit(*form, "Workbook_Edit").setText(QString::fromStdString(c.Text));
    Button(*form, "RefreshAndBuild_Button").click();
    ASSERT_EQ(session_.Boxes().size(), 1u) << c.Text;
    EXPECT_EQ(session_.Boxes()[0].Caption, "Error");
    EXPECT_EQ(session_.Boxes()[0].Text, c.Box);
    EXPECT_EQ(session_.Boxes()[0].Icon, 2);
    EXPECT_FALSE(form->MergeResult());
    EXPECT_EQ(CurrentTab(*form), "General");
    // A failed refresh empties the list and the diagnostics and leaves nothing to build, even
    // after the earlier good refresh.
    EXPECT_EQ(List(*form).rowCount(), 0);
    EXPECT_TRUE(Diagnostics(*form).empty());
    EXPECT_FALSE(Button(*form, "Build_Button").isEnabled());
    EXPECT_FALSE(Button(*form, "Properties_Button").isEnabled());
    EXPECT_EQ(form->windowTitle(), "Library builder");
    EXPECT_EQ(form->result(), QDialog::Rejected);
  }
  // Logged by the failed refreshes; checked once, after the loop.
  EXPECT_TRUE(Logged("Error", "Errors or warnings occurred, review these before building"));
  // Tree gives an empty list for a target that was never created, so this check also passes then.
  for (const std::string& file : Tree(target_)) EXPECT_FALSE(quor::EndsWithText(file, ".LibPkg")) << file;
}

TEST_F(LibraryMakerTest, AFailingLoadEndsTheClickWithTheErrorBox) {
  // A file named .xls whose contents are not a workbook.
  quortest::WriteFile(Workbook("Broken.xls"), "not a workbook");
  const auto form = Open(Workbook("Broken.xls"));
  Button(*form, "RefreshAndBuild_Button").click();
  ASSERT_EQ(session_.Boxes().size(), 1u);
  EXPECT_EQ(session_.Boxes()[0].Caption, "Error");
  EXPECT_EQ(session_.Boxes()[0].Icon, 2);
  EXPECT_FALSE(session_.Boxes()[0].Text.empty());
  // The caption says what failed.
  EXPECT_EQ(form->windowTitle().toStdString(), "Library builder - Refresh failed: " + session_.Boxes()[0].Text);
  EXPECT_EQ(form->Stage(), TLibraryMakerForm::cRefreshed);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(Button(*form, "Build_Button").isEnabled());
  EXPECT_TRUE(Button(*form, "RefreshAndBuild_Button").isEnabled());
  EXPECT_TRUE(Tree(target_).size() <= 1u);  // at most the message log
}

TEST_F(LibraryMakerTest, ButtonsThatStartAStageAreDisabledWhileOneRuns) {
  const auto form = Open(Workbook(cIcs));
  std::vector<bool> enabled;
  // The message log lets the timer fire in the middle of the stage.
  QTimer::singleShot(0, [&] {
    // Records the enabled state of each button that starts a stage, taken while the refresh runs.
    for (const char* name : {"RefreshAndBuild_Button", "RefreshComponents_Button", "Build_Button"})
      enabled.push_back(Button(*form, name).isEnabled());
  });
  Button(*form, "RefreshComponents_Button").click();
  // All three buttons were off during the stage.
  EXPECT_EQ(enabled, (std::vector<bool>{false, false, false}));
  // After the refresh, both stage buttons are on again.
  EXPECT_TRUE(Button(*form, "RefreshAndBuild_Button").isEnabled());
  EXPECT_TRUE(Button(*form, "Build_Button").isEnabled());
}

TEST_F(LibraryMakerTest, PreviewsOpenTheFootprintLibraryOnlyForTheirTimeAndPropertiesShowTheComponent) {
  const auto form = Open(Workbook(cIcs));
  form->Refresh();
  const int row = RowOf(*form, "LM358DR");
  ASSERT_GE(row, 0);
  // Clicking draws the previews; afterwards no footprint source library still has a document open.
  List(*form).cellClicked(row, 0);
  EXPECT_TRUE(session_.Boxes().empty());
  for (const auto& component : form->Merger().Components()) {
    // Components without a footprint or without a source library are skipped.
    if (!component->Footprint() || !component->Footprint()->SourceLibrary()) continue;
    EXPECT_EQ(component->Footprint()->SourceLibrary()->Document(), nullptr) << component->Name();
  }

  List(*form).setCurrentCell(row, 0);
  std::string designator;
  // The double-click opens the properties modally; the handler reads the value in the first detail
  // row and closes the dialog.
  WhenModal<quor::TQuorComponentProperties_Form>([&](quor::TQuorComponentProperties_Form& properties) {
    designator = Child<QTableWidget>(properties, "ComponentDetails_ListView").item(0, 1)->text().toStdString();
    properties.reject();
  });
  List(*form).cellDoubleClicked(row, 0);
  // "U?" is the designator the properties show for LM358DR.
  EXPECT_EQ(designator, "U?");
}

TEST_F(LibraryMakerTest, RefreshAndBuildPublishesWhatTheCommandLinePublishes) {
  const auto form = Open(Workbook(cIcs));
  Child<QCheckBox>(*form, "CompilePackages_CheckBox").setChecked(true);
  // The overall count, as the bar shows it while the run goes.
  auto& overall = Child<QProgressBar>(*form, "RunSteps_Bar");
  std::vector<std::pair<int, int>> shown;
  // Only changes seen while the bar is visible are kept.
  QObject::connect(&overall, &QProgressBar::valueChanged, [&] {
    if (!overall.isHidden()) shown.emplace_back(overall.value(), overall.maximum());
  });
  Button(*form, "RefreshAndBuild_Button").click();
  ASSERT_TRUE(session_.Boxes().empty()) << session_.Boxes()[0].Text;
  // Every step of the run was planned: the count ends at M of M, past the
  // records, sources and the build's symbols and footprints.
  ASSERT_FALSE(shown.empty());
  // The last value shown equals the maximum, so every planned step ran.
  EXPECT_EQ(shown.back().first, shown.back().second);
  // Twice the component count is only a lower bound for the steps planned.
  EXPECT_GT(shown.back().second, form->Merger().Components().size() * 2);
  EXPECT_TRUE(overall.isHidden());
  // A successful run titles the form "Done", accepts it and leaves it in the building stage.
  EXPECT_EQ(form->windowTitle(), "Done");
  EXPECT_EQ(form->result(), QDialog::Accepted);
  EXPECT_EQ(form->Stage(), TLibraryMakerForm::cBuilding);
  EXPECT_TRUE(LoggedTime("Build Stage Completed in "));
  EXPECT_TRUE(LoggedTime("Total completion time  = "));

  const std::string published = root_ + "ByCommand/";
  // The same workbook, published by the command line into a separate folder, with each path quoted
  // for the shell.
  const std::string args =
      "--quiet publish '" + Workbook(cIcs) + "' --component-system '" + system_ + "' --target '" + published + "'";
  ASSERT_EQ(quortest::RunQuorhost(args).Status, 0);
  TTexts expected = Tree(published);
  // Only the command line writes "Success Log.txt", so it is dropped before the comparison.
  expected.erase(std::remove(expected.begin(), expected.end(), "Success Log.txt"), expected.end());
  const TTexts tree = Tree(target_);
  ASSERT_EQ(tree, expected);
  for (const std::string& file : tree) {
    if (quor::EndsWithText(file, ".log")) continue;  // the stage messages differ
    // Each side replaces its own target path with "<TARGET>/", so paths written into the files
    // compare equal.
    EXPECT_EQ(quor::ReplaceAll(quortest::ReadFile(target_ + file), target_, "<TARGET>/"),
              quor::ReplaceAll(quortest::ReadFile(published + file), published, "<TARGET>/"))
        << file;
  }
}

TEST_F(LibraryMakerTest, TheCommandShowsTheDialogModallyAndDestroysIt) {
  quorfront::StoreDialogFolders(system_, Workbook(cIcs), target_);
  std::string tab;
  WhenModal<TLibraryMakerForm>([&](TLibraryMakerForm& form) {
    tab = CurrentTab(form);
    Button(form, "Cancel_Button").click();
  });
  // RunLibraryBuilder shows the form modally; the queued handler cancels it.
  quor::RunLibraryBuilder();
  EXPECT_EQ(tab, "General");
  EXPECT_TRUE(Logged("Note", "Finished publishing \"\", cleaning up memory..."));
  // No top-level library builder remains, so the form was destroyed, not just hidden.
  for (QWidget* window : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<TLibraryMakerForm*>(window), nullptr);
}

// ---- previews, failed stages, cancel ----

TEST_F(LibraryMakerTest, PreviewsFollowTheSelectionAndSayWhyThereIsNoDrawing) {
  const auto form = Open(Workbook(cObsolete));
  form->Refresh();
  // Each component shows a drawing where its source is found, and a note naming what is missing
  // where it is not.
  const struct {
    const char* Component;
    TTexts Previews;
  } cases[] = {
      {"BZX84-C3V3", {"Symbol ZENER not found in the schematic libraries", "<drawing>"}},
      {"LM1117MPX-3.3", {"<drawing>", "Footprint DCY0004A not found in the PCB libraries"}},
      // Back again: never the drawing of the component before.
      {"BZX84-C3V3", {"Symbol ZENER not found in the schematic libraries", "<drawing>"}},
  };
  for (const auto& c : cases) {
    // Click selects the row and emits cellClicked, which updates both previews.
    Click(*form, c.Component);
    EXPECT_EQ(Previews(*form), c.Previews) << c.Component;
  }

  // A component that needs no footprint says so.
  Child<QCheckBox>(*form, "FpgaRecord_CheckBox").setChecked(true);
  // The FPGA workbook, read as FPGA, where ICE40UP5K-SG48I needs no footprint.
  Edit(*form, "Workbook_Edit").setText(QString::fromStdString(Workbook("FPGA/Lattice iCE40 Component Record.xls")));
  form->Refresh();
  Click(*form, "ICE40UP5K-SG48I");
  EXPECT_EQ(Previews(*form), (TTexts{"<drawing>", "No footprint required"}));

  // A workbook that cannot be found empties the list and both previews.
  Edit(*form, "Workbook_Edit").setText(QString::fromStdString(Workbook("Missing.xls")));
  form->Refresh();
  // Both notes show empty text, and neither panel shows a drawing.
  EXPECT_EQ(Previews(*form), (TTexts{"", ""}));
}

TEST_F(LibraryMakerTest, AFailedBuildLeavesTheBuildingStageAndTheNextRefreshWorks) {
  const auto form = Open(Workbook(cIcs));
  // The refresh runs alone first, so the build below is the stage that fails.
  Button(*form, "RefreshComponents_Button").click();
  ASSERT_TRUE(form->MergeResult());
  // A file where the first package's folder goes makes the export fail.
  const std::string blocker = target_ + "TI";
  quortest::WriteFile(blocker, "in the way");
  Button(*form, "Build_Button").click();
  ASSERT_EQ(session_.Boxes().size(), 1u);
  EXPECT_EQ(form->windowTitle().toStdString(), "Library builder - Build failed: " + session_.Boxes()[0].Text);
  // The failed build returns the form to the refreshed stage, restores the cursor and turns the
  // buttons that start stages back on.
  EXPECT_EQ(form->Stage(), TLibraryMakerForm::cRefreshed);
  EXPECT_NE(form->result(), QDialog::Accepted);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  for (const char* name : {"RefreshAndBuild_Button", "Build_Button", "Properties_Button", "Filter_Button"})
    EXPECT_TRUE(Button(*form, name).isEnabled()) << name;
  // The previews draw again.
  Click(*form, "LM358DR");
  EXPECT_EQ(Previews(*form), (TTexts{"<drawing>", "<drawing>"}));

  // Once the file is gone, a full run publishes normally.
  fs::remove(blocker);
  session_.ClearBoxes();
  Button(*form, "RefreshAndBuild_Button").click();
  EXPECT_TRUE(session_.Boxes().empty());
  EXPECT_EQ(form->windowTitle(), "Done");
  EXPECT_FALSE(PackagesIn(target_).empty());
}

TEST_F(LibraryMakerTest, ATargetThatCannotBeMadeDoesNotSpoilLaterRefreshesNorBatchRuns) {
  // A plain file sits where the target's parent folder would be, so the target cannot be created.
  quortest::WriteFile(root_ + "afile", "a file, not a folder");
  auto form = Open(Workbook(cIcs));
  Edit(*form, "Target_Edit").setText(QString::fromStdString(root_ + "afile/sub"));
  Button(*form, "RefreshAndBuild_Button").click();
  ASSERT_EQ(session_.Boxes().size(), 1u);
  // Only the "Cannot create folder" part of the box text is checked.
  EXPECT_NE(session_.Boxes()[0].Text.find("Cannot create folder"), std::string::npos) << session_.Boxes()[0].Text;

  // Corrected, the next run works and logs where it should.
  session_.ClearBoxes();
  Edit(*form, "Target_Edit").setText(QString::fromStdString(target_));
  Button(*form, "RefreshAndBuild_Button").click();
  ASSERT_TRUE(session_.Boxes().empty()) << session_.Boxes()[0].Text;
  EXPECT_EQ(form->windowTitle(), "Done");
  // The log is written to the target, named after the workbook with ".log" in place of ".xls".
  EXPECT_TRUE(quortest::FileExists(target_ + quor::ChangeFileExt(cIcs, ".log")));

  // The same when a batch run follows the failed refresh (once the dialog
  // closed, as batch mode cannot start while it shows).
  form.reset();
  // A second form fails the same way before the batch run.
  auto again = Open(Workbook(cIcs));
  Edit(*again, "Target_Edit").setText(QString::fromStdString(root_ + "afile/sub"));
  Button(*again, "RefreshAndBuild_Button").click();
  ASSERT_EQ(session_.Boxes().size(), 1u);
  again.reset();
  session_.ClearBoxes();
  const std::string batchTarget = root_ + "Batch/";
  // Fills in the batch settings: the system, the record folder and the target.
  WhenModal<quor::TLibMakerSettingsForm>([&](quor::TLibMakerSettingsForm& settings) {
    Child<QLineEdit>(settings, "componentSystemEdit").setText(QString::fromStdString(system_));
    Child<QLineEdit>(settings, "recordDirectoryEdit").setText(QString::fromStdString(system_ + "Component Record/"));
    Child<QLineEdit>(settings, "targetDirectoryEdit").setText(QString::fromStdString(batchTarget));
    // After the refresh, the ICs workbook is selected in the available list and added before OK is
    // pressed.
    Child<QPushButton>(settings, "refreshButton").click();
    for (QListWidgetItem* item : Child<QListWidget>(settings, "availableList").findItems(cIcs, Qt::MatchExactly))
      item->setSelected(true);
    Child<QPushButton>(settings, "addButton").click();
    Child<QPushButton>(settings, "okButton").click();
  });
  // RunBatchMode shows the settings dialog modally; the queued handler fills it in and confirms
  // it.
  EXPECT_NO_THROW(quor::RunBatchMode());
  EXPECT_TRUE(quortest::FileExists(batchTarget + "Success Log.txt"));
  // No error log is written, and below, no box repeats a "Cannot" from the earlier failure.
  EXPECT_FALSE(quortest::FileExists(batchTarget + "Error Log.txt")) << quortest::ReadFile(batchTarget + "Error Log.txt");
  for (const auto& box : session_.Boxes()) EXPECT_EQ(box.Text.find("Cannot"), std::string::npos) << box.Text;
}

TEST_F(LibraryMakerTest, CancelEscapeAndClosingStopARefreshAndTheDialogStaysUsable) {
  // Three ways to stop a run: the Cancel button, the Escape key and closing the window.
  const struct {
    const char* Way;
    std::function<void(TLibraryMakerForm&)> Cancel;
  } ways[] = {
      {"Cancel", [](TLibraryMakerForm& form) { Button(form, "Cancel_Button").click(); }},
      {"Escape", [](TLibraryMakerForm& form) { QTest::keyClick(&form, Qt::Key_Escape); }},
      {"close", [](TLibraryMakerForm& form) { form.close(); }},
  };
  for (const auto& way : ways) {
    // Clears the panel, so WhenLogged and the checks below see only this pass's messages.
    qh::TheHost().Workspace().Messages().ClearMessages();
    const auto form = Open(Workbook(cIcs));
    // Shown, so that Escape and close reach a visible dialog.
    form->show();
    // Cancels once the merge reports its second component.
    WhenLogged("Merging Libraries: Component 2 of", [&] { way.Cancel(*form); });
    Button(*form, "RefreshAndBuild_Button").click();
    EXPECT_TRUE(session_.Boxes().empty()) << way.Way;
    EXPECT_TRUE(form->isVisible()) << way.Way;
    EXPECT_EQ(form->windowTitle(), "Library builder - Cancelled; nothing more was written") << way.Way;
    EXPECT_TRUE(Logged("Warning", "Cancelled; nothing more was written")) << way.Way;
    // The merge stops before its fourth component of ten.
    EXPECT_FALSE(Logged("Note", "Merging Libraries: Component 4 of 10")) << way.Way;
    // Nothing reached the build: no packages are written and Build stays disabled.
    EXPECT_TRUE(PackagesIn(target_).empty()) << way.Way;
    EXPECT_FALSE(Button(*form, "Build_Button").isEnabled()) << way.Way;
    EXPECT_TRUE(Button(*form, "RefreshAndBuild_Button").isEnabled()) << way.Way;
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << way.Way;
    // The stop belonged to that stage: a later run of any kind is not stopped.
    EXPECT_FALSE(quor::TCancellation::Requested()) << way.Way;

    // Nothing runs now: Cancel closes the dialog.
    Button(*form, "Cancel_Button").click();
    EXPECT_FALSE(form->isVisible()) << way.Way;
    EXPECT_EQ(form->result(), QDialog::Rejected) << way.Way;
  }
}

TEST_F(LibraryMakerTest, CancelDuringTheBuildStopsBetweenPackagesAndEveryWrittenPackageIsWhole) {
  // A full command-line publish gives the reference files for the one package that the cancelled
  // build writes.
  const std::string published = root_ + "ByCommand/";
  ASSERT_EQ(quortest::RunQuorhost("--quiet publish '" + Workbook(cIcs) + "' --component-system '" + system_ +
                                  "' --target '" + published + "'")
                .Status,
            0);
  const auto form = Open(Workbook(cIcs));
  form->show();
  Child<QCheckBox>(*form, "CompilePackages_CheckBox").setChecked(true);
  // Cancels as the export of the first package starts; that package is still finished.
  WhenLogged("Exporting files for LibPkg 1 of", [&] { Button(*form, "Cancel_Button").click(); });
  Button(*form, "RefreshAndBuild_Button").click();
  EXPECT_TRUE(session_.Boxes().empty());
  EXPECT_TRUE(form->isVisible());
  // The title gives the planned package count, which must be more than one.
  const std::regex cancelled("Library builder - Cancelled after 1 of ([0-9]+) packages; nothing more was written");
  std::smatch match;
  const std::string title = form->windowTitle().toStdString();
  ASSERT_TRUE(std::regex_match(title, match, cancelled)) << title;
  EXPECT_GT(std::stoi(match[1].str()), 1);
  // Cancelling the build returns the form to the refreshed stage, so Build can run again.
  EXPECT_EQ(form->Stage(), TLibraryMakerForm::cRefreshed);
  EXPECT_TRUE(Button(*form, "Build_Button").isEnabled());

  // One package, written whole: every file the full run writes for it, as
  // the full run writes it, and nothing else.
  ASSERT_EQ(PackagesIn(target_).size(), 1u);
  // MFR/PCB/Source/NAME/NAME.LibPkg, its libraries below it, MFR/NAME.IntLib.
  const fs::path packageFile = PackagesIn(target_)[0];
  // The package's own folder, kept with a trailing separator so that a folder whose name merely
  // starts the same way does not match.
  const std::string sources = packageFile.parent_path().string() + "/";
  // For "MFR/PCB/Source/NAME/NAME.LibPkg", four parents up is "MFR", which gives
  // "MFR/NAME.IntLib".
  const std::string intLib =
      packageFile.parent_path().parent_path().parent_path().parent_path().string() + "/" +
      packageFile.stem().string() + ".IntLib";
  TTexts expected;
  // The expected files are the reference run's files in that folder, plus the IntLib.
  for (const std::string& file : Tree(published))
    if (file.rfind(sources, 0) == 0 || file == intLib) expected.push_back(file);
  ASSERT_TRUE(std::find(expected.begin(), expected.end(), intLib) != expected.end()) << intLib;
  TTexts written;
  // Logs are left out because their stage messages differ.
  for (const std::string& file : Tree(target_))
    if (!quor::EndsWithText(file, ".log")) written.push_back(file);
  EXPECT_EQ(written, expected);
  for (const std::string& file : written)
    EXPECT_EQ(quor::ReplaceAll(quortest::ReadFile(target_ + file), target_, "<TARGET>/"),
              quor::ReplaceAll(quortest::ReadFile(published + file), published, "<TARGET>/"))
        << file;

  // A second build writes the rest.
  Button(*form, "Build_Button").click();
  EXPECT_EQ(form->windowTitle(), "Done");
  // The second build brings the package count up to the full run's.
  EXPECT_EQ(PackagesIn(target_).size(), PackagesIn(published).size());
}

TEST_F(LibraryMakerTest, BrokenRowsStandOutAndColumnsSortByTheirValues) {
  const auto form = Open(Workbook(cObsolete));
  form->Refresh();
  // Both components are broken: an error marks the row in red with an icon.
  for (int row = 0; row < List(*form).rowCount(); ++row) {
    EXPECT_FALSE(List(*form).item(row, 0)->icon().isNull()) << row;
    // Column 3 is "Footprint"; both broken rows show its text in red (190, 0, 0).
    EXPECT_EQ(List(*form).item(row, 3)->foreground().color(), QColor(190, 0, 0)) << row;
  }
  // Reads the sheet rows from column 8, "Row", in list order.
  const auto sheetRows = [&] {
    std::vector<int> rows;
    for (int row = 0; row < List(*form).rowCount(); ++row) rows.push_back(List(*form).item(row, 8)->text().toInt());
    return rows;
  };
  auto* header = List(*form).horizontalHeader();
  // Emitted directly; the first click sorts ascending and the second descending.
  header->sectionClicked(8);
  std::vector<int> ascending = sheetRows();
  EXPECT_TRUE(std::is_sorted(ascending.begin(), ascending.end()));
  header->sectionClicked(8);
  std::vector<int> descending = sheetRows();
  EXPECT_TRUE(std::is_sorted(descending.rbegin(), descending.rend()));
  // The two orders must differ, which holds because the two rows have different sheet rows.
  EXPECT_NE(ascending, descending);
  // Sorted rows still carry their components.
  Click(*form, "LM1117MPX-3.3");
  // LM1117MPX-3.3 still shows its own two diagnostics after sorting.
  EXPECT_EQ(Diagnostics(*form).size(), 2u);

  // A clean row has neither.
  const auto clean = Open(Workbook(cIcs));
  clean->Refresh();
  // The first ICs row is clean and carries no icon.
  EXPECT_TRUE(List(*clean).item(0, 0)->icon().isNull());
}

}  // namespace
