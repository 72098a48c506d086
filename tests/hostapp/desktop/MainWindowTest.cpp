// The desktop host's main window, driven under the offscreen platform.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <cmath>
#include <memory>

#include "hostapp/server/Desktop.h"
#include "hostapp/server/Host.h"
#include "hostapp/server/Places.h"
#include "hostapp/documents/ShowPackage.h"
#include "hostapp/desktop/DocumentTabs.h"
#include "hostapp/desktop/MainWindow.h"
#include "hostapp/desktop/MessageDock.h"
#include "hostapp/paint/Painters.h"
#include "hostapp/paint/PreviewGrid.h"
#include "tests/support/TestSupport.h"

namespace {

using qh::TheHost;

struct TBox {
  std::string Caption;
  std::string Text;
  int Icon;
};

class DesktopWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    // Resets the shared host first, so what one test posts or opens does not carry into the next.
    qh::ResetHost();
    ASSERT_TRUE(qh::EnsureWidgetsApplication());
    // Keeps posted messages off the terminal; they still reach the message panel.
    TheHost().Workspace().Messages().SetEcho(false);
    // Message boxes are recorded here rather than shown, so a test can count them and read their
    // caption, text and icon.
    qh::SetMessageBoxHook([this](const std::string& caption, const std::string& text, int icon) {
      boxes.push_back({caption, text, icon});
    });
  }
  // The hook's lambda captures this fixture, which gtest destroys after each test, so the hook
  // must be cleared before the next test can reach it.
  void TearDown() override { qh::SetMessageBoxHook(nullptr); }

  // The window is shown so its widgets get laid out; clicks by position, visualItemRect and grab()
  // all depend on real geometry.
  std::unique_ptr<qh::TMainWindow> MakeWindow(qh::TMainWindowOptions options = {}) {
    auto window = std::make_unique<qh::TMainWindow>(TheHost().Workspace().Messages(), std::move(options));
    window->show();
    return window;
  }

  static QString Example(const char* relative) {
    return QString::fromStdString(quortest::SourceDir() + "examples/component-system/" + relative);
  }

  // Every posted message has QuorLibMaker as its source; the progress flag marks a message the
  // dock's progress bar reads, as in "Refreshing 3 of 4".
  static void Post(const std::string& messageClass, const std::string& text, bool progress = false) {
    TheHost().Workspace().Messages().AddMessage(messageClass, text, "QuorLibMaker", "", "", "", 0, progress, "", "");
  }

  // Empty at the start of each test, because gtest builds a new fixture object per test.
  std::vector<TBox> boxes;
};

// Named after the folder, so that "ctest -R desktop" picks these tests.
using desktopWindow = DesktopWindowTest;

// Every "name=value" row of a details tree.
QStringList Rows(const QTreeWidget* tree) {
  // The iterator walks every item, children included, in display order; it only takes a non-const
  // tree, hence the const_cast. Group rows such as "Pins (8)" have an empty second column and so
  // read "Pins (8)=".
  QStringList rows;
  for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it)
    rows << (*it)->text(0) + '=' + (*it)->text(1);
  return rows;
}

// The name of what a preview shows; empty when it shows nothing.
std::string Shown(const qh::TPreviewWidget* preview) {
  // A symbol is checked before a footprint.
  if (const qh::TSymbol* symbol = preview->Symbol()) return symbol->Name;
  if (const qh::TPcbFootprint* footprint = preview->Footprint()) return footprint->Name;
  return {};
}

