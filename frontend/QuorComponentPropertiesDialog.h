#pragma once
// A read-only view of one library component: designator, description, main
// footprint and simulation model with its parameters, as they were when the
// view opened.
#include <memory>
#include <string>

#include "host/ServerDialog.h"

namespace Ui {
class TQuorComponentProperties_Form;
}

namespace quor {

class TQuorComponent;

class TQuorComponentProperties_Form : public host::TServerDialog {
  Q_OBJECT
 public:
  // component is shown, not owned; it must outlive the dialog.
  TQuorComponentProperties_Form(QWidget* owner, const TQuorComponent& component);
  ~TQuorComponentProperties_Form() override;

  // Empties the list and adds one row per field.
  void FillRows();

 private:
  void AddRow(const std::string& label, const std::string& value);

  std::unique_ptr<Ui::TQuorComponentProperties_Form> ui_;
  const TQuorComponent& component_;
};

// Shows the properties of component modally, owned by owner.
void ShowComponentProperties(QWidget* owner, const TQuorComponent& component);

}  // namespace quor
