#pragma once
// The message panel docked at the bottom of the main window: every posted
// message with its class, source and text, a class filter, copying, and a
// progress bar that follows the "N of M" of progress messages.
#include <QDockWidget>

#include "hostapp/Messages.h"

class QComboBox;
class QProgressBar;
class QTreeWidget;

namespace qh {

class TMessageDock final : public QDockWidget {
 public:
  // Shows the messages panel holds and follows it until destroyed.
  explicit TMessageDock(TMessagesPanel& panel, QWidget* parent = nullptr);
  ~TMessageDock() override;

  QTreeWidget* List() const { return list_; }
  QProgressBar* Progress() const { return progress_; }
  QComboBox* ClassFilter() const { return filter_; }
  // Shows only messages of messageClass; "" shows all.
  void SetClassFilter(const QString& messageClass);
  // The selected rows (all shown rows when none is selected) as
  // tab-separated lines, also put on the clipboard.
  QString CopyRows();

 private:
  QWidget* MakeHeader();
  void Add(const TMessage& message);
  void Clear();
  void FollowProgress(const TMessage& message);
  void OfferClass(const QString& messageClass);
  void ApplyFilter();
  bool Shows(const QString& messageClass) const;

  host::Ref<TMessagesPanel> panel_;
  QTreeWidget* list_ = nullptr;
  QComboBox* filter_ = nullptr;
  QProgressBar* progress_ = nullptr;
};

}  // namespace qh
