/*
 * Turns a file path into a tab that shows the file, or into an error message and a null tab. The
 * choice goes by the file's KiCad kind first, then by the summarized extensions, then by a table
 * of readers keyed by extension. Library files become a TLibraryTab. Its list holds one entry per
 * item name and per alias, and a row change calls ShowItem, which fills the preview and a
 * name/value details tree. Integrated libraries add a footprint chooser with a second preview.
 * Text files and summaries become read-only fixed-font text views.
 */
#include "hostapp/desktop/DocumentTabs.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "common/Text.h"
#include "common/Files.h"
#include "hostapp/formats/kicad/KicadLibraries.h"
#include "hostapp/formats/host/Drawing.h"
#include "hostapp/formats/host/IntLibReader.h"
#include "hostapp/formats/host/PcbLibReader.h"
#include "hostapp/formats/host/SchLibReader.h"
#include "hostapp/documents/ShowDetails.h"
#include "hostapp/documents/ShowPackage.h"

namespace qh {

namespace {

// Upper limit, in pixels, for the details tree's name column. ShowItem applies it after sizing the
// column to its contents.
constexpr int cNameColumnWidth = 220;

QString QText(const std::string& text) { return QString::fromStdString(text); }

// PCB lengths are in 1/10000 mil; details show millimetres.
QString MmNumber(long long coord) {
  // One mil is 0.0254 mm, so a coordinate of 393700 gives 0.999998, which is written as "1.0000"
  // at four decimals.
  QString text = QString::number(static_cast<double>(coord) * 0.0254 / 10000.0, 'f', 4);
  while (text.contains('.') && (text.endsWith('0') || text.endsWith('.'))) text.chop(1);
  // A small negative value such as -10 formats as "-0.0000", which the loop above strips to "-0".
  // It is shown as "0".
  return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

QString Mm(long long coord) { return MmNumber(coord) + QStringLiteral(" mm"); }

// ---- the details tree ----

QTreeWidgetItem* Section(QTreeWidget* tree, const QString& title, int count = -1) {
  // A count of zero or more is added to the title, as in "Pins (3)". The default of -1 leaves the
  // title bare.
  auto* item = new QTreeWidgetItem(tree, {count < 0 ? title : QStringLiteral("%1 (%2)").arg(title).arg(count)});
  QFont font = item->font(0);
  font.setBold(true);
  item->setFont(0, font);
  item->setExpanded(true);
  return item;
}

QTreeWidgetItem* Row(QTreeWidgetItem* parent, const QString& name, const QString& value) {
  auto* row = new QTreeWidgetItem(parent, {name, value});
  // A value cut off by its column is read whole in the tool tip.
  row->setToolTip(1, value);
  return row;
}

// The match is a substring test that ignores case, so "res" matches "Resistor".
bool Holds(const std::string& value, const QString& text) { return QText(value).contains(text, Qt::CaseInsensitive); }

// Whether a symbol's name, description or one of its parameters holds text.
bool ItemMatches(const TSymbol& symbol, const QString& text) {
  // Only the name, the description and the parameters' names and texts are searched. Aliases and
  // pins are not.
  if (Holds(symbol.Name, text) || Holds(symbol.Description, text)) return true;
  for (const auto& parameter : symbol.Parameters)
    if (Holds(parameter->Name, text) || Holds(parameter->Text, text)) return true;
  return false;
}

bool ItemMatches(const TPcbFootprint& footprint, const QString& text) {
  // Footprints are matched on their name and description only. Pads and bodies are not searched.
  return Holds(footprint.Name, text) || Holds(footprint.Description, text);
}

void AddParameters(QTreeWidgetItem* parent, const TSymbolParameters& parameters) {
  for (const auto& parameter : parameters) {
    const QString hidden = parameter->Hidden ? QStringLiteral("  (hidden)") : QString();
    Row(parent, QText(parameter->Name), QText(parameter->Text) + hidden);
  }
}

void AddComponentRows(QTreeWidget* tree, const TIntLibComponent& component) {
  const TSymbol& symbol = component.Symbol;
  QTreeWidgetItem* section = Section(tree, QStringLiteral("Component"));
  Row(section, QStringLiteral("Name"), QText(symbol.Name));
  // The Library row is left out when the component has no library, as with components read from a
  // SchLib.
  if (!component.Library.empty()) Row(section, QStringLiteral("Library"), QText(component.Library));
  QStringList aliases;
  for (const std::string& alias : symbol.Aliases) aliases << QText(alias);
  if (!aliases.isEmpty()) Row(section, QStringLiteral("Aliases"), aliases.join(QStringLiteral(", ")));
  Row(section, QStringLiteral("Description"), QText(symbol.Description));
  Row(section, QStringLiteral("Designator"), QText(symbol.Designator.Text));
  Row(section, QStringLiteral("Comment"), QText(symbol.Comment.Text));
}

void AddPinRows(QTreeWidget* tree, const TSymbol& symbol) {
  const std::vector<TSymbolPin>& pins = symbol.Pins->Pins;
  QTreeWidgetItem* section = Section(tree, QStringLiteral("Pins"), static_cast<int>(pins.size()));
  for (const TSymbolPin& pin : pins) {
    // The pin's electrical type comes from its pin placement record, not from the pin itself.
    const QString electrical = QText(PinPlaceOf(pin).Electrical);
    QTreeWidgetItem* row =
        Row(section, QText(pin.Designator), QStringLiteral("%1 (%2)").arg(QText(pin.Name), electrical));
    AddParameters(row, pin.Parameters);
  }
}

void AddImplementationRows(QTreeWidget* tree, const TSymbol& symbol) {
  const std::vector<TSymbolImplementation>& implementations = symbol.Implementations;
  QTreeWidgetItem* section = Section(tree, QStringLiteral("Models"), static_cast<int>(implementations.size()));
  for (const TSymbolImplementation& model : implementations) {
    QString value = QText(model.ModelName);
    if (!model.Description.empty()) value += QStringLiteral(" - ") + QText(model.Description);
    QTreeWidgetItem* row = Row(section, QText(model.ModelType), value);
    AddParameters(row, model.Parameters);
    // Each data file link becomes a child row under its model, below that model's parameters.
    for (const TDataFileLink& link : model.DataFileLinks) Row(row, QStringLiteral("Data file"), QText(link.Location));
  }
}

// An integrated library's models, each with the library it resolved to.
void AddResolvedModelRows(QTreeWidget* tree, const TIntLibComponent& component) {
  QTreeWidgetItem* section = Section(tree, QStringLiteral("Models"), static_cast<int>(component.Models.size()));
  for (const TResolvedModel& model : component.Models) {
    // An absent value and an empty string both count as unresolved here.
    const std::string resolved = model.Resolved.value_or(std::string());
    Row(section, QText(model.ModelType),
        QText(model.ModelName) + QStringLiteral("  \u2192  ") +
            (resolved.empty() ? QStringLiteral("not resolved") : QText(resolved)));
  }
}

// Integrated libraries show each model with the library it resolved to. Other libraries show the
// symbol's raw implementations.
void AddSymbolDetails(QTreeWidget* tree, const TIntLibComponent& component, bool integrated) {
  const TSymbol& symbol = component.Symbol;
  AddComponentRows(tree, component);
  AddParameters(Section(tree, QStringLiteral("Parameters"), static_cast<int>(symbol.Parameters.size())),
                symbol.Parameters);
  AddPinRows(tree, symbol);
  if (integrated)
    AddResolvedModelRows(tree, component);
  else
    AddImplementationRows(tree, symbol);
}

void AddFootprintDetails(QTreeWidget* tree, const TPcbFootprint& footprint) {
  QTreeWidgetItem* section = Section(tree, QStringLiteral("Footprint"));
  Row(section, QStringLiteral("Name"), QText(footprint.Name));
  Row(section, QStringLiteral("Description"), QText(footprint.Description));
  Row(section, QStringLiteral("Height"), Mm(footprint.Height));
  section = Section(tree, QStringLiteral("Pads"), static_cast<int>(footprint.Pads.size()));
  for (const auto& pad : footprint.Pads) {
    // Only the Y size carries the unit, so a row reads like "Round 1.5 x 1.5 mm, Top, at (0, 2.54)
    // mm".
    QString value = QStringLiteral("%1 %2 x %3, %4, at (%5, %6) mm")
                        .arg(QText(pad->Shape), MmNumber(pad->SizeX), Mm(pad->SizeY), QText(pad->Layer),
                             MmNumber(pad->X), MmNumber(pad->Y));
    // A hole size of zero or less counts as no hole, so the hole is not shown.
    if (pad->Hole > 0) value += QStringLiteral(", hole ") + Mm(pad->Hole);
    Row(section, QText(pad->Designator), value);
  }
  section = Section(tree, QStringLiteral("3D bodies"), static_cast<int>(footprint.Bodies.size()));
  for (const TPcbBody& body : footprint.Bodies)
    Row(section, QText(body.Identifier),
        QStringLiteral("height %1, standoff %2").arg(Mm(body.Height), Mm(body.Standoff)));
}

// An integrated library's component's PCB models, each with the index of
// the footprint it resolved to (-1 when there is none).
struct TFootprintChoice {
  QString Name;
  int Footprint = -1;
};

// Gives the first footprint whose name matches without regard to case, or -1 when none does.
int FootprintIndex(const std::vector<TPcbFootprint>& footprints, const std::string& name) {
  for (std::size_t i = 0; i < footprints.size(); ++i)
    if (quor::SameText(footprints[i].Name, name)) return static_cast<int>(i);
  return -1;
}

std::vector<TFootprintChoice> FootprintChoices(const TIntLibComponent& component,
                                               const std::vector<TPcbFootprint>& footprints) {
  std::vector<TFootprintChoice> choices;
  for (const TResolvedModel& model : component.Models) {
    // Only PCB footprint models become choices. Simulation and other model types are skipped.
    if (!quor::SameText(model.ModelType, "PCBLIB")) continue;
    const bool resolved = !model.Resolved.value_or(std::string()).empty();
    // An unresolved model gets -1 without any lookup. A resolved model whose name is not among the
    // library's footprints also ends up as -1.
    choices.push_back({QText(model.ModelName), resolved ? FootprintIndex(footprints, model.ModelName) : -1});
  }
  return choices;
}

QSplitter* Splitter(Qt::Orientation orientation) {
  auto* splitter = new QSplitter(orientation);
  // Stops the user from dragging any pane down to nothing.
  splitter->setChildrenCollapsible(false);
  return splitter;
}

// A small control (a search box, a choice) above the widget it steers.
QWidget* ControlAbove(QWidget* control, QWidget* below) {
  auto* panel = new QWidget;
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  column->addWidget(control);
  column->addWidget(below);
  return panel;
}

// ---- reading files ----

TDocumentTab* SchLibTab(const QString& path, const std::string& text) {
  TSchLibrary library = ReadSchLib(text);
  TLibraryContent content;
  content.Components.reserve(library.Components.size());
  // Each symbol is moved into a component whose other members stay empty, in the file's order.
  for (TSymbol& symbol : library.Components) content.Components.push_back({{}, std::move(symbol), {}});
  return new TLibraryTab(path, QStringLiteral("SchLib"), std::move(content));
}

TDocumentTab* PcbLibTab(const QString& path, const std::string& text) {
  // A footprint library has no components and is not integrated, so it gets one preview and no
  // footprint chooser.
  return new TLibraryTab(path, QStringLiteral("PcbLib"),
                         {EPreviewKind::Footprint, {}, std::move(ReadPcbLib(text).Footprints), false});
}

TDocumentTab* IntLibTab(const QString& path, const std::string& text) {
  TIntLibrary library = ReadIntLib(text);
  // Symbols and footprints are moved out of the integrated library. The integrated flag turns on
  // resolved-model rows and the footprint chooser.
  return new TLibraryTab(path, QStringLiteral("IntegratedLibrary"),
                         {EPreviewKind::Symbol, std::move(library.Components), std::move(library.Footprints), true});
}

TDocumentTab* TextTab(const QString& path, const std::string& text) {
  return new TTextTab(path, QString::fromStdString(text));
}

using TTabReader = TDocumentTab* (*)(const QString& path, const std::string& text);

struct TFileKind {
  const char* Extension;
  TTabReader Read;
};

// The extension test ignores case and the first match wins. Each reader gets the whole file's text
// and may throw on bad content.
constexpr TFileKind cFileKinds[] = {
    {".SchLib", SchLibTab}, {".PcbLib", PcbLibTab}, {".IntLib", IntLibTab},
    {".txt", TextTab},      {".log", TextTab},      {".csv", TextTab},
};

// Files shown by their summary, as "quorhost show" gives it.
using TSummarizer = std::string (*)(const std::string& path, std::string& problem);

struct TSummaryKind {
  const char* Extension;
  const char* Kind;
  TSummarizer Summarize;
};

// These are checked before the reader table. They are summarized from their path, so
// MakeDocumentTab never reads their text itself.
constexpr TSummaryKind cSummaryKinds[] = {{".LibPkg", "LibPkg", LibPkgSummary},
                                          {".PCB3DLib", "PCB3DLib", Pcb3dLibSummary}};

const TSummaryKind* SummaryKindOf(const std::string& path) {
  for (const TSummaryKind& kind : cSummaryKinds)
    if (quor::SameText(quor::ExtractFileExt(path), kind.Extension)) return &kind;
  return nullptr;
}

TDocumentTab* SummaryTab(const QString& path, const TSummaryKind& kind, QString& error) {
  std::string problem;
  const std::string summary = kind.Summarize(path.toStdString(), problem);
  // Any problem text means failure, and whatever summary came back is dropped.
  if (!problem.empty()) {
    error = path + QStringLiteral(": ") + QString::fromStdString(problem);
    return nullptr;
  }
  return new TSummaryTab(path, QString::fromLatin1(kind.Kind), QString::fromStdString(summary));
}

}  // namespace

// The list is filled before the splitter is built, and the row signal is connected before row 0 is
// chosen. That choice therefore runs ShowItem and fills the first item's preview and details. An
// empty library selects nothing, so every pane stays blank.
TLibraryTab::TLibraryTab(QString path, QString kind, TLibraryContent content)
    : TDocumentTab(std::move(path), std::move(kind)), content_(std::move(content)) {
  list_ = new QListWidget;
  for (std::size_t i = 0; i < ItemCount(); ++i) AddListEntries(static_cast<int>(i));
  details_ = new QTreeWidget;
  details_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
  details_->setUniformRowHeights(true);

  QSplitter* splitter = Splitter(Qt::Horizontal);
  splitter->addWidget(MakeItemPanel());
  splitter->addWidget(MakePreviews());
  splitter->addWidget(details_);
  // When the tab is resized, the item list keeps its width while the previews and the details
  // share the change in a 3:2 ratio.
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 3);
  splitter->setStretchFactor(2, 2);
  splitter->setSizes({180, 480, 360});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter);

  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { ShowItem(row); });
  if (list_->count() > 0) list_->setCurrentRow(0);
}

