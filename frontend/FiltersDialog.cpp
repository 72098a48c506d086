/*
 * Lets the user choose which diagnostic kinds the component list shows, and whether it shows
 * components with no diagnostics. EditFilter builds the dialog over a copy of the filter.
 * LoadItems turns that copy into one tickable item per kind plus the clean item, and ReadFilter
 * turns the ticks back into a filter once OK is pressed. Every tick change, click or row move
 * recounts, through RefreshSummary, the components that pass the ticked filter and those that pass
 * the selected item alone.
 */
#include "frontend/FiltersDialog.h"

#include "common/Text.h"
#include "components/QuorComponent.h"
#include "ui_FiltersDialog.h"

namespace quor {

namespace {

// ItemKind returns this for an item whose text names no kind. ReadFilter then leaves that kind's
// bit as it was, and ItemFilter gives a default filter.
constexpr int cKindNotFound = -1;

bool IsCleanItem(const QListWidgetItem& item) { return SameText(item.text().toStdString(), cCleanItemText); }

// The kind whose display name the item shows (letter case ignored).
int ItemKind(const QListWidgetItem& item) {
  const std::string text = item.text().toStdString();
  // A linear scan over every kind name, so the first kind whose name matches wins.
  for (DiagnosticKind kind = 0; kind < cDiagnosticKindCount; ++kind)
    if (SameText(text, KindName(kind))) return kind;
  return cKindNotFound;
}

// Room for the tick box and the margins beside the text.
constexpr int cTickBoxWidth = 40;

QListWidgetItem* NewItem(const std::string& text, bool ticked, const QFontMetrics& metrics) {
  // The size hint is the text's pixel advance plus 40 pixels for the tick box, so a 200-pixel name
  // gets a 240-pixel hint; the height is the font height plus 4.
  auto* item = new QListWidgetItem(QString::fromStdString(text));
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  // Long names scroll instead of being cut short.
  item->setSizeHint(QSize(metrics.horizontalAdvance(item->text()) + cTickBoxWidth, metrics.height() + 4));
  return item;
}

}  // namespace

TFilterDialog::TFilterDialog(QWidget* owner, const ComponentFilter& filter, const TComponentList& components)
    : host::TServerDialog(owner), ui_(std::make_unique<Ui::TFilterDialog>()), filter_(filter),
      components_(components) {
  ui_->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  SetClientSize(394, 535);
  CentreOnScreen();
  QListWidget* list = ui_->DisplayOptions_CheckListBox;
  connect(list, &QListWidget::itemClicked, this, &TFilterDialog::RefreshSummary);
  connect(list, &QListWidget::itemChanged, this, &TFilterDialog::RefreshSummary);
  connect(list, &QListWidget::currentRowChanged, this, &TFilterDialog::RefreshSummary);
  // The button labelled ShowAll ticks only the items whose own filter lets at least one component
  // through.
  connect(ui_->ShowAll_Button, &QPushButton::clicked, this, &TFilterDialog::UsedOnClicked);
  connect(ui_->AllOff_Button, &QPushButton::clicked, this, &TFilterDialog::AllOffClicked);
  connect(ui_->OK_Button, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui_->Cancel_Button, &QPushButton::clicked, this, &QDialog::reject);
}

TFilterDialog::~TFilterDialog() = default;

void TFilterDialog::LoadItems() {
  QListWidget* list = ui_->DisplayOptions_CheckListBox;
  // Adding and ticking items fires itemChanged; the flag keeps RefreshSummary from counting over a
  // half-filled list.
  updating_ = true;
  list->clear();
  for (DiagnosticKind kind = 0; kind < cDiagnosticKindCount; ++kind)
    list->addItem(NewItem(KindName(kind), filter_.Kinds.test(kind), list->fontMetrics()));
  list->addItem(NewItem(cCleanItemText, filter_.IncludeClean, list->fontMetrics()));
  updating_ = false;
  list->setCurrentRow(0);
  RefreshSummary();
}

ComponentFilter TFilterDialog::ReadFilter() const {
  // Starts with every kind on and clears only the unticked ones, so a kind that has no item in the
  // list stays on.
  ComponentFilter filter = ComponentFilter::ShowAll();
  const QListWidget* list = ui_->DisplayOptions_CheckListBox;
  for (int row = 0; row < list->count(); ++row) {
    const QListWidgetItem& item = *list->item(row);
    const bool ticked = item.checkState() == Qt::Checked;
    if (IsCleanItem(item)) {
      filter.IncludeClean = ticked;
    } else if (const int kind = ItemKind(item); kind != cKindNotFound && !ticked) {
      filter.Kinds.reset(kind);
    }
  }
  return filter;
}

// Qualified so the call reaches the free counting function and not this member of the same name.
std::size_t TFilterDialog::Count(const ComponentFilter& filter) const { return quor::Count(filter, components_); }

ComponentFilter TFilterDialog::ItemFilter(const QListWidgetItem& item) const {
  if (IsCleanItem(item)) return ComponentFilter::OnlyClean();
  const int kind = ItemKind(item);
  return kind == cKindNotFound ? ComponentFilter() : ComponentFilter::OnlyKind(static_cast<DiagnosticKind>(kind));
}

void TFilterDialog::RefreshSummary() {
  if (updating_) return;
  // Example: 120 components, 30 passing the ticks and 12 passing the selected kind give "Total
  // filtered: 30/120, This filter: 12".
  const int total = static_cast<int>(Count(ReadFilter()));
  const int all = static_cast<int>(components_.size());
  const QListWidgetItem* selected = ui_->DisplayOptions_CheckListBox->currentItem();
  const std::string text =
      selected ? Format("Total filtered: %d/%d, This filter: %d", total, all,
                        static_cast<int>(Count(ItemFilter(*selected))))
               : Format("Total filtered = %d/%d", total, all);
  ui_->FilterDetails_Label->setText(QString::fromStdString(text));
}

void TFilterDialog::UsedOnClicked() {
  QListWidget* list = ui_->DisplayOptions_CheckListBox;
  for (int row = 0; row < list->count(); ++row) {
    QListWidgetItem& item = *list->item(row);
    // Each change fires itemChanged, so the summary is recounted after every item.
    item.setCheckState(Count(ItemFilter(item)) > 0 ? Qt::Checked : Qt::Unchecked);
  }
}

void TFilterDialog::AllOffClicked() {
  QListWidget* list = ui_->DisplayOptions_CheckListBox;
  for (int row = 0; row < list->count(); ++row) list->item(row)->setCheckState(Qt::Unchecked);
}

bool EditFilter(QWidget* owner, ComponentFilter& filter, const TComponentList& components) {
  TFilterDialog dialog(owner, filter, components);
  // Items must be loaded before exec shows them, and the filter is read while the dialog still
  // exists.
  dialog.LoadItems();
  if (dialog.exec() != QDialog::Accepted) return false;
  filter = dialog.ReadFilter();
  return true;
}

}  // namespace quor
