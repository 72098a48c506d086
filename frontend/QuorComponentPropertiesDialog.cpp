/*
 * Shows one component's fields as label/value rows in a two-column table dialog. The constructor
 * sets up the generated UI, sizes and centres the window, and wires the close button to reject.
 * FillRows rebuilds every row from the referenced component through AddRow, which appends one
 * pair. ShowComponentProperties builds the dialog, fills it once and runs it modally, so the rows
 * show the component as it was when FillRows ran.
 */
#include "frontend/QuorComponentPropertiesDialog.h"

#include "common/Text.h"
#include "components/QuorComponent.h"
#include "ui_QuorComponentPropertiesDialog.h"

namespace quor {

namespace {

constexpr int cFieldWidth = 150;

// Text is shortened by CutTo before display, and the table takes ownership of the item once
// setItem receives it.
QTableWidgetItem* NewCell(const std::string& text) { return new QTableWidgetItem(QString::fromStdString(CutTo(text))); }

}  // namespace

TQuorComponentProperties_Form::TQuorComponentProperties_Form(QWidget* owner, const TQuorComponent& component)
    : host::TServerDialog(owner), ui_(std::make_unique<Ui::TQuorComponentProperties_Form>()), component_(component) {
  ui_->setupUi(this);
  // The title bar carries no close button, so the Close button or Escape (both reject) dismiss the
  // dialog.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  SetClientSize(420, 361);
  CentreOnScreen();
  QTableWidget* list = ui_->ComponentDetails_ListView;
  // The property column takes the rest of the width.
  list->setColumnWidth(0, cFieldWidth);
  // Row height is the font's line height plus 6 pixels; a 13-pixel font gives 19-pixel rows.
  list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
  connect(ui_->Close_Button, &QPushButton::clicked, this, &QDialog::reject);
}

TQuorComponentProperties_Form::~TQuorComponentProperties_Form() = default;

void TQuorComponentProperties_Form::FillRows() {
  // Clearing first makes a repeated call rebuild the list instead of appending to it.
  ui_->ComponentDetails_ListView->setRowCount(0);
  const TComponentImplementation* footprint = component_.FootprintLink();
  AddRow("Default designator", component_.DefaultDesignator());
  AddRow("Sheet Part Filename", component_.SheetPartFilename());
  AddRow("Description", component_.Description());
  // A missing footprint link still gives its two rows, with empty values, whereas a missing sim
  // link ends the list at that point.
  AddRow("Footprint Name", footprint ? footprint->ModelName : std::string());
  AddRow("Footprint Description", footprint ? footprint->Description : std::string());
  const TComponentImplementation* sim = component_.SimLink();
  if (!sim) return;
  AddRow("Sim ModelName", sim->ModelName);
  AddRow("Sim Description", sim->Description);
  for (std::size_t k = 0; k < sim->Parameters.size(); ++k) {
    const TParameter& parameter = sim->Parameters[k];
    // Parameters are numbered from 0, so the third one is labelled "SimParameter2" with the value
    // "Name=Value".
    AddRow("SimParameter" + std::to_string(k), parameter.Name + "=" + parameter.Value);
  }
}

void TQuorComponentProperties_Form::AddRow(const std::string& label, const std::string& value) {
  QTableWidget* list = ui_->ComponentDetails_ListView;
  const int row = list->rowCount();
  list->insertRow(row);
  list->setItem(row, 0, NewCell(label));
  list->setItem(row, 1, NewCell(value));
}

void ShowComponentProperties(QWidget* owner, const TQuorComponent& component) {
  TQuorComponentProperties_Form dialog(owner, component);
  dialog.FillRows();
  dialog.exec();
}

}  // namespace quor
