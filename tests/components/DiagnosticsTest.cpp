#include <gtest/gtest.h>

#include "components/ComponentFilter.h"
#include "components/Diagnostics.h"
#include "components/QuorComponent.h"

using namespace quor;

namespace {
TRecord NamedRecord(const char* name) {
  TRecord record(name);
  record.RecordKind = cRecordKindPCB;
  return record;
}
}  // namespace

TEST(Diagnostics, DescribePrefixesByKind) {
  const TRecord record = NamedRecord("C1");
  TQuorComponent component(record);
  const std::pair<DiagnosticKind, const char*> cases[] = {
      {0, "Error: Component name has spaces at the end of it"},
      {1, "Error: The symbol R10K was not found in the SCH libraries"},
      {6, "Warning: The schematic symbol was found in a different library to that specified in the "
          "record sheet (R10K)"},
      {7, "The extra footprint R10K was not found in the PCB libraries"},
      {14, "Warning: Footprint was found in a different library than specified, should be in R10K"},
      {21, "Error: The sim model R10K was not found in the directories"},
      {24, "Error: URL replacement description for R10K is missing"},
      {25, "Warning: URL Document Version Missmatch for R10K"},
      {26, "Error: URL Link for R10K is missing"},
      {27, "***No description for this error kind"},
      {200, "***No description for this error kind"},
  };
  for (const auto& [kind, text] : cases) EXPECT_EQ(Describe(TWarning(component, kind, "R10K")), text);
}

TEST(Diagnostics, CatalogueAndPrefixClasses) {
  EXPECT_EQ(KindName(21), "Sim Model not found in \"SIM Model\" directory");
  EXPECT_EQ(KindName(25), "URL Document Version Missmatch");
  EXPECT_EQ(KindName(27), "");
  for (DiagnosticKind kind = 0; kind < cDiagnosticKindCount; ++kind) {
    EXPECT_FALSE(KindName(kind).empty()) << int(kind);
    EXPECT_FALSE(ErrorKinds().test(kind) && WarningKinds().test(kind)) << int(kind);
    EXPECT_EQ(ErrorKinds().test(kind) || WarningKinds().test(kind), kind != 7) << int(kind);
  }
  EXPECT_EQ(ErrorKinds().count(), 22u);
  EXPECT_EQ(AllDiagnosticKinds().to_ulong(), (1ul << 27) - 1);
}

TEST(Diagnostics, DescribeStaysWithin255Characters) {
  const TRecord record = NamedRecord("C1");
  TQuorComponent component(record);
  component.AddError(1, std::string(254, 'x'));
  const std::string text = Describe(*component.Errors()[0]);
  EXPECT_EQ(text.size(), 255u);
  EXPECT_EQ(text.substr(0, 18), "Error: The symbol ");
}

TEST(ComponentFilter, PassesByKindOrWhenClean) {
  const TRecord record = NamedRecord("C1");
  TQuorComponent clean(record), symbolAndFootprint(record), onlyWarning(record);
  symbolAndFootprint.AddError(1, "S");
  symbolAndFootprint.AddError(8, "F");
  onlyWarning.AddWarning(25, "W");
  const std::vector<const TQuorComponent*> all = {&clean, &symbolAndFootprint, &onlyWarning};

  EXPECT_EQ(Count(ComponentFilter::ShowAll(), all), 3u);
  EXPECT_EQ(Count(ComponentFilter{}, all), 0u);
  EXPECT_TRUE(Passes(ComponentFilter::OnlyKind(8), symbolAndFootprint));
  EXPECT_FALSE(Passes(ComponentFilter::OnlyKind(8), clean));
  EXPECT_EQ(Count(ComponentFilter::OnlyKind(25), all), 1u);
  EXPECT_EQ(Count(ComponentFilter::OnlyClean(), all), 1u);
  ComponentFilter noClean = ComponentFilter::ShowAll();
  noClean.IncludeClean = false;
  EXPECT_EQ(Count(noClean, all), 2u);
  EXPECT_EQ(ComponentFilter::OnlyKind(40).Kinds.none(), true);
}
