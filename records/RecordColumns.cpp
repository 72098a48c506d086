/*
 * Builds, once per process, the table that ties record workbook columns to TRecord fields, and
 * exposes it through RecordHeaders, FindRecordHeader and ColumnRules. Each rule pairs a getter and
 * setter made from a member pointer with a header index, a column offset from that header, a fixed
 * FPGA column and a displayed-text flag. Headers are stored once each and compared without regard
 * to case. They are numbered in the order they are first named, so several rules can share one
 * header at different offsets.
 */
#include "records/RecordColumns.h"

#include <cstddef>
#include <unordered_map>

#include "common/Text.h"

namespace quor {

namespace {

// The getter's string_view points into the record's field and holds only while that field is
// unchanged. The setter always overwrites the field, even with empty text.
TFieldAccess Field(TRecordText TRecord::*member) {
  return {[member](const TRecord& record) -> std::string_view { return record.*member; },
          [member](TRecord& record, std::string_view text) { (record.*member).assign(text); }};
}

// Reads go through a const record, so they use the lazy array's const operator[] and never
// allocate. Writes use Set, so empty text leaves an untouched array without room.
template <std::size_t N>
TFieldAccess Element(TTexts<N> TRecord::*member, std::size_t index) {
  return {[member, index](const TRecord& record) -> std::string_view { return (record.*member)[index]; },
          [member, index](TRecord& record, std::string_view text) { (record.*member).Set(index, text); }};
}

TFieldAccess ModelElement(std::size_t model, std::size_t element) {
  // Same scheme for one element of a further PCB model; model is 0-based here.
  return {[model, element](const TRecord& record) -> std::string_view { return record.PCBModels[model][element]; },
          [model, element](TRecord& record, std::string_view text) { record.PCBModels[model].Set(element, text); }};
}

std::string Numbered(const char* prefix, std::size_t number) { return prefix + std::to_string(number); }

class TColumnTable {
 public:
  TColumnTable() {
    // Registered before any rule, so the component name header takes index 0 although no rule
    // below uses it.
    HeaderIndex(cComponentNameHeader);
    AddComponentFields();
    AddFootprintFields();
    AddPcbModels();
    AddModelFields();
    AddPublishingFields();
  }

  std::vector<std::string> Headers;
  std::unordered_map<std::string, int> ByUpperCase;
  std::vector<TColumnRule> Rules;

 private:
  int HeaderIndex(const std::string& text) {
    // Nothing is added when the upper-cased text is already known. The first spelling stays in
    // Headers, and a later "sub-class abbrev." returns the same index.
    const auto [it, added] = ByUpperCase.try_emplace(UpperCase(text), static_cast<int>(Headers.size()));
    if (added) Headers.push_back(text);
    return it->second;
  }

  void Add(TFieldAccess field, const std::string& header, int offset, int fpgaColumn,
           bool displayedText = false) {
    // Rules keep call order, and only the two document revision rules pass displayedText as true.
    Rules.push_back({std::move(field), HeaderIndex(header), offset, fpgaColumn, displayedText});
  }
  void Add(TFieldAccess field, const std::string& header, int fpgaColumn) {
    Add(std::move(field), header, 0, fpgaColumn);
  }

