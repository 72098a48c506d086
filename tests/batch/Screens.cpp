// Draws the batch settings dialog with the example's record folder listed
// and a few workbooks chosen: batch_screens OUTPUT-FOLDER writes
// batch-settings.png there.
#include <QApplication>
#include <QListWidget>
#include <QPushButton>

#include <cstdio>
#include <filesystem>
#include <string>

#include "frontend/Form_BatchLibMakerSettings.h"
#include "hostapp/server/Desktop.h"
#include "hostapp/server/Host.h"
#include "shell/HostServices.h"
#include "shell/Settings.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: batch_screens OUTPUT-FOLDER\n");
    return 2;
  }
  qh::EnsureDrawingApplication();
  quor::SetHostClient(qh::TheHost().ClientRef());
  // Paths relative to the source tree, as a user working there would type them.
  const std::string output = std::filesystem::absolute(argv[1]).string();
  std::filesystem::current_path(QUOR_SOURCE_DIR);
  const std::string system = "examples/component-system/";
  quor::TLibMakerSettingsForm form(nullptr, {system, system + "Component Record", quor::SystemTempFolder() + "batchpublish"});
  form.Prepare();
  auto* available = form.findChild<QListWidget*>("availableList");
  for (int row = 0; row < available->count(); ++row)
    available->item(row)->setSelected(available->item(row)->text().startsWith("Discretes") ||
                                      available->item(row)->text().startsWith("ICs"));
  form.findChild<QPushButton*>("addButton")->click();
  available->setCurrentRow(0);
  form.show();
  QApplication::processEvents();

  std::filesystem::create_directories(output);
  const std::string path = output + "/batch-settings.png";
  if (!form.grab().save(QString::fromStdString(path))) {
    std::fprintf(stderr, "batch_screens: cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("%s\n", path.c_str());
  return 0;
}
