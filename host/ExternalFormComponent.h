#pragma once
// The SDK's container that shows a host form (IExternalForm) inside a
// plug-in panel, filling it.
#include <QWidget>

#include "host/Forms.h"

namespace host {

class TExternalFormComponent : public QWidget {
  Q_OBJECT
 public:
  explicit TExternalFormComponent(QWidget* parent);
  ~TExternalFormComponent() override;

  // Embeds form's widget (re-parented into this container) and keeps the
  // form; a form without a widget leaves the container empty.
  void SetForm(Ref<IExternalForm> form);
  const Ref<IExternalForm>& Form() const { return form_; }

 private:
  Ref<IExternalForm> form_;
  QWidget* formWidget_ = nullptr;
};

}  // namespace host