QWidget* TLibraryTab::MakeItemPanel() {
  search_ = new QLineEdit;
  search_->setObjectName(QStringLiteral("Search_Edit"));
  search_->setPlaceholderText(QStringLiteral("Search"));
  search_->setToolTip(QStringLiteral("Shows the items whose name, description or a parameter holds the text"));
  search_->setClearButtonEnabled(true);
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) { Search(text); });
  return ControlAbove(search_, list_);
}

std::size_t TLibraryTab::ItemCount() const {
  return content_.ItemKind == EPreviewKind::Symbol ? content_.Components.size() : content_.Footprints.size();
}

// Whitespace around the query is ignored, and an empty query shows every row. A row is tested
// through the item it shows. An alias row is therefore kept or hidden together with its component
// and is never matched on the alias text itself.
void TLibraryTab::Search(const QString& text) {
  const QString wanted = text.trimmed();
  const auto matches = [&](std::size_t index) {
    if (content_.ItemKind == EPreviewKind::Symbol) return ItemMatches(content_.Components[index].Symbol, wanted);
    return ItemMatches(content_.Footprints[index], wanted);
  };
  for (int row = 0; row < list_->count(); ++row) {
    const auto index = static_cast<std::size_t>(list_->item(row)->data(cItemRole).toInt());
    list_->item(row)->setHidden(!wanted.isEmpty() && !matches(index));
  }
  // The first item shown is shown when the selected one went.
  if (list_->currentItem() && !list_->currentItem()->isHidden()) return;
  for (int row = 0; row < list_->count(); ++row)
    if (!list_->item(row)->isHidden()) return list_->setCurrentRow(row);
}

