#include "frontend/RecordsReport.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>

#include "components/QuorComponent.h"
#include "frontend/CheckReport.h"
#include "common/JsonWriter.h"
#include "records/RecordColumns.h"
#include "shell/ParameterList.h"
#include "common/Text.h"

namespace quor {

namespace {

using TWriter = TJsonWriter;

template <std::size_t N>
void TextArray(TWriter& w, const std::array<std::string, N>& texts) {
  w.BeginArray();
  for (const std::string& text : texts) w.String(text);
  w.EndArray();
}

void Text(TWriter& w, const char* key, const std::string& value) { w.Key(key).String(value); }

void PcbModelsJson(TWriter& w, const TPCBModels& models) {
  using E = TPCBModelElement;
  w.BeginArray();
  for (const TPCBModel& model : models) {
    w.BeginObject();
    Text(w, "SourceSpreadsheet", model[E::SourceSpreadsheet]);
    Text(w, "MfrPackageCode", model[E::MfrPackageCode]);
    Text(w, "PcbName", model[E::PcbName]);
    Text(w, "PcbLibraryFile", model[E::PcbLibraryFile]);
    Text(w, "PcbDescription", model[E::PcbDescription]);
    Text(w, "IpcStandard", model[E::IpcStandard]);
    Text(w, "IpcNextColumn", model[E::IpcNextColumn]);
    w.EndObject();
  }
  w.EndArray();
}

void AddComponentFields(TWriter& w, const TRecord& r) {
  w.Key("UsePackageRefCodes").Boolean(r.UsePackageRefCodes);
  Text(w, "ComponentName", r.ComponentName);
  Text(w, "ComponentDescription", r.ComponentDescription);
  Text(w, "ManufacturerAbbrev", r.ManufacturerAbbrev);
  Text(w, "ClassAbbrev", r.ClassAbbrev);
  Text(w, "SubClassAbbrev", r.SubClassAbbrev);
  Text(w, "SubClassAbbrev2", r.SubClassAbbrev2);
  Text(w, "RecordKind", r.RecordKind);
  Text(w, "Manufacturer", r.Manufacturer);
  Text(w, "DocumentRevision", r.DocumentRevision);
  Text(w, "DefaultDesignator", r.DefaultDesignator);
  Text(w, "SchematicSymbol", r.SchematicSymbol);
  TextArray(w.Key("ComponentNotes"), r.ComponentNotes);
  Text(w, "FpgaSymbolList", r.FpgaSymbolList);
  Text(w, "SchematicLibrary", r.SchematicLibrary);
  TextArray(w.Key("SchNotes"), r.SchNotes);
}

void AddFootprintFields(TWriter& w, const TRecord& r) {
  Text(w, "PcbName", r.PcbName);
  Text(w, "PcbDescription", r.PcbDescription);
  Text(w, "MaxHeight", r.MaxHeight);
  Text(w, "ManufacturerPackageReference", r.ManufacturerPackageReference);
  Text(w, "MfrPackageCode", r.MfrPackageCode);
  Text(w, "PackageRevision", r.PackageRevision);
  Text(w, "PcbLibraryFile", r.PcbLibraryFile);
  Text(w, "FootprintCreated", r.FootprintCreated);
  Text(w, "FootprintRevised", r.FootprintRevised);
  Text(w, "JeitaStandard", r.JeitaStandard);
  Text(w, "IecStandard", r.IecStandard);
  Text(w, "JedecStandard", r.JedecStandard);
  Text(w, "IpcStandard", r.IpcStandard);
  PcbModelsJson(w.Key("PCBModels"), r.PCBModels);
}

void AddModelFields(TWriter& w, const TRecord& r) {
  Text(w, "Pcb3dName", r.Pcb3dName);
  Text(w, "Pcb3dLibraryFile", r.Pcb3dLibraryFile);
  Text(w, "Pcb3dDescription", r.Pcb3dDescription);
  Text(w, "Pcb3dCheck1", r.Pcb3dCheck1);
  Text(w, "Pcb3dType", r.Pcb3dType);
  Text(w, "Pcb3dCheck2", r.Pcb3dCheck2);
  Text(w, "SimKind", r.SimKind);
  Text(w, "SimSubKind", r.SimSubKind);
  Text(w, "SimDescription", r.SimDescription);
  Text(w, "SpicePrefix", r.SpicePrefix);
  Text(w, "SimName", r.SimName);
  Text(w, "SimLocation", r.SimLocation);
  Text(w, "SimPortMap", r.SimPortMap);
  Text(w, "SimNetlist", r.SimNetlist);
  Text(w, "SimCheck1", r.SimCheck1);
  Text(w, "SimCheck2", r.SimCheck2);
  TextArray(w.Key("SimNotes"), r.SimNotes);
  Text(w, "SimCheck3", r.SimCheck3);
  Text(w, "SiDescription", r.SiDescription);
  Text(w, "SiName", r.SiName);
  Text(w, "SiValue", r.SiValue);
  Text(w, "SiTechnology", r.SiTechnology);
  Text(w, "SiType", r.SiType);
  TextArray(w.Key("SiParams"), r.SiParams);
  Text(w, "SiCheck1", r.SiCheck1);
  Text(w, "SiCheck2", r.SiCheck2);
}

void AddPublishingFields(TWriter& w, const TRecord& r) {
  Text(w, "Published", r.Published);
  Text(w, "Revision", r.Revision);
  Text(w, "Publisher", r.Publisher);
  Text(w, "PackageDescription", r.PackageDescription);
  Text(w, "SimDefaults", r.SimDefaults);
  TextArray(w.Key("SimParams"), r.SimParams);
  Text(w, "ManufacturerLinkUrl", r.ManufacturerLinkUrl);
  Text(w, "DatasheetUrl", r.DatasheetUrl);
  Text(w, "PinoutSpecificationUrl", r.PinoutSpecificationUrl);
  Text(w, "PackagingSpecificationUrl", r.PackagingSpecificationUrl);
  Text(w, "DiscontinuationNoticeUrl", r.DiscontinuationNoticeUrl);
  TextArray(w.Key("UrlLinks"), r.UrlLinks);
  Text(w, "LinksEnabled", r.LinksEnabled);
}

// What the other parts decide from the record.
void DerivedJson(TWriter& w, const TRecord& r) {
  w.BeginObject();
  Text(w, "SchLibFileName", r.SchLibFileName());
  Text(w, "PcbLibFileName", r.PcbLibFileName());
  w.Key("HasPcbInterface").Boolean(r.HasPcbInterface());
  w.Key("HasSimModel").Boolean(r.HasSimModel());
  w.Key("HasSiModel").Boolean(r.HasSiModel());
  w.Key("HasPcb3dModel").Boolean(r.HasPcb3dModel());
  w.Key("HasLinks").Boolean(r.HasLinks());
  w.Key("HasPcbModel").BeginArray();
  for (int n = 1; n <= cPCBModelCount; ++n) w.Boolean(r.HasPcbModel(n));
  w.EndArray();
  w.EndObject();
}

void LinkJson(TWriter& w, const char* role, const TComponentImplementation& link) {
  w.BeginObject();
  Text(w, "link", role);
  Text(w, "modelKind", link.ModelKind);
  Text(w, "modelName", link.ModelName);
  Text(w, "description", link.Description);
  Text(w, "dataFile", link.DataFile);
  Text(w, "map", link.MapText);
  w.Key("parameters").BeginArray();
  for (const TParameter& p : link.Parameters) {
    w.BeginObject();
    Text(w, "name", p.Name);
    Text(w, "value", p.Value);
    w.Key("type").Integer(p.TypeCode);
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
}

void LinksJson(TWriter& w, const TQuorComponent& component) {
  w.BeginArray();
  auto add = [&](const char* role, const TComponentImplementation* link) {
    if (link) LinkJson(w, role, *link);
  };
  add("FootprintLink", component.FootprintLink());
  for (int entry = 1; entry <= cExtraFootprintCount; ++entry) {
    const std::string role = "ExtraFootprintLink" + std::to_string(entry);
    add(role.c_str(), component.ExtraFootprintLink(entry));
  }
  add("Pcb3dLink", component.Pcb3dLink());
  add("SimLink", component.SimLink());
  add("SiLink", component.SiLink());
  w.EndArray();
}

template <class List>
void DiagnosticsJson(TWriter& w, const List& diagnostics) {
  w.BeginArray();
  for (const auto& d : diagnostics) {
    w.BeginObject();
    w.Key("kind").Unsigned(d->Kind());
    Text(w, "name", KindName(d->Kind()));
    Text(w, "subject", d->Subject());
    Text(w, "text", Describe(*d));
    w.EndObject();
  }
  w.EndArray();
}

// One record with its sheet row and every field under its own name.
void AddRecordFields(TWriter& w, const TRecord& record) {
  w.Key("row").Integer(record.SheetRow);
  AddComponentFields(w, record);
  AddFootprintFields(w, record);
  AddModelFields(w, record);
  AddPublishingFields(w, record);
  DerivedJson(w.Key("derived"), record);
}

// A record whose component cannot be built gives {"error": message}.
void ComponentJson(TWriter& w, const TRecord& record) {
  std::unique_ptr<const TQuorComponent> component;
  std::string error;
  try {
    component = std::make_unique<const TQuorComponent>(record);
  } catch (const EConvertError& e) {
    error = e.what();
  }
  w.BeginObject();
  if (component) {
    Text(w, "name", component->Name());
    Text(w, "description", component->Description());
    Text(w, "designator", component->DefaultDesignator());
    w.Key("parameters").Strings(component->Parameters());
    LinksJson(w.Key("links"), *component);
    DiagnosticsJson(w.Key("errors"), component->Errors());
    DiagnosticsJson(w.Key("warnings"), component->Warnings());
  } else {
    Text(w, "error", error);
  }
  w.EndObject();
}

void ColumnsJson(TWriter& w, const TRecordSheet& sheet) {
  w.BeginObject();
  const auto& headers = RecordHeaders();
  for (std::size_t i = 0; i < headers.size(); ++i) w.Key(headers[i]).Integer(sheet.ColumnIndex(static_cast<int>(i)));
  w.EndObject();
}

void PackageCodesJson(TWriter& w, const TRecordSheet& sheet) {
  w.BeginArray();
  for (const auto& line : sheet.PackageCodes().Lines()) {
    w.BeginObject();
    Text(w, "name", line.Name);
    Text(w, "value", line.Value);
    w.Key("codes").Strings(SplitCommaText(line.Value));
    w.EndObject();
  }
  w.EndArray();
}

// The raw lines and what FindFootprintInfo makes of them (a bad height is
// reported on standard error).
void FootprintInfoJson(TWriter& w, const TRecordSheet& sheet) {
  w.BeginArray();
  for (const auto& line : sheet.FootprintInfo().Lines()) {
    w.BeginObject();
    Text(w, "name", line.Name);
    Text(w, "value", line.Value);
    std::string description;
    std::int32_t height = 0;
    if (sheet.FindFootprintInfo(line.Name, description, height)) {
      Text(w, "description", description);
      w.Key("height").Integer(height);
    }
    w.EndObject();
  }
  w.EndArray();
}

void ReportJson(TWriter& w, const TReadReport& report) {
  w.BeginObject();
  w.Key("headerAccepted").Boolean(report.HeaderAccepted);
  w.Key("skippedRows").Integers(report.SkippedRows);
  w.Key("endRow").Integer(report.EndRow);
  Text(w, "failure", report.Failure);
  w.EndObject();
}

// Everything before the records, whose array stays open.
void WriteHead(TWriter& w, const TRecordSheet& sheet) {
  w.BeginObject();
  Text(w, "workbookName", sheet.WorkbookName());
  Text(w, "workbookPath", sheet.WorkbookPath());
  Text(w, "recordKind", sheet.RecordKind);
  w.Key("usePackageRefCodes").Boolean(sheet.UsePackageRefCodes);
  ReportJson(w.Key("read"), sheet.Report());
  ColumnsJson(w.Key("columns"), sheet);
  w.Key("records").BeginArray();
}

void WriteRecord(TWriter& w, const TRecord& record, bool withComponents) {
  w.BeginObject();
  AddRecordFields(w, record);
  if (withComponents) ComponentJson(w.Key("component"), record);
  w.EndObject();
}

void WriteTail(TWriter& w, const TRecordSheet& sheet) {
  w.EndArray();
  PackageCodesJson(w.Key("packageCodes"), sheet);
  FootprintInfoJson(w.Key("footprintInfo"), sheet);
  w.EndObject();
}

}  // namespace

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
  // Each record is written as it is read: a workbook of any length costs
  // the memory of one record. The file is made only once the workbook has
  // been read.
  std::optional<TJsonFile> file;
  sheet.Stream(fileName, {[&] {
                            file.emplace(reportFile);
                            WriteHead(file->Writer(), sheet);
                          },
                          [&](const TRecord& record) { WriteRecord(file->Writer(), record, withComponents); }});
  WriteTail(file->Writer(), sheet);
  file->Close();
}

}  // namespace quor
