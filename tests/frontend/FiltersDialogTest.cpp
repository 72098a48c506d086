// The component filter dialog, driven through its controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <deque>
#include <memory>

#include "components/QuorComponent.h"
#include "frontend/FiltersDialog.h"
#include "tests/frontend/FrontendSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using quor::ComponentFilter;
using quor::TFilterDialog;
using quorfront::Child;

// The diagnostic kinds that one test component receives as errors and as warnings.
struct TDiagnostics {
  std::vector<quor::DiagnosticKind> Errors;
  std::vector<quor::DiagnosticKind> Warnings;
};

class FiltersDialogTest : public testing::Test {
 protected:
  // Ten components: four with diagnostics (trailing spaces twice, symbol
  // and footprint not found on one, a missing URL description), six clean.
  void SetUp() override {
    // Two components share trailing spaces, so that kind alone matches 2, and one component
    // carries two kinds at once.
    const TDiagnostics with[] = {{{quor::cComponentNameTrailingSpaces}, {}},
                                 {{quor::cComponentNameTrailingSpaces}, {}},
                                 {{quor::cSymbolNotFound, quor::cFootprintNotFound}, {}},
                                 {{}, {quor::cUrlDescriptionMissing}}};
    for (const TDiagnostics& diagnostics : with) Add(diagnostics);
    // Six clean components; with the four above they make the ten behind every "/10" in the
    // summaries.
    for (int i = 0; i < 6; ++i) Add({});
  }
  void Add(const TDiagnostics& diagnostics) {
    // A deque keeps references to earlier records valid as more are added at its end, which a
    // growing vector would not. Names run C0 to C9, taken from the size before each add.
    records_.emplace_back("C" + std::to_string(records_.size()));
    records_.back().RecordKind = quor::cRecordKindPCB;
    auto component = std::make_unique<quor::TQuorComponent>(records_.back());
    // The message text is never checked; only the kinds matter to the filter.
    for (const auto kind : diagnostics.Errors) component->AddError(kind, "x");
    for (const auto kind : diagnostics.Warnings) component->AddWarning(kind, "x");
    components_.push_back(std::move(component));
  }
  std::unique_ptr<TFilterDialog> Dialog(const ComponentFilter& filter = ComponentFilter::ShowAll()) {
    // LoadItems must follow construction to fill and tick the list from filter. ShowAll, the
    // default, ticks every item.
    auto dialog = std::make_unique<TFilterDialog>(nullptr, filter, components_);
    dialog->LoadItems();
    return dialog;
  }
  // Found by object name; Child throws when the dialog has no such child.
  static QListWidget& Items(TFilterDialog& dialog) {
    return Child<QListWidget>(dialog, "DisplayOptions_CheckListBox");
  }
  static std::string Summary(TFilterDialog& dialog) {
    return Child<QLabel>(dialog, "FilterDetails_Label").text().toStdString();
  }
  // Rows of the ticked items.
  static std::vector<int> Ticked(TFilterDialog& dialog) {
    std::vector<int> rows;
    for (int row = 0; row < Items(dialog).count(); ++row)
      if (Items(dialog).item(row)->checkState() == Qt::Checked) rows.push_back(row);
    return rows;
  }

  // Declared first, so the host session exists before the records and components and outlives
  // them, since members are destroyed in reverse order.
  quorfront::THostSession session_{quortest::MakeTempFolder("config")};
  std::deque<quor::TRecord> records_;
  quor::TComponentList components_;
};

// Kind items sit at the rows equal to their kind values, and the clean item takes the last of the
// 28 rows.
constexpr int cCleanRow = 27;

TEST_F(FiltersDialogTest, FormListsEveryKindThenTheCleanItemAllTickedFromTheInitialFilter) {
  const auto dialog = Dialog();
  EXPECT_EQ(dialog->windowTitle(), "Component Filter");
  EXPECT_EQ(dialog->size(), QSize(394, 535));
  ASSERT_EQ(Items(*dialog).count(), 28);
  // Each row index equals a kind value, so the row's text is that kind's name.
  for (quor::DiagnosticKind kind = 0; kind < quor::cDiagnosticKindCount; ++kind)
    EXPECT_EQ(Items(*dialog).item(kind)->text().toStdString(), quor::KindName(kind));
  EXPECT_EQ(Items(*dialog).item(cCleanRow)->text(), "Component matched with no warnings or errors");
  EXPECT_EQ(Ticked(*dialog).size(), 28u);
  EXPECT_EQ(Child<QPushButton>(*dialog, "ShowAll_Button").text(), "&Used On");
  EXPECT_EQ(Child<QPushButton>(*dialog, "AllOff_Button").text(), "All &Off");
  EXPECT_TRUE(Child<QPushButton>(*dialog, "OK_Button").isDefault());
}

