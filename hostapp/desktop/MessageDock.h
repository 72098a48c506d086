#pragma once
// The message panel docked at the bottom of the main window: every posted
// message with its class, source and text, a class filter, copying, and a
// progress bar that follows the "N of M" of progress messages.
//
// A long stage posts tens of thousands of messages and lets the window
// repaint after each: rows are therefore added in batches a few times a
// second (and whenever the list is looked at), and the list keeps the
// newest cMaxRows rows; the panel and the plug-in's log file keep them all.
#include <QDockWidget>
#include <QTimer>

#include <vector>

#include "hostapp/server/Messages.h"

class QComboBox;
class QProgressBar;
class QTreeWidget;

namespace qh {

class TMessageDock final : public QDockWidget {
 public:
  static constexpr int cMaxRows = 50000;

  // Shows the messages panel holds and follows it until destroyed.
  explicit TMessageDock(TMessagesPanel& panel, QWidget* parent = nullptr);
  ~TMessageDock() override;

  // The list and progress bar with every message posted so far.
  QTreeWidget* List();
  QProgressBar* Progress();
  QComboBox* ClassFilter() const { return filter_; }
  // Shows only messages of messageClass; "" shows all.
  void SetClassFilter(const QString& messageClass);
  // The selected rows (all shown rows when none is selected) as
  // tab-separated lines, also put on the clipboard.
  QString CopyRows();

 private:
  QWidget* MakeHeader();
  void Add(const TMessage& message);
  // Puts the messages posted since the last flush into the list.
  void Flush();
  void DropOldestRows();
  void Clear();
  void FollowProgress(const TMessage& message);
  void OfferClass(const QString& messageClass);
  void ApplyFilter();
  bool Shows(const QString& messageClass) const;

  host::Ref<TMessagesPanel> panel_;
  QTreeWidget* list_ = nullptr;
  QComboBox* filter_ = nullptr;
  QProgressBar* progress_ = nullptr;
  std::vector<TMessage> pending_;
  QTimer flushTimer_;
};

}  // namespace qh
