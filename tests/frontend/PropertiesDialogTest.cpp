// The component properties view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "components/QuorComponent.h"
#include "frontend/QuorComponentPropertiesDialog.h"
#include "tests/frontend/FrontendSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using quorfront::Child;
using TRows = std::vector<std::pair<std::string, std::string>>;

// Reads the dialog's details table as (column 0, column 1) text pairs in row order, so whole
// tables can be compared with EXPECT_EQ.
TRows Rows(quor::TQuorComponentProperties_Form& form) {
  const auto& list = Child<QTableWidget>(form, "ComponentDetails_ListView");
  TRows rows;
  for (int row = 0; row < list.rowCount(); ++row)
    rows.emplace_back(list.item(row, 0)->text().toStdString(), list.item(row, 1)->text().toStdString());
  return rows;
}

// Builds a record of the given kind whose package reference and footprint name share one value;
// the expected rows below rely on these exact field values.
quor::TRecord Record(const char* kind) {
  quor::TRecord record("LM358DR");
  record.RecordKind = kind;
  record.ComponentDescription = "Dual op-amp";
  record.DefaultDesignator = "U?";
  record.ManufacturerPackageReference = "SOIC-8";
  record.PcbName = "SOIC-8";
  record.PcbDescription = "SOIC 8 pins";
  record.PcbLibraryFile = "ICs.PcbLib";
  return record;
}

TEST(PropertiesDialogTest, RowsForPcbFpgaAndSimulationComponents) {
  quorfront::THostSession session(quortest::MakeTempFolder("config"));
  quor::TRecord sim = Record(quor::cRecordKindPCB);
  // All three SimCheck fields are non-empty here, and this case expects six simulation rows after
  // the five fixed ones.
  sim.SimCheck1 = sim.SimCheck2 = sim.SimCheck3 = "x";
  sim.SimName = "LM358";
  sim.SimDescription = "Op-amp model";
  sim.SpicePrefix = "U";
  sim.SimNetlist = "N";
  sim.SimKind = "K";
  sim.SimSubKind = "S";
  const TRows fixed = {{"Default designator", "U?"},
                       {"Sheet Part Filename", ""},
                       {"Description", "Dual op-amp"},
                       {"Footprint Name", "SOIC-8"},
                       {"Footprint Description", "SOIC 8 pins"}};
  TRows withSim = fixed;
  withSim.insert(withSim.end(), {{"Sim ModelName", "LM358"},
                                 {"Sim Description", "Op-amp model"},
                                 {"SimParameter0", "Spice Prefix=U"},
                                 {"SimParameter1", "Netlist=N"},
                                 {"SimParameter2", "Kind=K"},
                                 {"SimParameter3", "SubKind=S"}});
  TRows fpga = fixed;
  // The FPGA case expects the same rows but with empty values at indices 3 and 4, the two
  // footprint rows.
  fpga[3].second = fpga[4].second = "";
  const struct {
    quor::TRecord Record;
    TRows Expected;
  } cases[] = {{Record(quor::cRecordKindPCB), fixed}, {Record("FPGA"), fpga}, {sim, withSim}};
  for (const auto& c : cases) {
    const quor::TQuorComponent component(c.Record);
    quor::TQuorComponentProperties_Form form(nullptr, component);
    form.FillRows();
    EXPECT_EQ(Rows(form), c.Expected) << c.Record.RecordKind;
    // A second fill must leave the same row count, so refilling replaces the rows rather than
    // appending to them.
    form.FillRows();
    EXPECT_EQ(Rows(form).size(), c.Expected.size()) << "filled again";
  }
}

TEST(PropertiesDialogTest, ShowsModallyWithItsCaptionAndCutsValuesAt255Characters) {
  quorfront::THostSession session(quortest::MakeTempFolder("config"));
  quor::TRecord record = Record(quor::cRecordKindPCB);
  std::string description;
  // Each é is two UTF-8 bytes, so 300 of them make a 600-byte string that is over the
  // 255-character limit.
  for (int i = 0; i < 300; ++i) description += "\xC3\xA9";  // é
  record.ComponentDescription = description;
  const quor::TQuorComponent component(record);
  TRows shown;
  QString title;
  QSize size;
  // ShowComponentProperties blocks in a modal loop, so this zero-delay timer runs inside that
  // loop, records what the dialog shows and clicks Close to end it.
  QTimer::singleShot(0, [&] {
    auto* form = qobject_cast<quor::TQuorComponentProperties_Form*>(QApplication::activeModalWidget());
    // A failed ASSERT here returns only from the lambda, not from the test.
    ASSERT_NE(form, nullptr);
    title = form->windowTitle();
    size = form->size();
    shown = Rows(*form);
    Child<QPushButton>(*form, "Close_Button").click();
  });
  quor::ShowComponentProperties(nullptr, component);
  EXPECT_EQ(title, "Component");
  EXPECT_EQ(size, QSize(420, 361));
  ASSERT_EQ(shown.size(), 5u);
  // The cut is by characters: 255 two-byte characters give the first 510 bytes.
  EXPECT_EQ(shown[2].second, description.substr(0, 2 * 255));
}

}  // namespace