void ClickItem(QListWidget* list, const QString& name) {
  // value(0) gives nullptr when nothing matches exactly, which the ASSERT reports with the missing
  // name; being a void helper, the ASSERT returns from it but not from the calling test.
  QListWidgetItem* item = list->findItems(name, Qt::MatchExactly).value(0);
  ASSERT_NE(item, nullptr) << name.toStdString();
  // Scrolling first puts the item's rect inside the viewport; a click outside it would select
  // nothing.
  list->scrollToItem(item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

TEST_F(desktopWindow, TheSearchBoxShowsTheItemsWhoseNameDescriptionOrParametersHoldTheText) {
  auto window = MakeWindow();
  auto* symbols = dynamic_cast<qh::TLibraryTab*>(window->OpenFile(Example("Schematic/Analog.SchLib")));
  ASSERT_NE(symbols, nullptr);
  // The search hides rows rather than removing them, so the visible names are those whose rows are
  // not hidden.
  const auto shown = [symbols] {
    QStringList names;
    for (int row = 0; row < symbols->ItemList()->count(); ++row)
      if (!symbols->ItemList()->item(row)->isHidden()) names << symbols->ItemList()->item(row)->text();
    return names.join(' ').toStdString();
  };
  // Taken before any typing, so the list after clearing can be compared with the full, unfiltered
  // order.
  const std::string all = shown();
  // Typed key by key, so the filter runs on each keystroke; "ne5" matches NE555 whatever the case.
  QTest::keyClicks(symbols->SearchEdit(), "ne5");
  EXPECT_EQ(shown(), "NE555");
  // The selection follows to an item shown.
  EXPECT_EQ(Shown(symbols->Preview()), "NE555");
  // setText sends no key events, so this checks the filter also follows programmatic text changes.
  symbols->SearchEdit()->setText("no such text anywhere");
  EXPECT_EQ(shown(), "");
  symbols->SearchEdit()->clear();
  EXPECT_EQ(shown(), all);
}

TEST_F(desktopWindow, LibraryTabsFollowTheSelectedItem) {
  auto window = MakeWindow();
  auto* symbols = dynamic_cast<qh::TLibraryTab*>(window->OpenFile(Example("Schematic/Analog.SchLib")));
  ASSERT_NE(symbols, nullptr);
  EXPECT_EQ(symbols->Kind(), "SchLib");
  // Analog.SchLib holds five symbols.
  EXPECT_EQ(symbols->ItemList()->count(), 5);
  EXPECT_EQ(Shown(symbols->Preview()), "LM358");  // the first is selected

  ClickItem(symbols->ItemList(), "NE555");
  EXPECT_EQ(Shown(symbols->Preview()), "NE555");
  EXPECT_EQ(symbols->Preview()->Kind(), qh::EPreviewKind::Symbol);
  EXPECT_TRUE(Rows(symbols->Details()).contains("Name=NE555"));
  EXPECT_TRUE(Rows(symbols->Details()).contains("Pins (8)="));

  auto* footprints = dynamic_cast<qh::TLibraryTab*>(window->OpenFile(Example("Footprint/ICs.PcbLib")));
  ASSERT_NE(footprints, nullptr);
  ClickItem(footprints->ItemList(), "SOT-23-5");
  EXPECT_EQ(footprints->Preview()->Kind(), qh::EPreviewKind::Footprint);
  EXPECT_EQ(Shown(footprints->Preview()), "SOT-23-5");
  const QStringList rows = Rows(footprints->Details());
  EXPECT_TRUE(rows.contains("Pads (5)=")) << rows.join('\n').toStdString();
  EXPECT_TRUE(rows.contains("Height=1.45 mm")) << rows.join('\n').toStdString();
  // A pad row reads number=shape, width x height, layer and centre, all in mm.
  EXPECT_TRUE(rows.contains("1=rect 1.325 x 0.6 mm, top, at (-1.1375, 0.95) mm")) << rows.join('\n').toStdString();

  // Opening an open file brings its tab forward instead of a second one.
  EXPECT_EQ(window->OpenFile(Example("Schematic/../Schematic/Analog.SchLib")), symbols);
  // Still two tabs: the path with ".." resolved to the open file instead of adding a third.
  EXPECT_EQ(window->Documents()->count(), 2);
  EXPECT_EQ(window->Documents()->currentWidget(), symbols);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(desktopWindow, IntegratedLibraryShowsResolvedModels) {
  // The file name holds a space, which the open path must keep intact.
  const std::string path = quortest::MakeTempFolder("intlib") + "TI AMP.IntLib";
  // LM358 has alias LM358A and four models: two resolved PCBLIB, an unresolved SIM and an
  // unresolved PCBLIB DIP-8. LMV321 has none. The first model names soic-8 in lower case while the
  // footprint is SOIC-8, and the preview at 198 finds it anyway.
  quortest::WriteFile(path, R"({"format": "quorhost.IntLib", "version": 1, "package": "TI AMP.LibPkg",
    "components": [{"library": "TI AMP.SchLib", "name": "LM358", "aliases": ["LM358A"], "pins": [],
      "models": [{"modelType": "PCBLIB", "modelName": "soic-8", "resolved": "Pcb/TI AMP.PcbLib"},
                 {"modelType": "SIM", "modelName": "LM358", "resolved": null},
                 {"modelType": "PCBLIB", "modelName": "SOT-23-5", "resolved": "Pcb/TI AMP.PcbLib"},
                 {"modelType": "PCBLIB", "modelName": "DIP-8", "resolved": null}]},
      {"library": "TI AMP.SchLib", "name": "LMV321", "models": []}],
    "footprints": [{"name": "SOT-23-5"}, {"name": "SOIC-8", "pads": []}], "files": []})");
  auto window = MakeWindow();
  auto* tab = dynamic_cast<qh::TLibraryTab*>(window->OpenFile(QString::fromStdString(path)));
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->Kind(), "IntegratedLibrary");
  ASSERT_NE(tab->FootprintPreview(), nullptr);
  EXPECT_EQ(Shown(tab->FootprintPreview()), "SOIC-8");
  const QStringList rows = Rows(tab->Details());
  // Model rows join name and resolved path with an arrow surrounded by two spaces; an unresolved
  // one shows "not resolved" after the arrow.
  EXPECT_TRUE(rows.contains(QStringLiteral("PCBLIB=soic-8  \u2192  Pcb/TI AMP.PcbLib"))) << rows.join('\n').toStdString();
  EXPECT_TRUE(rows.contains(QStringLiteral("SIM=LM358  \u2192  not resolved"))) << rows.join('\n').toStdString();
  EXPECT_TRUE(rows.contains("Library=TI AMP.SchLib"));

  // Every footprint of the component can be previewed, alternates included.
  QComboBox* choice = tab->FootprintChoice();
  ASSERT_NE(choice, nullptr);
  // Three entries are the three PCBLIB models; the SIM model is not offered as a footprint.
  ASSERT_EQ(choice->count(), 3);
  EXPECT_EQ(choice->itemText(2), "DIP-8 (not resolved)");
  EXPECT_TRUE(choice->isEnabled());
  choice->setCurrentIndex(1);
  EXPECT_EQ(Shown(tab->FootprintPreview()), "SOT-23-5");
  choice->setCurrentIndex(2);
  // An unresolved footprint model leaves the preview empty.
  EXPECT_EQ(Shown(tab->FootprintPreview()), "");

  ClickItem(tab->ItemList(), "LMV321");  // no PCB model: no footprint
  EXPECT_EQ(Shown(tab->FootprintPreview()), "");
  // The same combo box object is kept and emptied when a component has no PCB model.
  EXPECT_EQ(choice->count(), 0);

  // An alias is listed below its component and shows that component.
  ASSERT_EQ(tab->ItemList()->count(), 3);
  EXPECT_EQ(tab->ItemList()->item(1)->text(), "LM358A (alias of LM358)");
  ClickItem(tab->ItemList(), "LM358A (alias of LM358)");
  EXPECT_EQ(Shown(tab->Preview()), "LM358");
  EXPECT_EQ(Shown(tab->FootprintPreview()), "SOIC-8");
  ASSERT_TRUE(tab->Select("LMV321"));
  // Select matches names regardless of case and can land on an alias row, here row 1.
  ASSERT_TRUE(tab->Select("lm358a"));
  EXPECT_EQ(tab->ItemList()->currentRow(), 1);

  // A search shows or hides an alias's row with its component's.
  const auto shown = [tab] {
    QStringList rows;
    for (int row = 0; row < tab->ItemList()->count(); ++row)
      if (!tab->ItemList()->item(row)->isHidden()) rows << tab->ItemList()->item(row)->text();
    return rows.join(" | ").toStdString();
  };
  tab->SearchEdit()->setText("lmv");
  EXPECT_EQ(shown(), "LMV321");
  tab->SearchEdit()->setText("LM358");
  // "lmv" hid the alias together with LM358; "LM358" shows both, since the alias row follows its
  // component.
  EXPECT_EQ(shown(), "LM358 | LM358A (alias of LM358)");
}

// A library package and a 3D model library open as what show says of them.
TEST_F(desktopWindow, PackagesAndModelLibrariesOpenAsTheirSummary) {
  const std::string folder = quortest::MakeTempFolder("summaries");
  // An INI-style package naming one schematic library; the output path ends in a backslash.
  quortest::WriteFile(folder + "P.LibPkg", "[Design]\nOutputPath=Out\\\n[Document1]\nDocumentPath=A.SchLib\n");
  auto window = MakeWindow();
  auto* package = dynamic_cast<qh::TSummaryTab*>(window->OpenFile(QString::fromStdString(folder + "P.LibPkg")));
  ASSERT_NE(package, nullptr);
  EXPECT_EQ(package->Kind(), "LibPkg");
  // Stdout is captured so the tab's text can be compared byte for byte with what ShowLibPkg
  // prints.
  testing::internal::CaptureStdout();
  EXPECT_EQ(qh::ShowLibPkg(folder + "P.LibPkg"), 0);
  EXPECT_EQ(package->Summary()->toPlainText().toStdString(), testing::internal::GetCapturedStdout());
  EXPECT_TRUE(package->Summary()->toPlainText().contains("Schematic libraries: 1"));

  auto* models = dynamic_cast<qh::TSummaryTab*>(window->OpenFile(Example("PCB3D/ICs.PCB3DLib")));
  ASSERT_NE(models, nullptr);
  EXPECT_EQ(models->Kind(), "PCB3DLib");
  EXPECT_TRUE(models->Summary()->toPlainText().startsWith("ICs.PCB3DLib: 3D model library, "));
  EXPECT_TRUE(models->Summary()->isReadOnly());
  EXPECT_TRUE(boxes.empty());

  // A missing model library yields no tab and exactly one box naming the file.
  EXPECT_EQ(window->OpenFile(QString::fromStdString(folder + "Missing.PCB3DLib")), nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].Text.find("Missing.PCB3DLib: cannot be read"), std::string::npos) << boxes[0].Text;
}