  void AddComponentFields() {
    Add(Field(&TRecord::ComponentDescription), "Component Description", 2);
    Add(Field(&TRecord::ManufacturerAbbrev), "Manufacturer Abbrev.", 190);
    Add(Field(&TRecord::ClassAbbrev), "Class Abbrev.", 191);
    Add(Field(&TRecord::SubClassAbbrev), "Sub-Class Abbrev.", 192);
    // Shares the header above and reads the column just to its right.
    Add(Field(&TRecord::SubClassAbbrev2), "Sub-Class Abbrev.", +1, 193);
    Add(Field(&TRecord::Manufacturer), "Brand / Manufacturer", 3);
    Add(Field(&TRecord::DocumentRevision), "Document Revision", 0, 17, true);
    Add(Field(&TRecord::DefaultDesignator), "Default Designator", 37);
    Add(Field(&TRecord::SchematicSymbol), "Schematic Symbol", 38);
    for (std::size_t i = 0; i < 5; ++i)
      Add(Element(&TRecord::ComponentNotes, i), Numbered("Component Note", i + 1), 8 + static_cast<int>(i));
    // The FPGA symbol list has no header in either kind of workbook.
    Rules.push_back({Field(&TRecord::FpgaSymbolList), cNoHeader, 0, 16, false});
    Add(Field(&TRecord::SchematicLibrary), "Schematic Library", 39);
    for (std::size_t i = 0; i < 3; ++i)
      Add(Element(&TRecord::SchNotes, i), Numbered("SCH Note", i + 1), 42 + static_cast<int>(i));
    Add(Field(&TRecord::PackageDescription), "Package Description", 46);
  }

  void AddFootprintFields() {
    Add(Field(&TRecord::PcbName), "PCB Name 1", 53);
    Add(Field(&TRecord::PcbDescription), "PCB Description 1", 60);
    Add(Field(&TRecord::MaxHeight), "Max Height (mm)", 63);
    Add(Field(&TRecord::ManufacturerPackageReference), "Manufacturer Package Reference", 30);
    // The first code's header is spelled "MRF" in every record workbook.
    Add(Field(&TRecord::MfrPackageCode), "MRF PKG Code 1", 57);
    Add(Field(&TRecord::PackageRevision), "Package Document Revision", 0, 27, true);
    Add(Field(&TRecord::PcbLibraryFile), "PCB Library File 1", 54);
    Add(Field(&TRecord::FootprintCreated), "Footprint Created", 68);
    Add(Field(&TRecord::FootprintRevised), "Footprint Revised", 69);
    Add(Field(&TRecord::JeitaStandard), "JEITA Standard", 64);
    Add(Field(&TRecord::IecStandard), "IEC Standard", 65);
    Add(Field(&TRecord::JedecStandard), "JEDEC Standard", 66);
    Add(Field(&TRecord::IpcStandard), "IPC Standard 1", 67);
  }

  // Model n (0-based here) is the workbook's model n + 2; in FPGA workbooks
  // its seven columns start at 72 + 8n.
  void AddPcbModels() {
    // Element e gets prefix e, so this order must follow TPCBModelElement's numbers 0 to 5. The
    // seventh element has no header of its own.
    static constexpr const char* cPrefixes[] = {"Source Spreadsheet ", "MFR PKG Code ", "PCB Name ",
                                                "PCB Library File ", "PCB Description ", "IPC Standard "};
    for (std::size_t n = 0; n < TPCBModels().size(); ++n) {
      const int fpgaFirst = 72 + 8 * static_cast<int>(n);
      for (std::size_t e = 0; e < std::size(cPrefixes); ++e)
        Add(ModelElement(n, e), Numbered(cPrefixes[e], n + 2), fpgaFirst + static_cast<int>(e));
      Add(ModelElement(n, TPCBModelElement::IpcNextColumn), Numbered("IPC Standard ", n + 2), +1,
          fpgaFirst + static_cast<int>(TPCBModelElement::IpcNextColumn));
    }
  }