TEST_F(FiltersDialogTest, SummaryCountsTheTickedFilterAndTheSelectedItemAlone) {
  const auto dialog = Dialog();
  // Total counts the components that pass the ticked filter. "This filter" counts those that match
  // the selected item's kind alone, here 2.
  EXPECT_EQ(Summary(*dialog), "Total filtered: 10/10, This filter: 2");
  struct {
    int Row;
    const char* Expected;
  } const cases[] = {
      {quor::cFootprintNotFound, "Total filtered: 10/10, This filter: 1"},
      {quor::cUrlDescriptionMissing, "Total filtered: 10/10, This filter: 1"},
      {quor::cExtraFootprintNotFound, "Total filtered: 10/10, This filter: 0"},
      {cCleanRow, "Total filtered: 10/10, This filter: 6"},
      {-1, "Total filtered = 10/10"},
  };
  // Row -1 clears the selection, and the summary then drops its "This filter" part and uses "=".
  for (const auto& c : cases) {
    Items(*dialog).setCurrentRow(c.Row);
    EXPECT_EQ(Summary(*dialog), c.Expected) << c.Row;
  }
  // Unticking the clean item and trailing spaces leaves the component with
  // symbol and footprint not found and the one with the URL description.
  Items(*dialog).item(cCleanRow)->setCheckState(Qt::Unchecked);
  // Of the ten components, the six clean ones and the two with trailing spaces drop out, leaving
  // 2/10: the symbol-and-footprint one and the URL one.
  Items(*dialog).item(quor::cComponentNameTrailingSpaces)->setCheckState(Qt::Unchecked);
  Items(*dialog).setCurrentRow(-1);
  EXPECT_EQ(Summary(*dialog), "Total filtered = 2/10");
}

// Used On is the "ShowAll_Button" by object name. It ticks the kinds present in the components,
// plus the clean item.
TEST_F(FiltersDialogTest, AllOffThenUsedOnTickExactlyTheKindsInUse) {
  const auto dialog = Dialog();
  Child<QPushButton>(*dialog, "AllOff_Button").click();
  EXPECT_TRUE(Ticked(*dialog).empty());
  const ComponentFilter none = dialog->ReadFilter();
  EXPECT_TRUE(none.Kinds.none());
  EXPECT_FALSE(none.IncludeClean);
  // With nothing ticked no component passes, yet "This filter" still counts the selected item
  // alone.
  EXPECT_EQ(Summary(*dialog), "Total filtered: 0/10, This filter: 2");

  Child<QPushButton>(*dialog, "ShowAll_Button").click();
  EXPECT_EQ(Ticked(*dialog), (std::vector<int>{quor::cComponentNameTrailingSpaces, quor::cSymbolNotFound,
                                                quor::cFootprintNotFound, quor::cUrlDescriptionMissing, cCleanRow}));
  // Every component has a ticked kind or is clean, so all ten pass.
  EXPECT_EQ(dialog->Count(dialog->ReadFilter()), 10u);
}

TEST_F(FiltersDialogTest, UsedOnOnACleanWorkbookTicksOnlyTheCleanItem) {
  // Drops the four components with diagnostics, leaving the six clean ones.
  components_.erase(components_.begin(), components_.begin() + 4);
  const auto dialog = Dialog();
  Child<QPushButton>(*dialog, "ShowAll_Button").click();
  EXPECT_EQ(Ticked(*dialog), std::vector<int>{cCleanRow});
}

TEST_F(FiltersDialogTest, LoadItemsTicksFromTheFilterAndReadFilterGivesItBack) {
  ComponentFilter filter;
  filter.Kinds.set(quor::cFootprintNotFound);
  filter.Kinds.set(quor::cUrlDescriptionMissing);
  const auto dialog = Dialog(filter);
  // Only the kinds set in the filter are ticked; the clean item stays off.
  EXPECT_EQ(Ticked(*dialog), (std::vector<int>{quor::cFootprintNotFound, quor::cUrlDescriptionMissing}));
  const ComponentFilter read = dialog->ReadFilter();
  EXPECT_EQ(read.Kinds, filter.Kinds);
  EXPECT_FALSE(read.IncludeClean);
  // The component with the symbol and the footprint not found passes a
  // filter of the footprint alone.
  EXPECT_EQ(dialog->Count(ComponentFilter::OnlyKind(quor::cFootprintNotFound)), 1u);
}

TEST_F(FiltersDialogTest, EditFilterStoresTheTicksOnOkAndNothingOnCancel) {
  // Each pass starts from a fresh ShowAll filter, so the Cancel pass cannot carry over into the OK
  // pass.
  for (const char* button : {"Cancel_Button", "OK_Button"}) {
    ComponentFilter filter = ComponentFilter::ShowAll();
    // The single shot fires once EditFilter's modal loop runs. It finds that dialog, turns every
    // item off and presses the button.
    QTimer::singleShot(0, [button] {
      auto* dialog = qobject_cast<TFilterDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      Child<QPushButton>(*dialog, "AllOff_Button").click();
      Child<QPushButton>(*dialog, button).click();
    });
    const bool confirmed = quor::EditFilter(nullptr, filter, components_);
    const bool ok = std::string(button) == "OK_Button";
    EXPECT_EQ(confirmed, ok);
    // OK stores the all-off ticks, so no kinds and no clean item. Cancel leaves ShowAll untouched,
    // and its clean item stays on.
    EXPECT_EQ(filter.Kinds.none(), ok) << button;
    EXPECT_EQ(filter.IncludeClean, !ok) << button;
  }
}

}  // namespace