// A plain library gets one preview. An integrated library stacks the symbol preview over a
// footprint chooser and its own footprint preview.
QWidget* TLibraryTab::MakePreviews() {
  preview_ = new TPreviewWidget(content_.ItemKind);
  if (!content_.Integrated) return preview_;
  footprintPreview_ = new TPreviewWidget(EPreviewKind::Footprint);
  footprintChoice_ = new QComboBox;
  footprintChoice_->setObjectName(QStringLiteral("Footprint_Combo"));
  footprintChoice_->setToolTip(QStringLiteral("The component's footprints, alternates included"));
  connect(footprintChoice_, &QComboBox::currentIndexChanged, this, [this](int choice) { ShowFootprint(choice); });
  QSplitter* previews = Splitter(Qt::Vertical);
  previews->addWidget(preview_);
  previews->addWidget(ControlAbove(footprintChoice_, footprintPreview_));
  return previews;
}

// Lists the component's footprints, the first that resolved previewed.
void TLibraryTab::ShowFootprints(const TIntLibComponent* component) {
  // Only integrated tabs have a chooser, so this does nothing for other tabs.
  if (!footprintChoice_) return;
  // Without the blocker, clear, addItem and setCurrentIndex would each call ShowFootprint while
  // the list is half filled. It is called once at the end instead.
  const QSignalBlocker quiet(footprintChoice_);
  footprintChoice_->clear();
  int first = -1;
  const std::vector<TFootprintChoice> choices =
      component ? FootprintChoices(*component, content_.Footprints) : std::vector<TFootprintChoice>();
  for (const TFootprintChoice& choice : choices) {
    const bool resolved = choice.Footprint >= 0;
    // This is the combo index of the first resolved choice. For choices [A unresolved, B resolved]
    // it is 1.
    if (resolved && first < 0) first = footprintChoice_->count();
    // The item data is the footprint index, with -1 for unresolved, and ShowFootprint reads it
    // back.
    footprintChoice_->addItem(resolved ? choice.Name : choice.Name + QStringLiteral(" (not resolved)"),
                              choice.Footprint);
  }
  // With one choice or none there is nothing to pick, so the chooser is disabled.
  footprintChoice_->setEnabled(footprintChoice_->count() > 1);
  // When nothing resolved, the first entry is selected. An empty combo keeps index -1, and
  // ShowFootprint then clears the preview.
  footprintChoice_->setCurrentIndex(first < 0 ? 0 : first);
  ShowFootprint(footprintChoice_->currentIndex());
}

