/*
 * Shows the messages of a TMessagesPanel in a three-column list. Messages reach Add through the
 * panel's observer, which queues them in pending_ and starts a single-shot timer. Flush then turns
 * the queue into rows with one addTopLevelItems call, offers any new class to the filter combo,
 * hides rows the filter excludes, moves the progress bar to the batch's last progress message and
 * trims old rows. List, Progress, SetClassFilter and CopyRows flush first so callers see every
 * posted message. Clear, the panel's other observer call, drops both the queue and the rows.
 */
#include "hostapp/desktop/MessageDock.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "common/Text.h"

namespace qh {

namespace {

enum EColumn { cClassColumn, cSourceColumn, cTextColumn };
// The bar runs from 0 to 1000, so a fraction of 0.25 shows as 250.
constexpr int cProgressSteps = 1000;
// How long posted messages may wait before they are shown.
constexpr int cFlushMilliseconds = 100;
// Rows dropped at once when the list is full: dropping is one model change.
constexpr int cDropRows = 10000;

// How a message class stands out in the list.
struct TClassLook {
  const char* Class;
  QColor Colour;
  QStyle::StandardPixmap Icon;
  bool Bold;
};

// Compares case-insensitively; classes other than Error and Warning get no icon, colour or bold.
const TClassLook* LookOf(const std::string& messageClass) {
  static const TClassLook looks[] = {
      {"Error", QColor(190, 0, 0), QStyle::SP_MessageBoxCritical, true},
      {"Warning", QColor(160, 90, 0), QStyle::SP_MessageBoxWarning, false},
  };
  for (const TClassLook& look : looks)
    if (quor::SameText(messageClass, look.Class)) return &look;
  return nullptr;
}

QTreeWidgetItem* MakeRow(const TMessage& message) {
  auto* item = new QTreeWidgetItem({QString::fromStdString(message.Class), QString::fromStdString(message.Source),
                                    QString::fromStdString(message.Text)});
  const TClassLook* look = LookOf(message.Class);
  if (!look) return item;
  item->setIcon(cClassColumn, QApplication::style()->standardIcon(look->Icon));
  // The text column's font is changed once and set on every column so the whole row matches.
  QFont font = item->font(cTextColumn);
  font.setBold(look->Bold);
  for (int column = cClassColumn; column <= cTextColumn; ++column) {
    item->setForeground(column, look->Colour);
    item->setFont(column, font);
  }
  return item;
}

}  // namespace

TMessageDock::TMessageDock(TMessagesPanel& panel, QWidget* parent)
    : QDockWidget(QStringLiteral("Messages"), parent), panel_(&panel) {
  setObjectName(QStringLiteral("Messages"));
  // No closable flag, so there is no close button; the View menu's toggle action hides and shows
  // the dock.
  setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  list_ = new QTreeWidget;
  list_->setHeaderLabels({QStringLiteral("Class"), QStringLiteral("Source"), QStringLiteral("Text")});
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->header()->resizeSection(cClassColumn, 110);
  list_->header()->resizeSection(cSourceColumn, 160);
  auto* copy = new QAction(QStringLiteral("Copy"), list_);
  copy->setShortcut(QKeySequence::Copy);
  // A widget shortcut, so Ctrl+C copies rows only while the list has focus.
  copy->setShortcutContext(Qt::WidgetShortcut);
  connect(copy, &QAction::triggered, this, [this] { CopyRows(); });
  list_->addAction(copy);
  list_->setContextMenuPolicy(Qt::ActionsContextMenu);

  auto* body = new QWidget;
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(4, 2, 4, 4);
  // MakeHeader creates filter_ and progress_, which Flush below uses, so it has to come first.
  layout->addWidget(MakeHeader());
  layout->addWidget(list_);
  setWidget(body);

  flushTimer_.setSingleShot(true);
  flushTimer_.setInterval(cFlushMilliseconds);
  connect(&flushTimer_, &QTimer::timeout, this, [this] { Flush(); });
  // Messages posted before the dock existed are replayed and flushed at once; only then does the
  // observer take over through Add.
  for (const TMessage& message : panel.Messages()) Add(message);
  Flush();
  panel.SetObserver({[this](const TMessage& message) { Add(message); }, [this] { Clear(); }});
}

QTreeWidget* TMessageDock::List() {
  Flush();
  return list_;
}

QProgressBar* TMessageDock::Progress() {
  Flush();
  return progress_;
}

// Stops the panel from calling into the destroyed dock.
TMessageDock::~TMessageDock() { panel_->SetObserver({}); }

QWidget* TMessageDock::MakeHeader() {
  auto* header = new QWidget;
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  filter_ = new QComboBox;
  // The empty data marks "All classes"; Shows treats empty as matching every class.
  filter_->addItem(QStringLiteral("All classes"), QString());
  connect(filter_, &QComboBox::currentIndexChanged, this, [this] { ApplyFilter(); });
  auto* copy = new QPushButton(QStringLiteral("Copy"));
  connect(copy, &QPushButton::clicked, this, [this] { CopyRows(); });
  auto* clear = new QPushButton(QStringLiteral("Clear"));
  connect(clear, &QPushButton::clicked, this, [this] { panel_->ClearMessages(); });
  progress_ = new QProgressBar;
  progress_->setRange(0, cProgressSteps);
  progress_->setValue(0);
  progress_->setTextVisible(true);
  // The empty format hides the label until a progress message sets one.
  progress_->setFormat(QString());
  row->addWidget(new QLabel(QStringLiteral("Show:")));
  row->addWidget(filter_);
  row->addWidget(copy);
  row->addWidget(clear);
  row->addWidget(progress_, 1);
  return header;
}

void TMessageDock::Add(const TMessage& message) {
  pending_.push_back(message);
  // A running timer is not restarted, so a burst shows at most 100 ms after its first message
  // rather than being pushed back by each later one.
  if (!flushTimer_.isActive()) flushTimer_.start();
}

void TMessageDock::Flush() {
  flushTimer_.stop();
  if (pending_.empty()) return;
  QList<QTreeWidgetItem*> rows;
  rows.reserve(static_cast<qsizetype>(pending_.size()));
  const TMessage* progress = nullptr;
  for (const TMessage& message : pending_) {
    OfferClass(QString::fromStdString(message.Class));
    rows.append(MakeRow(message));
    // Only the batch's last progress message moves the bar; the pointer stays valid until pending_
    // is cleared below.
    if (message.Progress) progress = &message;
  }
  list_->addTopLevelItems(rows);
  for (QTreeWidgetItem* row : rows)
    if (!Shows(row->text(cClassColumn))) row->setHidden(true);
  if (progress) FollowProgress(*progress);
  pending_.clear();
  DropOldestRows();
  list_->scrollToBottom();
}

void TMessageDock::DropOldestRows() {
  const int count = list_->topLevelItemCount();
  if (count <= cMaxRows) return;
  // Example: at 50001 rows, 50001 - 50000 + 10000 = 10001 rows are removed, leaving 40000, so the
  // next trim waits for about 10000 more messages instead of removing rows on every flush.
  list_->model()->removeRows(0, std::min(count, count - cMaxRows + cDropRows));
}

void TMessageDock::Clear() {
  // Messages still queued are discarded with the rows and never appear.
  flushTimer_.stop();
  pending_.clear();
  list_->clear();
  progress_->setValue(0);
  progress_->setFormat(QString());
}

void TMessageDock::FollowProgress(const TMessage& message) {
  progress_->setFormat(QString::fromStdString(message.Text));
  if (const std::optional<double> fraction = ProgressFraction(message.Text))
    progress_->setValue(static_cast<int>(*fraction * cProgressSteps + 0.5));
}

void TMessageDock::OfferClass(const QString& messageClass) {
  // MatchFixedString compares without case, so "error" and "Error" share one entry named by the
  // first spelling seen.
  if (filter_->findData(messageClass, Qt::UserRole, Qt::MatchFixedString) >= 0) return;
  filter_->addItem(messageClass, messageClass);
}

void TMessageDock::SetClassFilter(const QString& messageClass) {
  Flush();
  // Index 0 is the "All classes" entry.
  if (messageClass.isEmpty()) return filter_->setCurrentIndex(0);
  // An unseen class is added first so findData below finds it.
  OfferClass(messageClass);
  filter_->setCurrentIndex(filter_->findData(messageClass, Qt::UserRole, Qt::MatchFixedString));
}

bool TMessageDock::Shows(const QString& messageClass) const {
  const QString wanted = filter_->currentData().toString();
  return wanted.isEmpty() || wanted.compare(messageClass, Qt::CaseInsensitive) == 0;
}

void TMessageDock::ApplyFilter() {
  for (int i = 0; i < list_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = list_->topLevelItem(i);
    row->setHidden(!Shows(row->text(cClassColumn)));
  }
}

QString TMessageDock::CopyRows() {
  Flush();
  const bool selectedOnly = !list_->selectedItems().isEmpty();
  QString text;
  for (int i = 0; i < list_->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = list_->topLevelItem(i);
    // Hidden rows are skipped even when selected, so the copy matches what the filter shows.
    if (row->isHidden() || (selectedOnly && !row->isSelected())) continue;
    text += row->text(cClassColumn) + '\t' + row->text(cSourceColumn) + '\t' + row->text(cTextColumn) + '\n';
  }
  QApplication::clipboard()->setText(text);
  return text;
}

}  // namespace qh
