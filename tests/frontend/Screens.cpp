// Pictures of the library builder, the filter dialog and the properties
// view for the documentation: the example's obsolete-parts workbook
// refreshed, a broken component selected. Usage: builder_screens FOLDER.
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>

#include <cstdio>
#include <filesystem>
#include <string>

#include "components/QuorComponent.h"
#include "frontend/FiltersDialog.h"
#include "frontend/LibraryMaker.h"
#include "frontend/QuorComponentPropertiesDialog.h"
#include "libraries/LibrariesMerger.h"
#include "tests/frontend/FrontendSupport.h"

namespace {

// Shows the widget, lets its layouts settle, then grabs it to a file. The ".png" ending of the
// name selects the image format when Qt saves.
void Save(QWidget& widget, const std::string& folder, const char* name) {
  widget.show();
  // Nested layouts settle over a few rounds of events.
  for (int round = 0; round < 5; ++round) QApplication::processEvents();
  const std::string path = folder + "/" + name;
  widget.grab().save(QString::fromStdString(path));
  std::printf("wrote %s\n", path.c_str());
}

// A name not found gives row 0, so the picture then shows the first component instead.
int RowOf(QTableWidget& list, const std::string& name) {
  for (int row = 0; row < list.rowCount(); ++row)
    if (list.item(row, 0)->text().toStdString() == name) return row;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Exits with status 2 when the one output folder argument is missing.
  if (argc != 2) {
    std::fprintf(stderr, "usage: builder_screens FOLDER\n");
    return 2;
  }
  const std::string out = argv[1];
  // The scratch folder is removed and made again, so files from an earlier run never reach the
  // pictures.
  const std::string scratch = std::filesystem::temp_directory_path().string() + "/builder-screens";
  std::filesystem::remove_all(scratch);
  std::filesystem::create_directories(scratch);
  quorfront::THostSession session(scratch + "/config");
  const std::string system = quorfront::CopyExampleSystem(QUOR_SOURCE_DIR, scratch + "/");
  const std::string workbook = system + "Component Record/Obsolete Parts Component Record.xls";
  quorfront::StoreDialogFolders(system, workbook, scratch + "/published/");

  quor::TLibraryMakerForm form(nullptr);
  form.Prepare();
  // The settings hold the workbook's folder; the librarian picks the file.
  quorfront::Child<QLineEdit>(form, "Workbook_Edit").setText(QString::fromStdString(workbook));
  // The first picture is taken before Refresh, showing the general page with only the workbook
  // filled in.
  Save(form, out, "builder-general.png");
  form.Refresh();
  auto& pages = quorfront::Child<QTabWidget>(form, "Pages");
  auto& list = quorfront::Child<QTableWidget>(form, "Components_ListView");
  // Pages 1, 2 and 3 are shown in turn after the refresh, one picture each.
  pages.setCurrentIndex(1);
  const int row = RowOf(list, "LM1117MPX-3.3");
  list.selectRow(row);
  // selectRow does not emit cellClicked, so the signal is emitted by hand to make the form show
  // the clicked component, as a mouse click would.
  emit list.cellClicked(row, 0);
  Save(form, out, "builder-components.png");
  pages.setCurrentIndex(2);
  Save(form, out, "builder-folders.png");
  pages.setCurrentIndex(3);
  Save(form, out, "builder-parameters.png");

  quor::TFilterDialog filter(&form, quor::ComponentFilter::ShowAll(), form.Merger().Components());
  filter.LoadItems();
  Save(filter, out, "builder-filter.png");
  const auto& components = form.Merger().Components();
  // Only the component named "LM1117MPX-3.3" gets a properties picture; the others are passed
  // over.
  for (const auto& component : components) {
    if (component->Name() != "LM1117MPX-3.3") continue;
    quor::TQuorComponentProperties_Form properties(&form, *component);
    properties.FillRows();
    Save(properties, out, "builder-properties.png");
  }
  return 0;
}