void TLibraryTab::ShowFootprint(int choice) {
  // A choice of -1 (nothing selected) and an unresolved entry both clear the preview.
  const int index = choice >= 0 ? footprintChoice_->itemData(choice).toInt() : -1;
  if (index < 0) return footprintPreview_->Clear();
  footprintPreview_->SetFootprint(content_.Footprints[static_cast<std::size_t>(index)]);
}

// A component is listed under its name, then under each of its aliases,
// which show the same component.
void TLibraryTab::AddListEntries(int index) {
  const auto item = static_cast<std::size_t>(index);
  const bool symbol = content_.ItemKind == EPreviewKind::Symbol;
  const QString name = QText(symbol ? content_.Components[item].Symbol.Name : content_.Footprints[item].Name);
  auto add = [&](const QString& listed, const QString& text) {
    auto* entry = new QListWidgetItem(text, list_);
    entry->setData(cItemRole, index);
    entry->setData(cNameRole, listed);
  };
  add(name, name);
  if (!symbol) return;
  for (const std::string& alias : content_.Components[item].Symbol.Aliases)
    add(QText(alias), QStringLiteral("%1 (alias of %2)").arg(QText(alias), name));
}

// Takes the first row whose listed name (a component name or one of its aliases) equals the given
// name, ignoring case. Returns false and leaves the selection unchanged when no row matches.
bool TLibraryTab::Select(const QString& name) {
  for (int row = 0; row < list_->count(); ++row) {
    if (list_->item(row)->data(cNameRole).toString().compare(name, Qt::CaseInsensitive) != 0) continue;
    list_->setCurrentRow(row);
    return true;
  }
  return false;
}

