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

void PcbModelsJson(TWriter& w, const TPCBModels& models) {
  using E = TPCBModelElement;
  w.BeginArray();
  for (const TPCBModel& model : models) {
    w.BeginObject();
    w.Field("SourceSpreadsheet", model[E::SourceSpreadsheet]);
    w.Field("MfrPackageCode", model[E::MfrPackageCode]);
    w.Field("PcbName", model[E::PcbName]);
    w.Field("PcbLibraryFile", model[E::PcbLibraryFile]);
    w.Field("PcbDescription", model[E::PcbDescription]);
    w.Field("IpcStandard", model[E::IpcStandard]);
    w.Field("IpcNextColumn", model[E::IpcNextColumn]);
    w.EndObject();
  }
  w.EndArray();
}

void AddComponentFields(TWriter& w, const TRecord& r) {
  w.Key("UsePackageRefCodes").Boolean(r.UsePackageRefCodes);
  w.Field("ComponentName", r.ComponentName);
  w.Field("ComponentDescription", r.ComponentDescription);
  w.Field("ManufacturerAbbrev", r.ManufacturerAbbrev);
  w.Field("ClassAbbrev", r.ClassAbbrev);
  w.Field("SubClassAbbrev", r.SubClassAbbrev);
  w.Field("SubClassAbbrev2", r.SubClassAbbrev2);
  w.Field("RecordKind", r.RecordKind);
  w.Field("Manufacturer", r.Manufacturer);
  w.Field("DocumentRevision", r.DocumentRevision);
  w.Field("DefaultDesignator", r.DefaultDesignator);
  w.Field("SchematicSymbol", r.SchematicSymbol);
  TextArray(w.Key("ComponentNotes"), r.ComponentNotes);
  w.Field("FpgaSymbolList", r.FpgaSymbolList);
  w.Field("SchematicLibrary", r.SchematicLibrary);
  TextArray(w.Key("SchNotes"), r.SchNotes);
}

void AddFootprintFields(TWriter& w, const TRecord& r) {
  w.Field("PcbName", r.PcbName);
  w.Field("PcbDescription", r.PcbDescription);
  w.Field("MaxHeight", r.MaxHeight);
  w.Field("ManufacturerPackageReference", r.ManufacturerPackageReference);
  w.Field("MfrPackageCode", r.MfrPackageCode);
  w.Field("PackageRevision", r.PackageRevision);
  w.Field("PcbLibraryFile", r.PcbLibraryFile);
  w.Field("FootprintCreated", r.FootprintCreated);
  w.Field("FootprintRevised", r.FootprintRevised);
  w.Field("JeitaStandard", r.JeitaStandard);
  w.Field("IecStandard", r.IecStandard);
  w.Field("JedecStandard", r.JedecStandard);
  w.Field("IpcStandard", r.IpcStandard);
  PcbModelsJson(w.Key("PCBModels"), r.PCBModels);
}

void AddModelFields(TWriter& w, const TRecord& r) {
  w.Field("Pcb3dName", r.Pcb3dName);
  w.Field("Pcb3dLibraryFile", r.Pcb3dLibraryFile);
  w.Field("Pcb3dDescription", r.Pcb3dDescription);
  w.Field("Pcb3dCheck1", r.Pcb3dCheck1);
  w.Field("Pcb3dType", r.Pcb3dType);
  w.Field("Pcb3dCheck2", r.Pcb3dCheck2);
  w.Field("SimKind", r.SimKind);
  w.Field("SimSubKind", r.SimSubKind);
  w.Field("SimDescription", r.SimDescription);
  w.Field("SpicePrefix", r.SpicePrefix);
  w.Field("SimName", r.SimName);
  w.Field("SimLocation", r.SimLocation);
  w.Field("SimPortMap", r.SimPortMap);
  w.Field("SimNetlist", r.SimNetlist);
  w.Field("SimCheck1", r.SimCheck1);
  w.Field("SimCheck2", r.SimCheck2);
  TextArray(w.Key("SimNotes"), r.SimNotes);
  w.Field("SimCheck3", r.SimCheck3);
  w.Field("SiDescription", r.SiDescription);
  w.Field("SiName", r.SiName);
  w.Field("SiValue", r.SiValue);
  w.Field("SiTechnology", r.SiTechnology);
  w.Field("SiType", r.SiType);
  TextArray(w.Key("SiParams"), r.SiParams);
  w.Field("SiCheck1", r.SiCheck1);
  w.Field("SiCheck2", r.SiCheck2);
}

void AddPublishingFields(TWriter& w, const TRecord& r) {
  w.Field("Published", r.Published);
  w.Field("Revision", r.Revision);
  w.Field("Publisher", r.Publisher);
  w.Field("PackageDescription", r.PackageDescription);
  w.Field("SimDefaults", r.SimDefaults);
  TextArray(w.Key("SimParams"), r.SimParams);
  w.Field("ManufacturerLinkUrl", r.ManufacturerLinkUrl);
  w.Field("DatasheetUrl", r.DatasheetUrl);
  w.Field("PinoutSpecificationUrl", r.PinoutSpecificationUrl);
  w.Field("PackagingSpecificationUrl", r.PackagingSpecificationUrl);
  w.Field("DiscontinuationNoticeUrl", r.DiscontinuationNoticeUrl);
  TextArray(w.Key("UrlLinks"), r.UrlLinks);
  w.Field("LinksEnabled", r.LinksEnabled);
}

// What the other parts decide from the record.
void DerivedJson(TWriter& w, const TRecord& r) {
  w.BeginObject();
  w.Field("SchLibFileName", r.SchLibFileName());
  w.Field("PcbLibFileName", r.PcbLibFileName());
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
  w.Field("link", role);
  w.Field("modelKind", link.ModelKind);
  w.Field("modelName", link.ModelName);
  w.Field("description", link.Description);
  w.Field("dataFile", link.DataFile);
  w.Field("map", link.MapText);
  w.Key("parameters").BeginArray();
  for (const TParameter& p : link.Parameters) {
    w.BeginObject();
    w.Field("name", p.Name);
    w.Field("value", p.Value);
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
    w.Field("name", KindName(d->Kind()));
    w.Field("subject", d->Subject());
    w.Field("text", Describe(*d));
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
    w.Field("name", component->Name());
    w.Field("description", component->Description());
    w.Field("designator", component->DefaultDesignator());
    w.Key("parameters").Strings(component->Parameters());
    LinksJson(w.Key("links"), *component);
    DiagnosticsJson(w.Key("errors"), component->Errors());
    DiagnosticsJson(w.Key("warnings"), component->Warnings());
  } else {
    w.Field("error", error);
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
    w.Field("name", line.Name);
    w.Field("value", line.Value);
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
    w.Field("name", line.Name);
    w.Field("value", line.Value);
    std::string description;
    std::int32_t height = 0;
    if (sheet.FindFootprintInfo(line.Name, description, height)) {
      w.Field("description", description);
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
  w.Field("failure", report.Failure);
  w.EndObject();
}

// Everything before the records, whose array stays open.
void WriteHead(TWriter& w, const TRecordSheet& sheet) {
  w.BeginObject();
  w.Field("workbookName", sheet.WorkbookName());
  w.Field("workbookPath", sheet.WorkbookPath());
  w.Field("recordKind", sheet.RecordKind);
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
