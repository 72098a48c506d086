/*
 * Tests the diagnostic catalogue and the component filter. It checks how each kind becomes a
 * message with its severity prefix, the kind names and severity classes, and the 255-character cap
 * on messages. It also checks which components ComponentFilter lets pass, by diagnostic kind or by
 * having no diagnostics at all.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "components/ComponentFilter.h"
#include "components/Diagnostics.h"
#include "components/QuorComponent.h"

using namespace quor;

namespace {
// A record with only its name and the PCB record kind set, enough to build components from.
TRecord NamedRecord(const char* name) {
  TRecord record(name);
  record.RecordKind = cRecordKindPCB;
  return record;
}
}  // namespace

TEST(Diagnostics, DescribePrefixesByKind) {
  const TRecord record = NamedRecord("C1");
  TQuorComponent component(record);
  // cExtraFootprintNotFound has no severity prefix. cDiagnosticKindCount and any larger value,
  // such as 200, fall back to the "***No description" text.
  const std::pair<DiagnosticKind, const char*> cases[] = {
      {cComponentNameTrailingSpaces, "Error: Component name has spaces at the end of it"},
      {cSymbolNotFound, "Error: The symbol R10K was not found in the SCH libraries"},
      {cSymbolInOtherLibrary, "Warning: The schematic symbol was found in a different library to that specified in the "
          "record sheet (R10K)"},
      {cExtraFootprintNotFound, "The extra footprint R10K was not found in the PCB libraries"},
      {cFootprintInOtherLibrary, "Warning: Footprint was found in a different library than specified, should be in R10K"},
      {cSimModelNotFound, "Error: The sim model R10K was not found in the directories"},
      {cUrlDescriptionMissing, "Error: URL replacement description for R10K is missing"},
      {cUrlVersionMismatch, "Warning: URL Document Version Missmatch for R10K"},
      {cUrlLinkMissing, "Error: URL Link for R10K is missing"},
      {cDiagnosticKindCount, "***No description for this error kind"},
      {200, "***No description for this error kind"},
  };
  for (const auto& [kind, text] : cases) EXPECT_EQ(Describe(TWarning(component, kind, "R10K")), text);
}

TEST(Diagnostics, CatalogueAndPrefixClasses) {
  EXPECT_EQ(KindName(cSimModelNotFound), "Sim Model not found in \"SIM Model\" directory");
  EXPECT_EQ(KindName(cUrlVersionMismatch), "URL Document Version Missmatch");
  EXPECT_EQ(KindName(cDiagnosticKindCount), "");
  std::map<EDiagnosticSeverity, std::set<DiagnosticKind>> bySeverity;
  // Every kind below cDiagnosticKindCount has a name. One None, four Warning and 22 Error kinds
  // make 27, which matches the low 27 bits that AllDiagnosticKinds sets.
  for (DiagnosticKind kind = 0; kind < cDiagnosticKindCount; ++kind) {
    EXPECT_FALSE(KindName(kind).empty()) << int(kind);
    bySeverity[KindSeverity(kind)].insert(kind);
  }
  EXPECT_EQ(bySeverity[EDiagnosticSeverity::None], std::set<DiagnosticKind>{cExtraFootprintNotFound});
  EXPECT_EQ(bySeverity[EDiagnosticSeverity::Warning],
            (std::set<DiagnosticKind>{cSymbolLibraryMissing, cSymbolInOtherLibrary, cFootprintInOtherLibrary,
                                      cUrlVersionMismatch}));
  EXPECT_EQ(bySeverity[EDiagnosticSeverity::Error].size(), 22u);
  EXPECT_EQ(KindSeverity(cDiagnosticKindCount), EDiagnosticSeverity::None);
  EXPECT_EQ(AllDiagnosticKinds().to_ulong(), (1ul << 27) - 1);
}

// The 18-character prefix plus 254 characters plus the rest of the sentence would run past 255.
// The message is cut to exactly 255 characters and keeps its prefix.
TEST(Diagnostics, DescribeStaysWithin255Characters) {
  const TRecord record = NamedRecord("C1");
  TQuorComponent component(record);
  component.AddError(cSymbolNotFound, std::string(254, 'x'));
  const std::string text = Describe(*component.Errors()[0]);
  EXPECT_EQ(text.size(), 255u);
  EXPECT_EQ(text.substr(0, 18), "Error: The symbol ");
}

// ShowAll passes all three components and a default filter passes none. OnlyKind matches a
// component that has the kind as an error or as a warning. OnlyClean passes only the component
// with no diagnostics, and ShowAll without IncludeClean drops that component, leaving 2.
// OnlyKind(40) lies past the last kind and sets no kind bits.
TEST(ComponentFilter, PassesByKindOrWhenClean) {
  const TRecord record = NamedRecord("C1");
  TQuorComponent clean(record), symbolAndFootprint(record), onlyWarning(record);
  symbolAndFootprint.AddError(cSymbolNotFound, "S");
  symbolAndFootprint.AddError(cFootprintNotFound, "F");
  onlyWarning.AddWarning(cUrlVersionMismatch, "W");
  const std::vector<const TQuorComponent*> all = {&clean, &symbolAndFootprint, &onlyWarning};

  EXPECT_EQ(Count(ComponentFilter::ShowAll(), all), 3u);
  EXPECT_EQ(Count(ComponentFilter{}, all), 0u);
  EXPECT_TRUE(Passes(ComponentFilter::OnlyKind(cFootprintNotFound), symbolAndFootprint));
  EXPECT_FALSE(Passes(ComponentFilter::OnlyKind(cFootprintNotFound), clean));
  EXPECT_EQ(Count(ComponentFilter::OnlyKind(cUrlVersionMismatch), all), 1u);
  EXPECT_EQ(Count(ComponentFilter::OnlyClean(), all), 1u);
  ComponentFilter noClean = ComponentFilter::ShowAll();
  noClean.IncludeClean = false;
  EXPECT_EQ(Count(noClean, all), 2u);
  EXPECT_EQ(ComponentFilter::OnlyKind(40).Kinds.none(), true);
}
