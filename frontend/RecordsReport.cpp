#include "frontend/RecordsReport.h"

#include <array>
#include <cstdint>
#include <stdexcept>

#include "components/QuorComponent.h"
#include "frontend/CheckReport.h"
#include "records/RecordColumns.h"
#include "shell/ParameterList.h"
#include "common/Text.h"

namespace quor {

namespace {

using TJson = nlohmann::ordered_json;

template <std::size_t N>
TJson TextArray(const std::array<std::string, N>& texts) {
  TJson array = TJson::array();
  for (const std::string& text : texts) array.push_back(text);
  return array;
}

TJson PcbModelsJson(const TPCBModels& models) {
  using E = TPCBModelElement;
  TJson array = TJson::array();
  for (const TPCBModel& model : models)
    array.push_back({{"SourceSpreadsheet", model[E::SourceSpreadsheet]},
                     {"MfrPackageCode", model[E::MfrPackageCode]},
                     {"PcbName", model[E::PcbName]},
                     {"PcbLibraryFile", model[E::PcbLibraryFile]},
                     {"PcbDescription", model[E::PcbDescription]},
                     {"IpcStandard", model[E::IpcStandard]},
                     {"IpcNextColumn", model[E::IpcNextColumn]}});
  return array;
}

void AddComponentFields(TJson& json, const TRecord& r) {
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

void AddFootprintFields(TJson& json, const TRecord& r) {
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

void AddModelFields(TJson& json, const TRecord& r) {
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

void AddPublishingFields(TJson& json, const TRecord& r) {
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
TJson DerivedJson(const TRecord& r) {
  TJson json = {{"SchLibFileName", r.SchLibFileName()},
                {"PcbLibFileName", r.PcbLibFileName()},
                {"HasPcbInterface", r.HasPcbInterface()},
                {"HasSimModel", r.HasSimModel()},
                {"HasSiModel", r.HasSiModel()},
                {"HasPcb3dModel", r.HasPcb3dModel()},
                {"HasLinks", r.HasLinks()}};
  TJson models = TJson::array();
  for (int n = 1; n <= cPCBModelCount; ++n) models.push_back(r.HasPcbModel(n));
  json["HasPcbModel"] = models;
  return json;
}

TJson LinkJson(const char* role, const TComponentImplementation& link) {
  TJson parameters = TJson::array();
  for (const TParameter& p : link.Parameters)
    parameters.push_back({{"name", p.Name}, {"value", p.Value}, {"type", p.TypeCode}});
  return {{"link", role},
          {"modelKind", link.ModelKind},
          {"modelName", link.ModelName},
          {"description", link.Description},
          {"dataFile", link.DataFile},
          {"map", link.MapText},
          {"parameters", parameters}};
}

TJson LinksJson(const TQuorComponent& component) {
  TJson links = TJson::array();
  auto add = [&](const char* role, const TComponentImplementation* link) {
    if (link) links.push_back(LinkJson(role, *link));
  };
  add("FootprintLink", component.FootprintLink());
  for (int entry = 1; entry <= cExtraFootprintCount; ++entry) {
    const std::string role = "ExtraFootprintLink" + std::to_string(entry);
    add(role.c_str(), component.ExtraFootprintLink(entry));
  }
  add("Pcb3dLink", component.Pcb3dLink());
  add("SimLink", component.SimLink());
  add("SiLink", component.SiLink());
  return links;
}

template <class List>
TJson DiagnosticsJson(const List& diagnostics) {
  TJson json = TJson::array();
  for (const auto& d : diagnostics)
    json.push_back({{"kind", d->Kind()},
                    {"name", KindName(d->Kind())},
                    {"subject", d->Subject()},
                    {"text", Describe(*d)}});
  return json;
}

// One record with its sheet row and every field under its own name.
TJson RecordJson(const TRecord& record) {
  TJson json = {{"row", record.SheetRow}};
  AddComponentFields(json, record);
  AddFootprintFields(json, record);
  AddModelFields(json, record);
  AddPublishingFields(json, record);
  json["derived"] = DerivedJson(record);
  return json;
}

// A record whose component cannot be built gives {"error": message}.
TJson ComponentJson(const TRecord& record) {
  try {
    const TQuorComponent component(record);
    return {{"name", component.Name()},
            {"description", component.Description()},
            {"designator", component.DefaultDesignator()},
            {"parameters", component.Parameters()},
            {"links", LinksJson(component)},
            {"errors", DiagnosticsJson(component.Errors())},
            {"warnings", DiagnosticsJson(component.Warnings())}};
  } catch (const EConvertError& error) {
    return {{"error", error.what()}};
  }
}

TJson ColumnsJson(const TRecordSheet& sheet) {
  TJson json = TJson::object();
  const auto& headers = RecordHeaders();
  for (std::size_t i = 0; i < headers.size(); ++i) json[headers[i]] = sheet.ColumnIndex(static_cast<int>(i));
  return json;
}

TJson PackageCodesJson(const TRecordSheet& sheet) {
  TJson json = TJson::array();
  for (const auto& line : sheet.PackageCodes().Lines())
    json.push_back({{"name", line.Name}, {"value", line.Value}, {"codes", SplitCommaText(line.Value)}});
  return json;
}

// The raw lines and what FindFootprintInfo makes of them (a bad height is
// reported on standard error).
TJson FootprintInfoJson(const TRecordSheet& sheet) {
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

TJson ReportJson(const TReadReport& report) {
  return {{"headerAccepted", report.HeaderAccepted},
          {"skippedRows", report.SkippedRows},
          {"endRow", report.EndRow},
          {"failure", report.Failure}};
}

TJson SheetJson(const TRecordSheet& sheet, bool withComponents) {
  TJson json = {{"workbookName", sheet.WorkbookName()},
                {"workbookPath", sheet.WorkbookPath()},
                {"recordKind", sheet.RecordKind},
                {"usePackageRefCodes", sheet.UsePackageRefCodes},
                {"read", ReportJson(sheet.Report())},
                {"columns", ColumnsJson(sheet)}};
  TJson records = TJson::array();
  for (const auto& [name, record] : sheet.Records()) {
    records.push_back(RecordJson(*record));
    if (withComponents) records.back()["component"] = ComponentJson(*record);
  }
  json["records"] = records;
  json["packageCodes"] = PackageCodesJson(sheet);
  json["footprintInfo"] = FootprintInfoJson(sheet);
  return json;
}

}  // namespace

nlohmann::ordered_json RecordsJson(const TRecordSheet& sheet, bool withComponents) {
  return SheetJson(sheet, withComponents);
}

void RunRecordsReport(const TParameterList& parameters) {
  std::string reportFile, fileName;
  if (!parameters.FindValue("ReportFile", reportFile) || reportFile.empty())
    throw std::runtime_error("No ReportFile was given");
  if (!parameters.FindValue("FileName", fileName) || fileName.empty()) throw std::runtime_error("No FileName was given");
  bool isFpgaRecord = false, useMfrPkgCodes = true, withComponents = false;
  parameters.FindBoolean("IsFPGARecord", isFpgaRecord);
  parameters.FindBoolean("UseMfrPkgCodes", useMfrPkgCodes);
  parameters.FindBoolean("WithComponents", withComponents);
  TRecordSheet sheet;
  sheet.RecordKind = isFpgaRecord ? cRecordKindFPGA : cRecordKindPCB;
  sheet.UsePackageRefCodes = useMfrPkgCodes;
  sheet.Load(fileName);
  WriteReportFile(reportFile, RecordsJson(sheet, withComponents).dump(2) + "\n");
}

}  // namespace quor
