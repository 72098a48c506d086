#pragma once
// The component filter dialog: ticks the diagnostic kinds (and the clean
// components) the component list shows, counting while ticking how many
// components each choice lets through.
#include <cstddef>
#include <memory>
#include <vector>

#include "components/ComponentFilter.h"
#include "host/ServerDialog.h"

class QListWidgetItem;

namespace Ui {
class TFilterDialog;
}

namespace quor {

class TQuorComponent;
using TComponentList = std::vector<std::unique_ptr<TQuorComponent>>;

// The text of the item that stands for the components without diagnostics.
constexpr const char* cCleanItemText = "Component matched with no warnings or errors";

class TFilterDialog : public host::TServerDialog {
  Q_OBJECT
 public:
  // Edits a copy of filter; components are counted, not owned.
  TFilterDialog(QWidget* owner, const ComponentFilter& filter, const TComponentList& components);
  ~TFilterDialog() override;

  // The 27 kinds in kind order and the clean item, ticked from the filter.
  void LoadItems();
  // The filter the ticks stand for.
  ComponentFilter ReadFilter() const;
  // Number of components that pass filter.
  std::size_t Count(const ComponentFilter& filter) const;

 private:
  // The filter of one item alone: its kind, or the clean components.
  ComponentFilter ItemFilter(const QListWidgetItem& item) const;
  void RefreshSummary();
  void UsedOnClicked();
  void AllOffClicked();

  std::unique_ptr<Ui::TFilterDialog> ui_;
  ComponentFilter filter_;
  const TComponentList& components_;
  // Set while the items are filled: no summary then.
  bool updating_ = false;
};

// Shows the filter dialog modally; on OK stores the ticked filter into
// filter and returns true, on Cancel leaves it unchanged.
bool EditFilter(QWidget* owner, ComponentFilter& filter, const TComponentList& components);

}  // namespace quor
