#pragma once
// One component row of a record workbook. Filled once by the record sheet,
// read-only afterwards; everyone but the sheet holds plain references.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "records/LazyArray.h"
#include "records/RecordText.h"

namespace quor {

// The seven texts of one further PCB model (workbook models 2 to 6).
using TPCBModel = TLazyArray<std::string, 7>;
// Element numbers of a TPCBModel.
struct TPCBModelElement {
  static constexpr std::size_t SourceSpreadsheet = 0;
  static constexpr std::size_t MfrPackageCode = 1;
  static constexpr std::size_t PcbName = 2;
  static constexpr std::size_t PcbLibraryFile = 3;
  static constexpr std::size_t PcbDescription = 4;
  static constexpr std::size_t IpcStandard = 5;
  static constexpr std::size_t IpcNextColumn = 6;
};
// Models numbered 1 to 5 live at indexes 0 to 4: PCBModels[n - 1] is model
// n, which stands for workbook model n + 1.
using TPCBModels = std::array<TPCBModel, 5>;
// Numbered texts: notes, parameters, links.
template <std::size_t N>
using TTexts = TLazyArray<std::string, N>;
constexpr int cPCBModelCount = 5;

constexpr const char* cRecordKindPCB = "PCB";
constexpr const char* cRecordKindFPGA = "FPGA";

// Numbered texts (notes 1 to 5, parameters 1 to 16, ...) are arrays whose
// index 0 holds number 1. "Empty" always means length zero: nothing trims.
struct TRecord {
  explicit TRecord(std::string_view componentName) : ComponentName(componentName) {}

  bool UsePackageRefCodes = false;
  TRecordText ComponentName;
  // The worksheet row the record was read from (1 = the first row).
  int SheetRow = 0;
  TRecordText ComponentDescription;
  TRecordText ManufacturerAbbrev;
  TRecordText ClassAbbrev;
  TRecordText SubClassAbbrev;
  TRecordText SubClassAbbrev2;
  TRecordText RecordKind;
  TRecordText Manufacturer;
  TRecordText DocumentRevision;
  TRecordText DefaultDesignator;
  TRecordText SchematicSymbol;
  TTexts<5> ComponentNotes;
  TRecordText FpgaSymbolList;
  TRecordText SchematicLibrary;
  TTexts<3> SchNotes;
  TRecordText PcbName;
  TRecordText PcbDescription;
  TRecordText MaxHeight;
  TRecordText ManufacturerPackageReference;
  TRecordText MfrPackageCode;
  TRecordText PackageRevision;
  TRecordText PcbLibraryFile;
  TRecordText FootprintCreated;
  TRecordText FootprintRevised;
  TRecordText JeitaStandard;
  TRecordText IecStandard;
  TRecordText JedecStandard;
  TRecordText IpcStandard;
  TPCBModels PCBModels;
  TRecordText Pcb3dName;
  TRecordText Pcb3dLibraryFile;
  TRecordText Pcb3dDescription;
  TRecordText Pcb3dCheck1;
  TRecordText Pcb3dType;
  TRecordText Pcb3dCheck2;
  TRecordText SimKind;
  TRecordText SimSubKind;
  TRecordText SimDescription;
  TRecordText SpicePrefix;
  TRecordText SimName;
  TRecordText SimLocation;
  TRecordText SimPortMap;
  TRecordText SimNetlist;
  TRecordText SimCheck1;
  TRecordText SimCheck2;
  TTexts<3> SimNotes;
  TRecordText SimCheck3;
  TRecordText SiDescription;
  TRecordText SiName;
  TRecordText SiValue;
  TRecordText SiTechnology;
  TRecordText SiType;
  TTexts<8> SiParams;
  TRecordText SiCheck1;
  TRecordText SiCheck2;
  TRecordText Published;
  TRecordText Revision;
  TRecordText Publisher;
  TRecordText PackageDescription;
  TRecordText SimDefaults;
  TTexts<16> SimParams;
  TRecordText ManufacturerLinkUrl;
  TRecordText DatasheetUrl;
  TRecordText PinoutSpecificationUrl;
  TRecordText PackagingSpecificationUrl;
  TRecordText DiscontinuationNoticeUrl;
  TTexts<3> UrlLinks;
  TRecordText LinksEnabled;

  // Library file names built from the abbreviations ("TI IC.SchLib").
  std::string SchLibFileName() const;
  std::string PcbLibFileName() const;

  // The named fields cut to at most 255 characters, as host names take them.
  std::string GetSchematicSymbol() const;
  std::string GetSchematicLibrary() const;
  std::string GetPcbName() const;
  std::string GetPcbLibraryFile() const;
  std::string GetPcb3dLibraryFile() const;
  std::string GetSimName() const;
  std::string GetSimLocation() const;

  bool HasSchematicSymbol() const { return !SchematicSymbol.empty(); }
  bool HasSchematicLibrary() const { return !SchematicLibrary.empty(); }
  bool HasPcbLibraryFile() const { return !PcbLibraryFile.empty(); }
  bool HasPcb3dName() const { return !Pcb3dName.empty(); }
  bool HasPcb3dLibraryFile() const { return !Pcb3dLibraryFile.empty(); }
  bool HasSimName() const { return !SimName.empty(); }
  bool HasLinks() const { return !LinksEnabled.empty(); }
  bool HasPcbInterface() const;
  // n counts 1 to 5 like the models; false for any other n.
  bool HasPcbModel(int n) const;
  bool HasSimModel() const;
  bool HasSiModel() const;
  bool HasPcb3dModel() const;
};

}  // namespace quor