void TLibraryTab::ShowItem(int row) {
  details_->clear();
  // The row is -1 when the selection is cleared. A row outside the list or an index past the
  // content counts as invalid.
  const int index = row >= 0 && row < list_->count() ? list_->item(row)->data(cItemRole).toInt() : -1;
  const bool valid = index >= 0 && static_cast<std::size_t>(index) < ItemCount();
  const bool symbol = content_.ItemKind == EPreviewKind::Symbol;
  const TIntLibComponent* component = valid && symbol ? &content_.Components[static_cast<std::size_t>(index)] : nullptr;
  // This runs before the invalid check, so an invalid row also empties the footprint chooser and
  // its preview.
  ShowFootprints(component);
  if (!valid) return preview_->Clear();
  if (component) {
    preview_->SetSymbol(component->Symbol);
    AddSymbolDetails(details_, *component, content_.Integrated);
  } else {
    const TPcbFootprint& footprint = content_.Footprints[static_cast<std::size_t>(index)];
    preview_->SetFootprint(footprint);
    AddFootprintDetails(details_, footprint);
  }
  details_->resizeColumnToContents(0);
  // The column is first sized to its widest name, then capped, so one long parameter name cannot
  // crowd out the values.
  details_->setColumnWidth(0, std::min(details_->columnWidth(0), cNameColumnWidth));
}

