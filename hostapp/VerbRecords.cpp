// quorhost records: prints what the record sheet reader read from a
// workbook, so that a librarian can see why a row was or was not read.
#include <array>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Text.h"
#include "hostapp/ComponentJson.h"
#include "hostapp/Host.h"
#include "hostapp/Json.h"
#include "hostapp/VerbRecords.h"
#include "hostapp/Verbs.h"
#include "records/RecordColumns.h"
#include "records/RecordSheet.h"

namespace qh {

namespace {

// Filled by ParseRecordsArgs. Fpga chooses the sheet's record kind, PackageCodes becomes the
// sheet's UsePackageRefCodes, and Components adds a "component" view to each printed record.
struct TRecordsOptions {
  std::string Workbook;
  bool Fpga = false;
  bool PackageCodes = false;
  bool Components = false;
};

// Flags may come before or after the workbook. A second non-option argument or any unknown dash
// argument throws EUsage, and a missing workbook is only detected after the loop.
TRecordsOptions ParseRecordsArgs(const std::vector<std::string>& args) {
  TRecordsOptions options;
  for (const std::string& arg : args) {
    if (arg == "--fpga") {
      options.Fpga = true;
    } else if (arg == "--package-codes") {
      options.PackageCodes = true;
    } else if (arg == "--components") {
      options.Components = true;
    } else if (!arg.empty() && arg[0] == '-') {
      throw EUsage{"unknown option " + arg + " for records"};
    } else if (options.Workbook.empty()) {
      options.Workbook = arg;
    } else {
      throw EUsage{"records takes one WORKBOOK"};
    }
  }
  if (options.Workbook.empty()) throw EUsage{"records needs a WORKBOOK"};
  return options;
}

// A fixed-size array keeps all N positions in the JSON, empty texts included. The position of a
// note or parameter therefore stays visible.
template <std::size_t N>
TJson TextArray(const std::array<std::string, N>& texts) {
  TJson array = TJson::array();
  for (const std::string& text : texts) array.push_back(text);
  return array;
}

// Each model becomes one object keyed by element name. No element is tested, so unused model slots
// are printed too.
TJson PcbModelsJson(const quor::TPCBModels& models) {
  using E = quor::TPCBModelElement;
  TJson array = TJson::array();
  for (const quor::TPCBModel& model : models)
    array.push_back({{"SourceSpreadsheet", model[E::SourceSpreadsheet]},
                     {"MfrPackageCode", model[E::MfrPackageCode]},
                     {"PcbName", model[E::PcbName]},
                     {"PcbLibraryFile", model[E::PcbLibraryFile]},
                     {"PcbDescription", model[E::PcbDescription]},
                     {"IpcStandard", model[E::IpcStandard]},
                     {"IpcNextColumn", model[E::IpcNextColumn]}});
  return array;
}

// This function and the three Add...Fields functions below all write into the same object, one key
// per record field. A key written twice would keep only the later value.
void AddComponentFields(TJson& json, const quor::TRecord& r) {
  json["UsePackageRefCodes"] = r.UsePackageRefCodes;
  json["ComponentName"] = r.ComponentName;
  json["ComponentDescription"] = r.ComponentDescription;
  json["ManufacturerAbbrev"] = r.ManufacturerAbbrev;
  json["ClassAbbrev"] = r.ClassAbbrev;
  json["SubClassAbbrev"] = r.SubClassAbbrev;
  json["SubClassAbbrev2"] = r.SubClassAbbrev2;
  json["RecordKind"] = r.RecordKind;
  json["Manufacturer"] = r.Manufacturer;
  json["DocumentRevision"] = r.DocumentRevision;
  json["DefaultDesignator"] = r.DefaultDesignator;
  json["SchematicSymbol"] = r.SchematicSymbol;
  json["ComponentNotes"] = TextArray(r.ComponentNotes);
  json["FpgaSymbolList"] = r.FpgaSymbolList;
  json["SchematicLibrary"] = r.SchematicLibrary;
  json["SchNotes"] = TextArray(r.SchNotes);
}

void AddFootprintFields(TJson& json, const quor::TRecord& r) {
  json["PcbName"] = r.PcbName;
  json["PcbDescription"] = r.PcbDescription;
  json["MaxHeight"] = r.MaxHeight;
  json["ManufacturerPackageReference"] = r.ManufacturerPackageReference;
  json["MfrPackageCode"] = r.MfrPackageCode;
  json["PackageRevision"] = r.PackageRevision;
  json["PcbLibraryFile"] = r.PcbLibraryFile;
  json["FootprintCreated"] = r.FootprintCreated;
  json["FootprintRevised"] = r.FootprintRevised;
  json["JeitaStandard"] = r.JeitaStandard;
  json["IecStandard"] = r.IecStandard;
  json["JedecStandard"] = r.JedecStandard;
  json["IpcStandard"] = r.IpcStandard;
  json["PCBModels"] = PcbModelsJson(r.PCBModels);
}

void AddModelFields(TJson& json, const quor::TRecord& r) {
  json["Pcb3dName"] = r.Pcb3dName;
  json["Pcb3dLibraryFile"] = r.Pcb3dLibraryFile;
  json["Pcb3dDescription"] = r.Pcb3dDescription;
  json["Pcb3dCheck1"] = r.Pcb3dCheck1;
  json["Pcb3dType"] = r.Pcb3dType;
  json["Pcb3dCheck2"] = r.Pcb3dCheck2;
  json["SimKind"] = r.SimKind;
  json["SimSubKind"] = r.SimSubKind;
  json["SimDescription"] = r.SimDescription;
  json["SpicePrefix"] = r.SpicePrefix;
  json["SimName"] = r.SimName;
  json["SimLocation"] = r.SimLocation;
  json["SimPortMap"] = r.SimPortMap;
  json["SimNetlist"] = r.SimNetlist;
  json["SimCheck1"] = r.SimCheck1;
  json["SimCheck2"] = r.SimCheck2;
  json["SimNotes"] = TextArray(r.SimNotes);
  json["SimCheck3"] = r.SimCheck3;
  json["SiDescription"] = r.SiDescription;
  json["SiName"] = r.SiName;
  json["SiValue"] = r.SiValue;
  json["SiTechnology"] = r.SiTechnology;
  json["SiType"] = r.SiType;
  json["SiParams"] = TextArray(r.SiParams);
  json["SiCheck1"] = r.SiCheck1;
  json["SiCheck2"] = r.SiCheck2;
}

void AddPublishingFields(TJson& json, const quor::TRecord& r) {
  json["Published"] = r.Published;
  json["Revision"] = r.Revision;
  json["Publisher"] = r.Publisher;
  json["PackageDescription"] = r.PackageDescription;
  json["SimDefaults"] = r.SimDefaults;
  json["SimParams"] = TextArray(r.SimParams);
  json["ManufacturerLinkUrl"] = r.ManufacturerLinkUrl;
  json["DatasheetUrl"] = r.DatasheetUrl;
  json["PinoutSpecificationUrl"] = r.PinoutSpecificationUrl;
  json["PackagingSpecificationUrl"] = r.PackagingSpecificationUrl;
  json["DiscontinuationNoticeUrl"] = r.DiscontinuationNoticeUrl;
  json["UrlLinks"] = TextArray(r.UrlLinks);
  json["LinksEnabled"] = r.LinksEnabled;
}

// What the other parts decide from the record.
TJson DerivedJson(const quor::TRecord& r) {
  // These values come from the record's own methods rather than its stored fields, so they show
  // the conclusions drawn from the fields printed beside them.
  TJson json = {{"SchLibFileName", r.SchLibFileName()},
                {"PcbLibFileName", r.PcbLibFileName()},
                {"HasPcbInterface", r.HasPcbInterface()},
                {"HasSimModel", r.HasSimModel()},
                {"HasSiModel", r.HasSiModel()},
                {"HasPcb3dModel", r.HasPcb3dModel()},
                {"HasLinks", r.HasLinks()}};
  TJson models = TJson::array();
  // The loop runs n from 1 to cPCBModelCount inclusive, so array position 0 holds model 1. For
  // example, with a count of 3, HasPcbModel(1), (2) and (3) fill positions 0, 1 and 2.
  for (int n = 1; n <= quor::cPCBModelCount; ++n) models.push_back(r.HasPcbModel(n));
  json["HasPcbModel"] = models;
  return json;
}

}  // namespace

// The four field groups share one flat object, and "derived" nests the computed answers. SheetJson
// may afterwards add a "component" key to the result.
TJson RecordJson(const quor::TRecord& record) {
  TJson json = TJson::object();
  AddComponentFields(json, record);
  AddFootprintFields(json, record);
  AddModelFields(json, record);
  AddPublishingFields(json, record);
  json["derived"] = DerivedJson(record);
  return json;
}

namespace {

TJson ColumnsJson(const quor::TRecordSheet& sheet) {
  TJson json = TJson::object();
  const auto& headers = quor::RecordHeaders();
  // Each header text becomes a key whose value is the column the sheet found for that header
  // index. Two equal header texts would share one key, and the later index would win.
  for (std::size_t i = 0; i < headers.size(); ++i) json[headers[i]] = sheet.ColumnIndex(static_cast<int>(i));
  return json;
}

TJson PackageCodesJson(const quor::TRecordSheet& sheet) {
  TJson json = TJson::array();
  for (const auto& line : sheet.PackageCodes().Lines())
    json.push_back({{"name", line.Name}, {"value", line.Value}, {"codes", quor::SplitCommaText(line.Value)}});
  return json;
}

// The raw lines and what FindFootprintInfo makes of them (a bad height is
// reported on standard error).
TJson FootprintInfoJson(const quor::TRecordSheet& sheet) {
  // Every raw line is printed. "description" and "height" appear only when FindFootprintInfo
  // accepts the name, so a line without them was not understood.
  TJson json = TJson::array();
  for (const auto& line : sheet.FootprintInfo().Lines()) {
    TJson entry = {{"name", line.Name}, {"value", line.Value}};
    std::string description;
    std::int32_t height = 0;
    if (sheet.FindFootprintInfo(line.Name, description, height)) {
      entry["description"] = description;
      entry["height"] = height;
    }
    json.push_back(entry);
  }
  return json;
}

TJson ReportJson(const quor::TReadReport& report) {
  return {{"headerAccepted", report.HeaderAccepted},
          {"skippedRows", report.SkippedRows},
          {"endRow", report.EndRow},
          {"failure", report.Failure}};
}

TJson SheetJson(const quor::TRecordSheet& sheet, bool withComponents) {
  TJson json = {{"workbookName", sheet.WorkbookName()},
                {"workbookPath", sheet.WorkbookPath()},
                {"recordKind", sheet.RecordKind},
                {"usePackageRefCodes", sheet.UsePackageRefCodes},
                {"read", ReportJson(sheet.Report())},
                {"columns", ColumnsJson(sheet)}};
  TJson records = TJson::array();
  // Records come out in the key order of the sheet's map. The key itself is not printed; only the
  // record is.
  for (const auto& [name, record] : sheet.Records()) {
    records.push_back(RecordJson(*record));
    // back() is the object pushed just above, so the component view sits inside that record's
    // object.
    if (withComponents) records.back()["component"] = ComponentJson(*record);
  }
  json["records"] = records;
  json["packageCodes"] = PackageCodesJson(sheet);
  json["footprintInfo"] = FootprintInfoJson(sheet);
  return json;
}

}  // namespace

int VerbRecords(const TGlobalOptions&, const std::vector<std::string>& args) {
  const TRecordsOptions options = ParseRecordsArgs(args);
  quor::TRecordSheet sheet;
  // Without --fpga the sheet reads PCB records. Both settings are placed on the sheet before Load.
  sheet.RecordKind = options.Fpga ? quor::cRecordKindFPGA : quor::cRecordKindPCB;
  sheet.UsePackageRefCodes = options.PackageCodes;
  try {
    // Any std::exception from Load becomes exit status 3, with its message on standard error.
    sheet.Load(options.Workbook);
  } catch (const std::exception& e) {
    // The progress line is finished on both paths before anything further is printed.
    TheHost().Workspace().Messages().FinishProgressLine();
    std::fprintf(stderr, "Error: %s\n", e.what());
    return 3;
  }
  // The whole JSON text is built first, so any height complaints that FootprintInfoJson writes to
  // standard error come before the JSON appears on standard output.
  const std::string text = DumpJson(SheetJson(sheet, options.Components));
  TheHost().Workspace().Messages().FinishProgressLine();
  // The text is written with its exact size; no newline is added.
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

}  // namespace qh