// A footprint shows on a grid with a scale bar whose length is what it says.
TEST_F(desktopWindow, TheFootprintPreviewHasAGridAndAScale) {
  auto window = MakeWindow();
  auto* footprints = dynamic_cast<qh::TLibraryTab*>(window->OpenFile(Example("Footprint/ICs.PcbLib")));
  ASSERT_NE(footprints, nullptr);
  qh::TPreviewWidget* preview = footprints->Preview();
  // A fixed size gives the grab and ToWidget a known geometry before either is read.
  preview->resize(400, 300);
  const QImage image = preview->grab().toImage();
  const QTransform toWidget = preview->ToWidget();
  // ToWidget maps footprint units to widget pixels; the square root of the absolute determinant is
  // its uniform scale. For example, a scale of 2 on both axes with y flipped has determinant -4,
  // giving 2 pixels per unit; multiplying by units per mm gives pixels per mm.
  const double pixelsPerMm = std::sqrt(std::abs(toWidget.determinant())) * qh::cFootprintUnitsPerMm;
  const qh::TScaleBar bar = qh::ScaleBarFor(QRectF(preview->rect()), pixelsPerMm);
  const double barMm = bar.Bar.length() / pixelsPerMm;
  // The label must begin with the bar's measured length in mm, printed to six significant digits.
  EXPECT_TRUE(bar.Text.startsWith(QString::number(barMm, 'g', 6) + " mm")) << bar.Text.toStdString();
  // The bar's centre pixel differs from the background, so the bar was really drawn.
  EXPECT_NE(image.pixel(bar.Bar.center().toPoint()), qh::cFootprintBackground);
  // A grid line crosses the top left corner's empty board; between lines is board.
  const double step = qh::GridStepMm(pixelsPerMm) * qh::cFootprintUnitsPerMm;
  // Widget point (4, 4) mapped back to footprint units; ceil then gives the first grid line at or
  // beyond that x.
  const QPointF corner = toWidget.inverted().map(QPointF(4, 4));
  const double lineX = std::ceil(corner.x() / step) * step;
  const int x = static_cast<int>(std::lround(toWidget.map(QPointF(lineX, corner.y())).x()));
  EXPECT_NE(image.pixel(x, 4), qh::cFootprintBackground) << x;
  // Half of cMinGridPixels further right lies between that line and the next, where the test
  // expects plain board colour.
  EXPECT_EQ(image.pixel(x + static_cast<int>(qh::cMinGridPixels / 2), 4), qh::cFootprintBackground) << x;
}

