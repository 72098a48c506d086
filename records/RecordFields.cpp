/*
 * Builds the one list that record dumps walk, pairing each field name with the place its value
 * lives. Fields that are numbered text groups go through Texts, which turns a record member into a
 * plain function returning the group as a span. That function pointer is a TTextsOf, so those
 * fields take the list-of-texts alternative of TFieldMember. PcbModelElementNames gives the seven
 * text names of a PCB model, in element order.
 */
#include "records/RecordFields.h"

namespace quor {

namespace {

// One instance exists per numbered member. Any member whose container converts to a span of const
// strings can use it. The span points into the record itself, so it is valid only while that
// record lives and its group is not resized.
template <auto Member>
std::span<const std::string> Texts(const TRecord& record) {
  return record.*Member;
}

}  // namespace

const std::vector<TRecordField>& RecordFields() {
  // Built once, on the first call, as a function-local static, so the returned reference stays
  // valid for the rest of the program. The order of entries is the order of a dump, with "row"
  // first. Each entry's member type selects the variant alternative and therefore the JSON form:
  // for example, Texts<&TRecord::SiParams> gives a list of texts, while &TRecord::PCBModels gives
  // the model list.
  static const std::vector<TRecordField> fields = {
      {"row", &TRecord::SheetRow},
      {"UsePackageRefCodes", &TRecord::UsePackageRefCodes},
      {"ComponentName", &TRecord::ComponentName},
      {"ComponentDescription", &TRecord::ComponentDescription},
      {"ManufacturerAbbrev", &TRecord::ManufacturerAbbrev},
      {"ClassAbbrev", &TRecord::ClassAbbrev},
      {"SubClassAbbrev", &TRecord::SubClassAbbrev},
      {"SubClassAbbrev2", &TRecord::SubClassAbbrev2},
      {"RecordKind", &TRecord::RecordKind},
      {"Manufacturer", &TRecord::Manufacturer},
      {"DocumentRevision", &TRecord::DocumentRevision},
      {"DefaultDesignator", &TRecord::DefaultDesignator},
      {"SchematicSymbol", &TRecord::SchematicSymbol},
      {"ComponentNotes", &Texts<&TRecord::ComponentNotes>},
      {"FpgaSymbolList", &TRecord::FpgaSymbolList},
      {"SchematicLibrary", &TRecord::SchematicLibrary},
      {"SchNotes", &Texts<&TRecord::SchNotes>},
      {"PcbName", &TRecord::PcbName},
      {"PcbDescription", &TRecord::PcbDescription},
      {"MaxHeight", &TRecord::MaxHeight},
      {"ManufacturerPackageReference", &TRecord::ManufacturerPackageReference},
      {"MfrPackageCode", &TRecord::MfrPackageCode},
      {"PackageRevision", &TRecord::PackageRevision},
      {"PcbLibraryFile", &TRecord::PcbLibraryFile},
      {"FootprintCreated", &TRecord::FootprintCreated},
      {"FootprintRevised", &TRecord::FootprintRevised},
      {"JeitaStandard", &TRecord::JeitaStandard},
      {"IecStandard", &TRecord::IecStandard},
      {"JedecStandard", &TRecord::JedecStandard},
      {"IpcStandard", &TRecord::IpcStandard},
      {"PCBModels", &TRecord::PCBModels},
      {"Pcb3dName", &TRecord::Pcb3dName},
      {"Pcb3dLibraryFile", &TRecord::Pcb3dLibraryFile},
      {"Pcb3dDescription", &TRecord::Pcb3dDescription},
      {"Pcb3dCheck1", &TRecord::Pcb3dCheck1},
      {"Pcb3dType", &TRecord::Pcb3dType},
      {"Pcb3dCheck2", &TRecord::Pcb3dCheck2},
      {"SimKind", &TRecord::SimKind},
      {"SimSubKind", &TRecord::SimSubKind},
      {"SimDescription", &TRecord::SimDescription},
      {"SpicePrefix", &TRecord::SpicePrefix},
      {"SimName", &TRecord::SimName},
      {"SimLocation", &TRecord::SimLocation},
      {"SimPortMap", &TRecord::SimPortMap},
      {"SimNetlist", &TRecord::SimNetlist},
      {"SimCheck1", &TRecord::SimCheck1},
      {"SimCheck2", &TRecord::SimCheck2},
      {"SimNotes", &Texts<&TRecord::SimNotes>},
      {"SimCheck3", &TRecord::SimCheck3},
      {"SiDescription", &TRecord::SiDescription},
      {"SiName", &TRecord::SiName},
      {"SiValue", &TRecord::SiValue},
      {"SiTechnology", &TRecord::SiTechnology},
      {"SiType", &TRecord::SiType},
      {"SiParams", &Texts<&TRecord::SiParams>},
      {"SiCheck1", &TRecord::SiCheck1},
      {"SiCheck2", &TRecord::SiCheck2},
      {"Published", &TRecord::Published},
      {"Revision", &TRecord::Revision},
      {"Publisher", &TRecord::Publisher},
      {"PackageDescription", &TRecord::PackageDescription},
      {"SimDefaults", &TRecord::SimDefaults},
      {"SimParams", &Texts<&TRecord::SimParams>},
      {"ManufacturerLinkUrl", &TRecord::ManufacturerLinkUrl},
      {"DatasheetUrl", &TRecord::DatasheetUrl},
      {"PinoutSpecificationUrl", &TRecord::PinoutSpecificationUrl},
      {"PackagingSpecificationUrl", &TRecord::PackagingSpecificationUrl},
      {"DiscontinuationNoticeUrl", &TRecord::DiscontinuationNoticeUrl},
      {"UrlLinks", &Texts<&TRecord::UrlLinks>},
      {"LinksEnabled", &TRecord::LinksEnabled},
  };
  return fields;
}

const std::array<std::string_view, 7>& PcbModelElementNames() {
  // Indexed by element number, so index 0 is "SourceSpreadsheet" and index 6 is "IpcNextColumn".
  // The count of 7 must match the array size declared in the header.
  static constexpr std::array<std::string_view, 7> names = {
      "SourceSpreadsheet", "MfrPackageCode", "PcbName", "PcbLibraryFile", "PcbDescription", "IpcStandard",
      "IpcNextColumn"};
  return names;
}

}  // namespace quor
