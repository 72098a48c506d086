/*
 * Writes a JSON report of a workbook as the record sheet reads it. RunRecordsReport streams the
 * sheet: the first callback creates the file and writes the head (workbook, read report, column
 * map), leaving the records array open. Each record callback then appends one object holding its
 * fields, derived values and, optionally, the built component. After streaming, WriteTail closes
 * the array and adds the package-code and footprint-information tables. The writer's Begin and End
 * calls pair up only across the three steps together.
 */
#include "frontend/RecordsReport.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>

#include "components/QuorComponent.h"
#include "frontend/CheckReport.h"
#include "common/JsonWriter.h"
#include "records/RecordColumns.h"
#include "records/RecordFields.h"
#include "shell/ParameterList.h"
#include "common/Text.h"

namespace quor {

namespace {

using TWriter = TJsonWriter;

void PcbModelsJson(TWriter& w, const TPCBModels& models) {
  const auto& names = PcbModelElementNames();
  w.BeginArray();
  for (const TPCBModel& model : models) {
    w.BeginObject();
    // Keys come from PcbModelElementNames in order, pairing name e with the model's element e.
    for (std::size_t e = 0; e < names.size(); ++e) w.PlainKey(names[e]).String(model[e]);
    w.EndObject();
  }
  w.EndArray();
}

// Writes the value of one field in its JSON form.
struct TFieldValueWriter {
  TWriter& w;
  const TRecord& r;

  // There is one overload per alternative of a field's Member variant, and each writes only the
  // value because the key is already written.
  void operator()(int TRecord::*member) const { w.Integer(r.*member); }
  void operator()(bool TRecord::*member) const { w.Boolean(r.*member); }
  void operator()(TRecordText TRecord::*member) const { w.String(r.*member); }
  // The accessor is called with the record, and the texts it returns become a JSON array of
  // strings.
  void operator()(TTextsOf texts) const {
    w.BeginArray();
    for (const std::string& text : texts(r)) w.String(text);
    w.EndArray();
  }
  void operator()(TPCBModels TRecord::*member) const { PcbModelsJson(w, r.*member); }
};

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
  // There is one flag per model number from 1 to cPCBModelCount, so array index 0 holds model 1.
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
  // Absent links are skipped, so the array holds only present links, in the fixed order:
  // footprint, extras 1 to cExtraFootprintCount, 3D, sim, SI.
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
    // Both the numeric kind and its name are written, so the report can be read without the kind
    // table.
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
  // The writer returned by PlainKey is handed to the visitor, so each field's key directly
  // precedes the value its overload writes.
  for (const TRecordField& field : RecordFields())
    std::visit(TFieldValueWriter{w.PlainKey(field.Name), record}, field.Member);
  // Derived values follow all sheet fields, inside the same record object, under the key
  // "derived".
  DerivedJson(w.Key("derived"), record);
}

// A record whose component cannot be built gives {"error": message}.
void ComponentJson(TWriter& w, const TRecord& record) {
  std::unique_ptr<const TQuorComponent> component;
  std::string error;
  try {
    // Only EConvertError becomes an error entry; any other exception propagates and leaves the
    // report unfinished.
    component = std::make_unique<const TQuorComponent>(record);
  } catch (const EConvertError& e) {
    error = e.what();
  }
  w.BeginObject();
  // Exactly one of component and error is set here, so each record carries either the component's
  // fields or a single "error".
  if (component) {
    w.Field("name", component->Name());
    w.Field("description", component->Description());
    w.Field("designator", component->DefaultDesignator());
    w.Key("parameters").BeginArray();
    for (std::string_view line : component->Parameters()) w.String(line);
    w.EndArray();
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
  // Keys are the header names, and each value is the sheet's column index for that header's
  // position.
  for (std::size_t i = 0; i < headers.size(); ++i) w.Key(headers[i]).Integer(sheet.ColumnIndex(static_cast<int>(i)));
  w.EndObject();
}

void PackageCodesJson(TWriter& w, const TRecordSheet& sheet) {
  w.BeginArray();
  for (const auto& line : sheet.PackageCodes().Lines()) {
    w.BeginObject();
    w.Field("name", line.Name);
    w.Field("value", line.Value);
    // The value is written both raw and split at commas, so the cutting can be checked; "A,B"
    // gives two codes.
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
    // Only lines that FindFootprintInfo accepts gain description and height; the others show name
    // and value alone.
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
  // The records array stays open for WriteRecord and is closed by WriteTail.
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
  // Without parameters, UseMfrPkgCodes is true while IsFPGARecord and WithComponents are false.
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
  // The first callback runs before any record, so the file exists whenever the record callback
  // writes to it.
  sheet.Stream(fileName, {[&] {
                            // A path that is not UTF-8 is written with U+FFFD in place of each bad sequence.
                            file.emplace(reportFile, EIllFormedUtf8::Replace);
                            WriteHead(file->Writer(), sheet);
                          },
                          [&](const TRecord& record) { WriteRecord(file->Writer(), record, withComponents); }});
  // This closes the records array the head left open and appends the two tables, using the file
  // the head callback created.
  WriteTail(file->Writer(), sheet);
  // The file is closed explicitly here, once the whole document has been written.
  file->Close();
}

}  // namespace quor