TEST_F(desktopWindow, UnreadableFilesAreNamedInAMessageBox) {
  const std::string folder = quortest::MakeTempFolder("bad");
  // Three unreadable cases: a name that is a number, JSON cut off mid-array, and an extension no
  // tab handles; Missing.IntLib is never written at all.
  quortest::WriteFile(folder + "Bad.SchLib", "{\"format\": \"quorhost.SchLib\", \"version\": 1,\n\"components\": [\n{\"name\": 5}]}");
  quortest::WriteFile(folder + "Cut.PcbLib", "{\"format\": \"quorhost.PcbLib\", \"footprints\": [");
  quortest::WriteFile(folder + "Notes.doc", "x");
  auto window = MakeWindow();
  for (const char* file : {"Bad.SchLib", "Cut.PcbLib", "Notes.doc", "Missing.IntLib"}) {
    // Cleared per file so each failure must raise exactly one box naming that file.
    boxes.clear();
    EXPECT_EQ(window->OpenFile(QString::fromStdString(folder + file)), nullptr) << file;
    ASSERT_EQ(boxes.size(), 1u) << file;
    EXPECT_NE(boxes[0].Text.find(file), std::string::npos) << boxes[0].Text;
    EXPECT_EQ(boxes[0].Icon, 2);
  }
  // The last box, for Missing.IntLib, carries text.
  EXPECT_NE(boxes[0].Text.size(), 0u);
  // Failed opens add no tabs.
  EXPECT_EQ(window->Documents()->count(), 0);
}