  void AddModelFields() {
    Add(Field(&TRecord::Pcb3dName), "PCB3D Name", 151);
    Add(Field(&TRecord::Pcb3dLibraryFile), "PCB3D Library File", 152);
    Add(Field(&TRecord::Pcb3dDescription), "PCB3D Description", 153);
    // The two PCB3D checks sit one and two columns right of "PCB3D Type", which Pcb3dType reads
    // directly.
    Add(Field(&TRecord::Pcb3dCheck1), "PCB3D Type", +1, 155);
    Add(Field(&TRecord::Pcb3dType), "PCB3D Type", 154);
    Add(Field(&TRecord::Pcb3dCheck2), "PCB3D Type", +2, 156);
    Add(Field(&TRecord::SimKind), "Kind", 116);
    Add(Field(&TRecord::SimSubKind), "SubKind", 117);
    Add(Field(&TRecord::SimDescription), "SIM Description", 119);
    Add(Field(&TRecord::SpicePrefix), "Spice Prefix", 122);
    Add(Field(&TRecord::SimName), "SIM Name", 118);
    Add(Field(&TRecord::SimLocation), "SIM Location", 120);
    Add(Field(&TRecord::SimPortMap), "SIM Port Map", 121);
    Add(Field(&TRecord::SimNetlist), "Netlist", 123);
    // These checks are found by position only: two columns right of "SIM Note3", and five and
    // three left of "PCB3D Name". "SIM Note3" is numbered here, before "SIM Note1".
    Add(Field(&TRecord::SimCheck1), "SIM Note3", +2, 128);
    Add(Field(&TRecord::SimCheck2), "PCB3D Name", -5, 146);
    for (std::size_t i = 0; i < 3; ++i)
      Add(Element(&TRecord::SimNotes, i), Numbered("SIM Note", i + 1), 124 + static_cast<int>(i));
    Add(Field(&TRecord::SimCheck3), "PCB3D Name", -3, 148);
    Add(Field(&TRecord::SimDefaults), "SIM Defaults", 129);
    for (std::size_t i = 0; i < 16; ++i)
      Add(Element(&TRecord::SimParams, i), Numbered("SIM Param. ", i + 1), 130 + static_cast<int>(i));
    Add(Field(&TRecord::SiDescription), "SI Description", 161);
    Add(Field(&TRecord::SiName), "SI Name", 160);
    Add(Field(&TRecord::SiValue), "SI Value", 164);
    Add(Field(&TRecord::SiTechnology), "SI Technology", 163);
    Add(Field(&TRecord::SiType), "SI Type", 162);
    for (std::size_t i = 0; i < 8; ++i)
      Add(Element(&TRecord::SiParams, i), "SI Param. 1", static_cast<int>(i), 167 + static_cast<int>(i));
    Add(Field(&TRecord::SiCheck1), "SI Value", +1, 165);
  }

  void AddPublishingFields() {
    Add(Field(&TRecord::SiCheck2), "Published", -5, 177);
    Add(Field(&TRecord::Published), "Published", 182);
    Add(Field(&TRecord::Revision), "Revision", 185);
    Add(Field(&TRecord::Publisher), "Publisher", 188);
    Add(Field(&TRecord::ManufacturerLinkUrl), "Manufacturer Link URL", 200);
    Add(Field(&TRecord::DatasheetUrl), "Datasheet URL", 201);
    Add(Field(&TRecord::PinoutSpecificationUrl), "Pinout Specification URL", 202);
    Add(Field(&TRecord::PackagingSpecificationUrl), "Packaging Specification URL", 203);
    Add(Field(&TRecord::DiscontinuationNoticeUrl), "Discontinuation Notice URL", 204);
    for (std::size_t i = 0; i < 3; ++i)
      Add(Element(&TRecord::UrlLinks, i), "URL Link 1", static_cast<int>(i), 205 + static_cast<int>(i));
    Add(Field(&TRecord::LinksEnabled), "URL Doc Version Mismatch", +1, 209);
  }
};

const TColumnTable& Table() {
  // Built on the first call of any accessor below and shared after that; C++ runs this
  // initialisation once, even across threads.
  static const TColumnTable table;
  return table;
}

}  // namespace

const std::vector<std::string>& RecordHeaders() { return Table().Headers; }

int FindRecordHeader(std::string_view text) {
  // For example, "component description" finds the same index as "Component Description", and
  // unknown text gives cNoHeader.
  const auto it = Table().ByUpperCase.find(UpperCase(text));
  return it == Table().ByUpperCase.end() ? cNoHeader : it->second;
}

const std::vector<TColumnRule>& ColumnRules() { return Table().Rules; }

}  // namespace quor