// Shown as read-only text with no wrapping in the system's fixed-width font.
TTextTab::TTextTab(QString path, const QString& text) : TDocumentTab(std::move(path), QStringLiteral("TEXT")) {
  editor_ = new QPlainTextEdit;
  editor_->setReadOnly(true);
  editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
  editor_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(editor_);
  SetText(text);
}

void TTextTab::SetText(const QString& text) { editor_->setPlainText(text); }

// Shows the summary text given by the file kind's summarizer, read-only with no wrapping in a
// fixed-width font.
TSummaryTab::TSummaryTab(QString path, QString kind, const QString& summary)
    : TDocumentTab(std::move(path), std::move(kind)) {
  summary_ = new QPlainTextEdit;
  summary_->setReadOnly(true);
  summary_->setLineWrapMode(QPlainTextEdit::NoWrap);
  summary_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  summary_->setPlainText(summary);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(summary_);
}

// KiCad libraries show as the host libraries they convert to.
TDocumentTab* KicadTab(const QString& path, QString& error) {
  try {
    const THostLibraryText library = ReadKicadAsHost(path.toStdString());
    return library.Extension == ".SchLib" ? SchLibTab(path, library.Text) : PcbLibTab(path, library.Text);
  } catch (const std::exception& e) {
    error = QString::fromStdString(e.what());
    return nullptr;
  }
}

// The order of the checks matters. KiCad files are recognized before any extension test, and
// summary kinds come before the reader table. Every failure returns nullptr with the error set.
TDocumentTab* MakeDocumentTab(const QString& path, QString& error) {
  const std::string file = path.toStdString();
  if (KicadLibraryKind(file) != EKicadLibrary::None) return KicadTab(path, error);
  if (const TSummaryKind* summary = SummaryKindOf(file)) return SummaryTab(path, *summary, error);
  const std::string extension = quor::ExtractFileExt(file);
  for (const TFileKind& kind : cFileKinds) {
    if (!quor::SameText(extension, kind.Extension)) continue;
    std::string text;
    // Only table kinds are read here. An unreadable file is reported before any reader runs.
    if (!quor::ReadFileText(file, text)) {
      error = path + QStringLiteral(": cannot be read");
      return nullptr;
    }
    try {
      return kind.Read(path, text);
    } catch (const std::exception& e) {
      error = path + QStringLiteral(": ") + QString::fromStdString(e.what());
      return nullptr;
    }
  }
  // No extension in either table matched, including files with no extension at all.
  error = path + QStringLiteral(": not a SchLib, PcbLib, IntLib, LibPkg or text file (.txt, .log, .csv)");
  return nullptr;
}

// Qt separates the filters with ";;". The first filter, chosen by default, covers every kind
// MakeDocumentTab opens.
QString OpenFileFilter() {
  return QStringLiteral(
      "Libraries and logs (*.SchLib *.PcbLib *.IntLib *.LibPkg *.PCB3DLib *.kicad_sym *.kicad_mod *.txt *.log *.csv);;"
      "Schematic libraries (*.SchLib);;PCB libraries (*.PcbLib);;Integrated libraries (*.IntLib);;"
      "KiCad libraries (*.kicad_sym *.kicad_mod);;"
      "Library packages and 3D model libraries (*.LibPkg *.PCB3DLib);;"
      "Text files (*.txt *.log *.csv);;All files (*)");
}

}  // namespace qh