TEST_F(desktopWindow, MessagePanelListsFiltersAndCopiesMessages) {
  auto window = MakeWindow();
  qh::TMessageDock* dock = window->MessageDock();
  Post("Status", "Loading workbook");
  Post("Error", "LM358: footprint SOT99 not found");
  Post("Warning", "NE555: no datasheet");
  // A progress message "3 of 4" sets the bar to three quarters of its maximum, e.g. 75 of 100.
  Post("Status", "Refreshing 3 of 4", true);
  QTreeWidget* list = dock->List();
  ASSERT_EQ(list->topLevelItemCount(), 4);
  // Rows keep posting order; column 0 holds class and icon, 1 the source, 2 the text.
  const QTreeWidgetItem* status = list->topLevelItem(0);
  const QTreeWidgetItem* error = list->topLevelItem(1);
  EXPECT_EQ(error->text(2), "LM358: footprint SOT99 not found");
  EXPECT_EQ(error->text(1), "QuorLibMaker");
  // Errors differ from status rows in text colour, and their text is bold.
  EXPECT_NE(error->foreground(2).color(), status->foreground(2).color());
  EXPECT_TRUE(error->font(2).bold());
  EXPECT_FALSE(error->icon(0).isNull());

  EXPECT_EQ(dock->Progress()->value(), dock->Progress()->maximum() * 3 / 4);
  EXPECT_EQ(dock->Progress()->text(), "Refreshing 3 of 4");

  // The filter offers the classes seen so far.
  const int errorIndex = dock->ClassFilter()->findText("Error");
  ASSERT_GE(errorIndex, 0);
  dock->ClassFilter()->setCurrentIndex(errorIndex);
  // With nothing selected, CopyRows copies only the visible rows, tab-separated, one line each.
  EXPECT_EQ(dock->CopyRows(), "Error\tQuorLibMaker\tLM358: footprint SOT99 not found\n");
  Post("Warning", "later");
  // A message arriving while the filter is set is hidden at once; index 4 is the fifth row.
  EXPECT_TRUE(dock->List()->topLevelItem(4)->isHidden());
  // An empty class clears the filter, making all five rows visible again.
  dock->SetClassFilter("");
  EXPECT_EQ(dock->CopyRows().count('\n'), 5);
  list->topLevelItem(2)->setSelected(true);
  // A selection takes precedence over the visible rows when copying.
  EXPECT_EQ(dock->CopyRows(), "Warning\tQuorLibMaker\tNE555: no datasheet\n");

  // Clearing the store, not the dock, empties the list and resets progress, so the dock follows
  // the store.
  TheHost().Workspace().Messages().ClearMessages();
  EXPECT_EQ(list->topLevelItemCount(), 0);
  EXPECT_EQ(dock->Progress()->value(), 0);
}

