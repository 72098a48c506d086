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
#include "hostapp/formats/IntLibSources.h"
#include "hostapp/formats/kicad/KicadLibraries.h"
#include "hostapp/documents/PcbLibDocument.h"
#include "hostapp/documents/SchLibDocument.h"
#include "hostapp/documents/ShowDetails.h"
#include "hostapp/documents/ShowPackage.h"

namespace qh {

namespace {

constexpr int cNameColumnWidth = 220;

// ---- lenient reads: details show what a file holds, whatever its types ----

QString TextAt(const TJson& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return {};
  if (it->is_string()) return QString::fromStdString(it->get<std::string>());
  return QString::fromStdString(it->dump());
}

long long IntegerAt(const TJson& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_number() ? it->get<long long>() : 0;
}

bool FlagAt(const TJson& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_boolean() && it->get<bool>();
}

const TJson& ListAt(const TJson& object, const char* key) {
  static const TJson empty = TJson::array();
  const auto it = object.find(key);
  return it != object.end() && it->is_array() ? *it : empty;
}

// PCB lengths are in 1/10000 mil; details show millimetres.
QString MmNumber(long long coord) {
  QString text = QString::number(static_cast<double>(coord) * 0.0254 / 10000.0, 'f', 4);
  while (text.contains('.') && (text.endsWith('0') || text.endsWith('.'))) text.chop(1);
  return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

QString Mm(long long coord) { return MmNumber(coord) + QStringLiteral(" mm"); }

// ---- the details tree ----

QTreeWidgetItem* Section(QTreeWidget* tree, const QString& title, int count = -1) {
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

bool Holds(const QString& value, const QString& text) { return value.contains(text, Qt::CaseInsensitive); }

// Whether an item's name, description or one of its parameters holds text.
bool ItemMatches(const TJson& item, const QString& text) {
  if (Holds(TextAt(item, "name"), text) || Holds(TextAt(item, "description"), text)) return true;
  for (const TJson& parameter : ListAt(item, "parameters"))
    if (Holds(TextAt(parameter, "name"), text) || Holds(TextAt(parameter, "text"), text)) return true;
  return false;
}

void AddParameters(QTreeWidgetItem* parent, const TJson& owner) {
  for (const TJson& parameter : ListAt(owner, "parameters")) {
    const QString hidden = FlagAt(parameter, "hidden") ? QStringLiteral("  (hidden)") : QString();
    Row(parent, TextAt(parameter, "name"), TextAt(parameter, "text") + hidden);
  }
}

void AddComponentRows(QTreeWidget* tree, const TJson& component) {
  QTreeWidgetItem* section = Section(tree, QStringLiteral("Component"));
  Row(section, QStringLiteral("Name"), TextAt(component, "name"));
  if (const QString library = TextAt(component, "library"); !library.isEmpty())
    Row(section, QStringLiteral("Library"), library);
  QStringList aliases;
  for (const TJson& alias : ListAt(component, "aliases"))
    aliases << (alias.is_string() ? QString::fromStdString(alias.get<std::string>()) : QString());
  if (!aliases.isEmpty()) Row(section, QStringLiteral("Aliases"), aliases.join(QStringLiteral(", ")));
  Row(section, QStringLiteral("Description"), TextAt(component, "description"));
  const TJson empty = TJson::object();
  const auto designator = component.find("designator");
  Row(section, QStringLiteral("Designator"),
      TextAt(designator != component.end() && designator->is_object() ? *designator : empty, "text"));
  const auto comment = component.find("comment");
  Row(section, QStringLiteral("Comment"), TextAt(comment != component.end() && comment->is_object() ? *comment : empty, "text"));
}

void AddPinRows(QTreeWidget* tree, const TJson& component) {
  const TJson& pins = ListAt(component, "pins");
  QTreeWidgetItem* section = Section(tree, QStringLiteral("Pins"), static_cast<int>(pins.size()));
  for (const TJson& pin : pins) {
    QTreeWidgetItem* row = Row(section, TextAt(pin, "designator"),
                               QStringLiteral("%1 (%2)").arg(TextAt(pin, "name"), TextAt(pin, "electrical")));
    AddParameters(row, pin);
  }
}

void AddImplementationRows(QTreeWidget* tree, const TJson& component) {
  const TJson& implementations = ListAt(component, "implementations");
  QTreeWidgetItem* section = Section(tree, QStringLiteral("Models"), static_cast<int>(implementations.size()));
  for (const TJson& model : implementations) {
    QString value = TextAt(model, "modelName");
    if (const QString description = TextAt(model, "description"); !description.isEmpty())
      value += QStringLiteral(" - ") + description;
    QTreeWidgetItem* row = Row(section, TextAt(model, "modelType"), value);
    AddParameters(row, model);
    for (const TJson& link : ListAt(model, "dataFileLinks"))
      Row(row, QStringLiteral("Data file"), TextAt(link, "location"));
  }
}

// An integrated library's models, each with the library it resolved to.
void AddResolvedModelRows(QTreeWidget* tree, const TJson& component) {
  const TJson& models = ListAt(component, "models");
  QTreeWidgetItem* section = Section(tree, QStringLiteral("Models"), static_cast<int>(models.size()));
  for (const TJson& model : models) {
    const QString resolved = TextAt(model, "resolved");
    Row(section, TextAt(model, "modelType"),
        TextAt(model, "modelName") + QStringLiteral("  \u2192  ") +
            (resolved.isEmpty() ? QStringLiteral("not resolved") : resolved));
  }
}

void AddSymbolDetails(QTreeWidget* tree, const TJson& component) {
  AddComponentRows(tree, component);
  const TJson& parameters = ListAt(component, "parameters");
  AddParameters(Section(tree, QStringLiteral("Parameters"), static_cast<int>(parameters.size())), component);
  AddPinRows(tree, component);
  if (component.contains("models"))
    AddResolvedModelRows(tree, component);
  else
    AddImplementationRows(tree, component);
}

void AddFootprintDetails(QTreeWidget* tree, const TJson& footprint) {
  QTreeWidgetItem* section = Section(tree, QStringLiteral("Footprint"));
  Row(section, QStringLiteral("Name"), TextAt(footprint, "name"));
  Row(section, QStringLiteral("Description"), TextAt(footprint, "description"));
  Row(section, QStringLiteral("Height"), Mm(IntegerAt(footprint, "height")));
  const TJson& pads = ListAt(footprint, "pads");
  section = Section(tree, QStringLiteral("Pads"), static_cast<int>(pads.size()));
  for (const TJson& pad : pads) {
    QString value = QStringLiteral("%1 %2 x %3, %4, at (%5, %6) mm")
                        .arg(TextAt(pad, "shape"), MmNumber(IntegerAt(pad, "sizeX")), Mm(IntegerAt(pad, "sizeY")),
                             TextAt(pad, "layer"), MmNumber(IntegerAt(pad, "x")), MmNumber(IntegerAt(pad, "y")));
    if (const long long hole = IntegerAt(pad, "hole"); hole > 0) value += QStringLiteral(", hole ") + Mm(hole);
    Row(section, TextAt(pad, "designator"), value);
  }
  const TJson& bodies = ListAt(footprint, "bodies");
  section = Section(tree, QStringLiteral("3D bodies"), static_cast<int>(bodies.size()));
  for (const TJson& body : bodies)
    Row(section, TextAt(body, "identifier"),
        QStringLiteral("height %1, standoff %2").arg(Mm(IntegerAt(body, "height")), Mm(IntegerAt(body, "standoff"))));
}

// An integrated library's component's PCB models, each with the index of
// the footprint it resolved to (-1 when there is none).
struct TFootprintChoice {
  QString Name;
  int Footprint = -1;
};

int FootprintIndex(const TJson& footprints, const std::string& name) {
  for (std::size_t i = 0; i < footprints.size(); ++i)
    if (footprints[i].is_object() && quor::SameText(TextAt(footprints[i], "name").toStdString(), name))
      return static_cast<int>(i);
  return -1;
}

std::vector<TFootprintChoice> FootprintChoices(const TJson& component, const TJson& footprints) {
  std::vector<TFootprintChoice> choices;
  for (const TJson& model : ListAt(component, "models")) {
    if (!quor::SameText(TextAt(model, "modelType").toStdString(), "PCBLIB")) continue;
    const QString name = TextAt(model, "modelName");
    const bool resolved = !TextAt(model, "resolved").isEmpty();
    choices.push_back({name, resolved ? FootprintIndex(footprints, name.toStdString()) : -1});
  }
  return choices;
}

QSplitter* Splitter(Qt::Orientation orientation) {
  auto* splitter = new QSplitter(orientation);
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
  TJson root = TSchLibDocument::Load(path.toStdString(), text)->ToJson();
  return new TLibraryTab(path, QStringLiteral("SchLib"), {EPreviewKind::Symbol, std::move(root["components"]), {}});
}

TDocumentTab* PcbLibTab(const QString& path, const std::string& text) {
  TJson root = TPcbLibDocument::Load(path.toStdString(), text)->ToJson();
  return new TLibraryTab(path, QStringLiteral("PcbLib"), {EPreviewKind::Footprint, std::move(root["footprints"]), {}});
}

TDocumentTab* IntLibTab(const QString& path, const std::string& text) {
  const TJson root = ParseLibraryJson(text, "quorhost.IntLib").Root;
  return new TLibraryTab(path, QStringLiteral("IntegratedLibrary"),
                         {EPreviewKind::Symbol, ObjectsOf(root, "components", {}), ObjectsOf(root, "footprints", {})});
}

TDocumentTab* TextTab(const QString& path, const std::string& text) {
  return new TTextTab(path, QString::fromStdString(text));
}

using TTabReader = TDocumentTab* (*)(const QString& path, const std::string& text);

struct TFileKind {
  const char* Extension;
  TTabReader Read;
};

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
  if (!problem.empty()) {
    error = path + QStringLiteral(": ") + QString::fromStdString(problem);
    return nullptr;
  }
  return new TSummaryTab(path, QString::fromLatin1(kind.Kind), QString::fromStdString(summary));
}

}  // namespace

TLibraryTab::TLibraryTab(QString path, QString kind, TLibraryContent content)
    : TDocumentTab(std::move(path), std::move(kind)), content_(std::move(content)) {
  list_ = new QListWidget;
  for (std::size_t i = 0; i < content_.Items.size(); ++i) AddListEntries(static_cast<int>(i));
  details_ = new QTreeWidget;
  details_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
  details_->setUniformRowHeights(true);

  QSplitter* splitter = Splitter(Qt::Horizontal);
  splitter->addWidget(MakeItemPanel());
  splitter->addWidget(MakePreviews());
  splitter->addWidget(details_);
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

void TLibraryTab::Search(const QString& text) {
  const QString wanted = text.trimmed();
  for (int row = 0; row < list_->count(); ++row)
    list_->item(row)->setHidden(!wanted.isEmpty() && !ItemMatches(content_.Items[static_cast<std::size_t>(row)], wanted));
  // The first item shown is shown when the selected one went.
  if (list_->currentItem() && !list_->currentItem()->isHidden()) return;
  for (int row = 0; row < list_->count(); ++row)
    if (!list_->item(row)->isHidden()) return list_->setCurrentRow(row);
}

QWidget* TLibraryTab::MakePreviews() {
  preview_ = new TPreviewWidget(content_.ItemKind);
  if (content_.Footprints.is_null()) return preview_;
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
void TLibraryTab::ShowFootprints(const TJson& component) {
  if (!footprintChoice_) return;
  const QSignalBlocker quiet(footprintChoice_);
  footprintChoice_->clear();
  int first = -1;
  for (const TFootprintChoice& choice : FootprintChoices(component, content_.Footprints)) {
    const bool resolved = choice.Footprint >= 0;
    if (resolved && first < 0) first = footprintChoice_->count();
    footprintChoice_->addItem(resolved ? choice.Name : choice.Name + QStringLiteral(" (not resolved)"),
                              choice.Footprint);
  }
  footprintChoice_->setEnabled(footprintChoice_->count() > 1);
  footprintChoice_->setCurrentIndex(first < 0 ? 0 : first);
  ShowFootprint(footprintChoice_->currentIndex());
}

void TLibraryTab::ShowFootprint(int choice) {
  const int index = choice >= 0 ? footprintChoice_->itemData(choice).toInt() : -1;
  footprintPreview_->SetItem(index >= 0 ? content_.Footprints[static_cast<std::size_t>(index)] : TJson());
}

// A component is listed under its name, then under each of its aliases,
// which show the same component.
void TLibraryTab::AddListEntries(int index) {
  const TJson& item = content_.Items[static_cast<std::size_t>(index)];
  const QString name = TextAt(item, "name");
  auto add = [&](const QString& listed, const QString& text) {
    auto* entry = new QListWidgetItem(text, list_);
    entry->setData(cItemRole, index);
    entry->setData(cNameRole, listed);
  };
  add(name, name);
  for (const TJson& alias : ListAt(item, "aliases"))
    if (alias.is_string()) {
      const QString aliasName = QString::fromStdString(alias.get<std::string>());
      add(aliasName, QStringLiteral("%1 (alias of %2)").arg(aliasName, name));
    }
}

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
  const int index = row >= 0 && row < list_->count() ? list_->item(row)->data(cItemRole).toInt() : -1;
  const bool valid = index >= 0 && static_cast<std::size_t>(index) < content_.Items.size();
  const TJson item = valid ? content_.Items[static_cast<std::size_t>(index)] : TJson();
  preview_->SetItem(item);
  ShowFootprints(item);
  if (!valid) return;
  if (content_.ItemKind == EPreviewKind::Symbol)
    AddSymbolDetails(details_, item);
  else
    AddFootprintDetails(details_, item);
  details_->resizeColumnToContents(0);
  details_->setColumnWidth(0, std::min(details_->columnWidth(0), cNameColumnWidth));
}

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

TDocumentTab* MakeDocumentTab(const QString& path, QString& error) {
  const std::string file = path.toStdString();
  if (KicadLibraryKind(file) != EKicadLibrary::None) return KicadTab(path, error);
  if (const TSummaryKind* summary = SummaryKindOf(file)) return SummaryTab(path, *summary, error);
  const std::string extension = quor::ExtractFileExt(file);
  for (const TFileKind& kind : cFileKinds) {
    if (!quor::SameText(extension, kind.Extension)) continue;
    std::string text;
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
  error = path + QStringLiteral(": not a SchLib, PcbLib, IntLib, LibPkg or text file (.txt, .log, .csv)");
  return nullptr;
}

QString OpenFileFilter() {
  return QStringLiteral(
      "Libraries and logs (*.SchLib *.PcbLib *.IntLib *.LibPkg *.PCB3DLib *.kicad_sym *.kicad_mod *.txt *.log *.csv);;"
      "Schematic libraries (*.SchLib);;PCB libraries (*.PcbLib);;Integrated libraries (*.IntLib);;"
      "KiCad libraries (*.kicad_sym *.kicad_mod);;"
      "Library packages and 3D model libraries (*.LibPkg *.PCB3DLib);;"
      "Text files (*.txt *.log *.csv);;All files (*)");
}

}  // namespace qh
