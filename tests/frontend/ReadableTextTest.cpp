// Every text of every dialog can be read at the dialog's size in the host's
// dialog font: what is drawn, not only what a label holds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>

#include <memory>

#include "components/QuorComponent.h"
#include "frontend/BatchProgressForm.h"
#include "frontend/FiltersDialog.h"
#include "frontend/Form_BatchLibMakerSettings.h"
#include "frontend/LibraryMaker.h"
#include "frontend/QuorComponentPropertiesDialog.h"
#include "hostapp/server/Host.h"
#include "hostapp/desktop/MainWindow.h"
#include "libraries/LibrariesMerger.h"
#include "tests/frontend/FrontendSupport.h"
#include "tests/frontend/ReadableTexts.h"
#include "tests/support/TestSupport.h"

namespace {

using quorfront::Child;

// The members are initialized in the order they are declared, and system_ copies the example
// system into root_, so root_ must stay declared before system_.
class ReadableTextTest : public testing::Test {
 protected:
  // The clipped texts of window once shown, page by page of each tab widget.
  // Layouts settle over a few rounds of events (nested layouts ask again).
  static void Settle() {
    // Five rounds of processEvents let nested layouts settle before anything is measured.
    for (int round = 0; round < 5; ++round) QApplication::processEvents();
  }
  // Flips through every page of each tab widget, nested ones included, because only the current
  // page is shown and checked. Texts outside the tabs are found again on every page.
  static QStringList Clipped(QWidget& window) {
    window.show();
    Settle();
    QStringList clipped;
    for (QTabWidget* pages : window.findChildren<QTabWidget*>()) {
      for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        Settle();
        clipped << quorfront::ClippedTexts(window);
      }
    }
    // A window without tab widgets is checked once, as it is.
    if (window.findChildren<QTabWidget*>().isEmpty()) clipped << quorfront::ClippedTexts(window);
    // Drops the repeats that come from checking the same shared widgets once per page.
    clipped.removeDuplicates();
    window.hide();
    return clipped;
  }
  // The dialog folders are stored before the form is built and prepared. The workbook path is
  // typed into its edit before Refresh, so the refreshed form shows that workbook's components.
  std::unique_ptr<quor::TLibraryMakerForm> Refreshed() {
    const std::string workbook = system_ + "Component Record/Obsolete Parts Component Record.xls";
    quorfront::StoreDialogFolders(system_, workbook, root_ + "Published/");
    auto form = std::make_unique<quor::TLibraryMakerForm>(nullptr);
    form->Prepare();
    Child<QLineEdit>(*form, "Workbook_Edit").setText(QString::fromStdString(workbook));
    form->Refresh();
    return form;
  }

  // The session keeps its configuration in a fresh temporary folder. root_ is a fresh folder too,
  // so no two tests share files.
  quorfront::THostSession session_{quortest::MakeTempFolder("config")};
  const std::string root_ = quortest::MakeTempFolder("readable");
  const std::string system_ = quorfront::CopyExampleSystem(quortest::SourceDir(), root_);
};

TEST_F(ReadableTextTest, TheLibraryBuilderAndItsDialogs) {
  const auto form = Refreshed();
  // Clipped texts are joined one per line, so an empty string means nothing was cut off and a
  // failure lists each clipped text.
  EXPECT_EQ(Clipped(*form).join(QLatin1Char('\n')).toStdString(), "");

  // The filter dialog with an item selected, so that its summary is the long one.
  quor::TFilterDialog filter(form.get(), quor::ComponentFilter::ShowAll(), form->Merger().Components());
  filter.LoadItems();
  auto& kinds = Child<QListWidget>(filter, "DisplayOptions_CheckListBox");
  // Selects the last kind, since with an item selected the details label shows its longest
  // summary; the next line checks that the long summary is present.
  kinds.setCurrentRow(kinds.count() - 1);
  EXPECT_TRUE(Child<QLabel>(filter, "FilterDetails_Label").text().contains(QStringLiteral("This filter: ")));
  EXPECT_EQ(Clipped(filter).join(QLatin1Char('\n')).toStdString(), "");

  // Checks the properties dialog of every component in the merger, and streams the component's
  // name so that a failure names the one that clipped.
  for (const auto& component : form->Merger().Components()) {
    quor::TQuorComponentProperties_Form properties(form.get(), *component);
    properties.FillRows();
    EXPECT_EQ(Clipped(properties).join(QLatin1Char('\n')).toStdString(), "") << component->Name();
  }
}

TEST_F(ReadableTextTest, TheBatchDialogs) {
  // The settings dialog gets the example system, its component-record folder and a batch output
  // folder.
  quor::TLibMakerSettingsForm settings(nullptr, {system_, system_ + "Component Record/", root_ + "Batch/"});
  settings.Prepare();
  EXPECT_EQ(Clipped(settings).join(QLatin1Char('\n')).toStdString(), "");

  quor::TBatchProgressForm progress(nullptr);
  // Shows the progress dialog at workbook 1 of 3 with a long file name, so the progress text is
  // drawn at full length.
  progress.ShowWorkbook(1, 3, "Obsolete Parts Component Record.xls");
  EXPECT_EQ(Clipped(progress).join(QLatin1Char('\n')).toStdString(), "");
}

// The host's main window with a tab of each kind and messages in its panel.
TEST_F(ReadableTextTest, TheHostMainWindow) {
  // The main window is built on the host's message list, so messages added later show in its
  // panel.
  qh::TMainWindow window(qh::TheHost().Workspace().Messages(), {});
  // A package, a log and an integrated library are written so that each opens in its own kind of
  // tab. The library has one resolved and one unresolved model.
  quortest::WriteFile(root_ + "P.LibPkg", "[Design]\nOutputPath=Out\\\n[Document1]\nDocumentPath=A.SchLib\n");
  quortest::WriteFile(root_ + "run.log", "Status: Loading workbook\n");
  quortest::WriteFile(root_ + "P.IntLib", R"({"format": "quorhost.IntLib", "version": 1, "package": "P.LibPkg",
    "components": [{"library": "A.SchLib", "name": "LM358", "pins": [],
      "models": [{"modelType": "PCBLIB", "modelName": "SOIC-8", "resolved": "P.PcbLib"},
                 {"modelType": "PCBLIB", "modelName": "DIP-8", "resolved": null}]}],
    "footprints": [{"name": "SOIC-8", "pads": []}], "files": []})");
  // Each file must open as a tab, or measuring the window would test fewer kinds of tab than
  // intended.
  for (const std::string& file : {system_ + "Schematic/Analog.SchLib", system_ + "Footprint/ICs.PcbLib",
                                  system_ + "PCB3D/ICs.PCB3DLib", root_ + "P.LibPkg", root_ + "P.IntLib", root_ + "run.log"})
    ASSERT_NE(window.OpenFile(QString::fromStdString(file)), nullptr) << file;
  // One message of each class, so every kind of entry the panel draws is measured.
  for (const char* messageClass : {"Status", "Warning", "Error"})
    qh::TheHost().Workspace().Messages().AddMessage(messageClass, "Refreshing 3 of 4", "QuorLibMaker", "", "", "",
                                                    0, false, "", "");
  EXPECT_EQ(Clipped(window).join(QLatin1Char('\n')).toStdString(), "");
  // No message box may have come up while the files opened and the window was shown.
  EXPECT_TRUE(session_.Boxes().empty());
}

}  // namespace
