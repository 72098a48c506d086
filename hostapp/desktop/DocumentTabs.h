#pragma once
// The main window's document tabs: a schematic or PCB library (its items in
// a list, the painter's preview and the selected item's details), an
// integrated library (its components with their resolved models, each of
// a component's footprints to choose for the preview), the summary of a
// library package or 3D model library, and a read-only TEXT document.
#include <QWidget>

#include <vector>

#include "hostapp/desktop/PreviewWidget.h"
#include "hostapp/formats/host/IntLibValues.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTreeWidget;

namespace qh {

class TDocumentTab : public QWidget {
 public:
  TDocumentTab(QString path, QString kind) : path_(std::move(path)), kind_(std::move(kind)) {}
  const QString& Path() const { return path_; }
  // "SchLib", "PcbLib", "IntegratedLibrary", "LibPkg", "PCB3DLib" or "TEXT".
  const QString& Kind() const { return kind_; }

 private:
  QString path_;
  QString kind_;
};

struct TLibraryContent {
  EPreviewKind ItemKind = EPreviewKind::Symbol;
  // The items of a schematic or integrated library: its symbols, each with
  // the library it came from and its resolved models when integrated.
  std::vector<TIntLibComponent> Components;
  // The items of a PCB library; an integrated library's footprints,
  // previewed beside each component.
  std::vector<TPcbFootprint> Footprints;
  bool Integrated = false;
};

class TLibraryTab final : public TDocumentTab {
 public:
  TLibraryTab(QString path, QString kind, TLibraryContent content);

  QListWidget* ItemList() const { return list_; }
  // Shows only the items whose name, description or a parameter holds its
  // text (letter case ignored).
  QLineEdit* SearchEdit() const { return search_; }
  TPreviewWidget* Preview() const { return preview_; }
  // The resolved footprint of an integrated library's component; else nullptr.
  TPreviewWidget* FootprintPreview() const { return footprintPreview_; }
  // An integrated library's choice among the component's footprints (its
  // PCB models, alternates included) for FootprintPreview; else nullptr.
  QComboBox* FootprintChoice() const { return footprintChoice_; }
  QTreeWidget* Details() const { return details_; }
  // Selects the item of that name or alias; false when there is none.
  bool Select(const QString& name);

 private:
  // What a list entry holds: the index of its item, and the name it lists.
  static constexpr int cItemRole = Qt::UserRole;
  static constexpr int cNameRole = Qt::UserRole + 1;

  QWidget* MakePreviews();
  void AddListEntries(int index);
  QWidget* MakeItemPanel();
  void ShowItem(int row);
  std::size_t ItemCount() const;
  void ShowFootprints(const TIntLibComponent* component);
  void ShowFootprint(int choice);
  void Search(const QString& text);

  TLibraryContent content_;
  QListWidget* list_ = nullptr;
  QLineEdit* search_ = nullptr;
  TPreviewWidget* preview_ = nullptr;
  TPreviewWidget* footprintPreview_ = nullptr;
  QComboBox* footprintChoice_ = nullptr;
  QTreeWidget* details_ = nullptr;
};

class TTextTab final : public TDocumentTab {
 public:
  TTextTab(QString path, const QString& text);
  void SetText(const QString& text);
  QPlainTextEdit* Editor() const { return editor_; }

 private:
  QPlainTextEdit* editor_ = nullptr;
};

// What "quorhost show" says of a file the host does not open as a document.
class TSummaryTab final : public TDocumentTab {
 public:
  TSummaryTab(QString path, QString kind, const QString& summary);
  QPlainTextEdit* Summary() const { return summary_; }

 private:
  QPlainTextEdit* summary_ = nullptr;
};

// The file's document as a new tab, chosen by its extension; nullptr with
// error naming the file and the problem when it cannot be read.
TDocumentTab* MakeDocumentTab(const QString& path, QString& error);
// The file dialog's filter for the files MakeDocumentTab reads.
QString OpenFileFilter();

}  // namespace qh