TEST_F(desktopWindow, TextDocumentsShowReadOnly) {
  const std::string folder = quortest::MakeTempFolder("text");
  // CRLF line ends; the editor's text still starts with the header fields.
  quortest::WriteFile(folder + "run.csv", "MessageClass,MessageSource,MessageText\r\nError,QuorLibMaker,x\r\n");
  auto window = MakeWindow();
  auto* csv = dynamic_cast<qh::TTextTab*>(window->OpenFile(QString::fromStdString(folder + "run.csv")));
  ASSERT_NE(csv, nullptr);
  EXPECT_TRUE(csv->Editor()->isReadOnly());
  EXPECT_TRUE(csv->Editor()->toPlainText().startsWith("MessageClass,MessageSource"));

  // A TEXT document the plug-in opens and shows becomes a tab of the window.
  qh::THostClient& client = TheHost().Client();
  // Attaching makes this window the client's main window, so the client's handle and shown
  // documents go to it.
  window->AttachTo(client);
  void* handle = nullptr;
  client.GetMainWindowHandle(handle);
  EXPECT_EQ(handle, static_cast<QWidget*>(window.get()));
  host::Ref<host::IServerDocument> log;
  ASSERT_TRUE(host::Succeeded(client.OpenDocument("TEXT", folder + "Error Log.txt", log)));
  ASSERT_TRUE(host::Succeeded(client.ShowDocument(log.Get())));
  auto* shown = dynamic_cast<qh::TTextTab*>(window->Documents()->currentWidget());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Path().toStdString(), folder + "Error Log.txt");
  EXPECT_TRUE(shown->Editor()->isReadOnly());
  // The csv tab and the log tab.
  EXPECT_EQ(window->Documents()->count(), 2);

  // Destroying the window detaches it, so the client then hands out a null handle.
  window.reset();  // a closed window no longer owns dialogs
  client.GetMainWindowHandle(handle);
  EXPECT_EQ(handle, nullptr);
}

TEST_F(desktopWindow, FailingCommandShowsItsErrorAndCannotRunTwice) {
  std::vector<std::string> launched;
  qh::TMainWindow* self = nullptr;
  bool menuEnabledWhileRunning = true;
  // The launcher records each launch, notes whether the menu is enabled, tries a second run as a
  // click would, then fails with error info. self is set after construction and is only read once
  // a command runs.
  auto window = MakeWindow({[&](const std::string& command) {
    launched.push_back(command);
    menuEnabledWhileRunning = self->CommandsMenu()->isEnabled();
    self->RunCommand("RunQuorLibMaker");  // a click while it runs
    TheHost().SetErrorInfo("QuorLibMaker", "The target folder cannot be created");
    return host::E_Fail;
  }});
  self = window.get();
  QStringList commands;
  QAction* batch = nullptr;
  for (QAction* action : window->CommandsMenu()->actions()) {
    commands << action->data().toString();
    if (action->data() == "RunBatchMode") batch = action;
  }
  // Each action's data holds its command name, in this menu order.
  EXPECT_EQ(commands, QStringList({"RunQuorLibMaker", "RunBatchMode"}));
  ASSERT_NE(batch, nullptr);
  batch->trigger();
  // One launch only: the nested RunCommand was refused while the first was running.
  EXPECT_EQ(launched, std::vector<std::string>{"RunBatchMode"});
  EXPECT_FALSE(menuEnabledWhileRunning);
  EXPECT_TRUE(window->CommandsMenu()->isEnabled());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Caption, "RunBatchMode");
  // The box's caption is the command name and its text is the error info the launcher set.
  EXPECT_EQ(boxes[0].Text, "The target folder cannot be created");

  // Default options carry no launcher, so the Commands menu is disabled.
  auto viewer = MakeWindow();  // no plug-in loaded: nothing to launch
  EXPECT_FALSE(viewer->CommandsMenu()->isEnabled());
}

TEST_F(desktopWindow, GeometryRoundTripsThroughTheOptionsStore) {
  auto first = MakeWindow();
  first->resize(900, 640);
  first->MessageDock()->hide();
  // Processing events lets the resize and hidden dock take effect before close writes them out.
  QTest::qWait(0);
  first->close();
  // Closing wrote the geometry to quorhost.ini in the config folder.
  const std::string ini = quortest::ReadFile(qh::ConfigFolder() + "quorhost.ini");
  EXPECT_NE(ini.find("[MainWindow]"), std::string::npos) << ini;
  EXPECT_NE(ini.find("Geometry="), std::string::npos) << ini;

  auto second = std::make_unique<qh::TMainWindow>(TheHost().Workspace().Messages(), qh::TMainWindowOptions{});
  // Not yet shown and not restored, the second window has some other size.
  EXPECT_NE(second->size(), QSize(900, 640));
  second->RestoreGeometry();
  second->show();
  EXPECT_EQ(second->size(), QSize(900, 640));
  // Restoring brings back the dock's hidden state as well as the size.
  EXPECT_FALSE(second->MessageDock()->isVisible());
}

}  // namespace
