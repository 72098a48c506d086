#include "host/ExternalFormComponent.h"

#include <QVBoxLayout>

namespace host {

TExternalFormComponent::TExternalFormComponent(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

TExternalFormComponent::~TExternalFormComponent() {
  // The form's widget belongs to the host's form object: hand it back
  // before Qt would delete it with this container.
  if (formWidget_) formWidget_->setParent(nullptr);
}

void TExternalFormComponent::SetForm(Ref<IExternalForm> form) {
  if (formWidget_) {
    layout()->removeWidget(formWidget_);
    formWidget_->setParent(nullptr);
    formWidget_ = nullptr;
  }
  form_ = std::move(form);
  if (!form_) return;
  QWidget* widget = nullptr;
  if (Failed(form_->GetFormWidget(widget)) || !widget) return;
  formWidget_ = widget;
  widget->setParent(this);
  layout()->addWidget(widget);
  widget->show();
}

}  // namespace host
