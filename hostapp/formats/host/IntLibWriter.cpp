/*
 * Writes an integrated library as a stream. The constructor opens the root object and the
 * components array. BeginFootprints closes that array and opens the footprints array, and Finish
 * closes it, then writes the files and the root's extra keys before ending the document. The calls
 * must come in exactly that order, with BeginFootprints and Finish called once each, or the JSON
 * nesting breaks. WriteIntLib runs this sequence for a whole TIntLibrary.
 */
#include "hostapp/formats/host/IntLibWriter.h"

#include "hostapp/formats/host/HostFields.h"
#include "hostapp/formats/host/PcbLibWriter.h"
#include "hostapp/formats/host/SchLibWriter.h"

namespace qh {

namespace {

void WriteModel(TJsonWriter& out, const TResolvedModel& model) {
  out.BeginObject();
  out.Field("modelType", model.ModelType);
  out.Field("modelName", model.ModelName);
  // "resolved" is always present, as null when the link did not resolve, which is the form the
  // reader maps back to nullopt.
  out.PlainKey("resolved");
  if (model.Resolved) out.String(*model.Resolved);
  else out.Null();
  out.Members(model.Extra);
  out.EndObject();
}

void WriteFile(TJsonWriter& out, const TIntLibFile& file) {
  out.BeginObject();
  out.Field("path", file.Path);
  out.Field("kind", file.Kind);
  out.Members(file.Extra);
  out.EndObject();
}

}  // namespace

TIntLibWriter::TIntLibWriter(TJsonWriter& out, const std::string& package) : out_(out) {
  out_.BeginObject();
  out_.Field("format", cIntLibFormat);
  out_.Field("version", 1);
  out_.Field("package", package);
  out_.PlainKey("components");
  out_.BeginArray();
}

// "library" first, the symbol's members, then its resolved "models".
template <class WriteMembers>
void TIntLibWriter::WriteComponent(const std::string& library, WriteMembers&& members,
                                   const std::vector<TResolvedModel>& models) {
  out_.BeginObject();
  out_.Field("library", library);
  // Whatever members writes lands between "library" and "models", so it must not add either key
  // itself.
  members();
  WriteList(out_, "models", models, &WriteModel);
  out_.EndObject();
}

void TIntLibWriter::AddComponent(const TIntLibComponent& component) {
  WriteComponent(
      component.Library, [&] { WriteSymbolMembers(out_, component.Symbol, {"library", "models"}); },
      component.Models);
}

void TIntLibWriter::AddComponent(const std::string& library, std::string_view members,
                                 const std::vector<TResolvedModel>& models) {
  // The member text is spliced in as it stands, with no check that it is well-formed or free of
  // duplicate keys.
  WriteComponent(library, [&] { out_.RawMembers(members); }, models);
}

void TIntLibWriter::BeginFootprints() {
  // After this call, any further AddComponent would write into the footprints array.
  out_.EndArray();
  out_.PlainKey("footprints");
  out_.BeginArray();
}

void TIntLibWriter::AddFootprint(const TPcbFootprint& footprint) { WritePcbFootprint(out_, footprint); }

// The object text goes in verbatim, so it must already be a complete footprint object.
void TIntLibWriter::AddFootprint(std::string_view object) { out_.RawValue(object); }

void TIntLibWriter::Finish(const std::vector<TIntLibFile>& files, const TJson& extra) {
  out_.EndArray();
  WriteList(out_, "files", files, &WriteFile);
  // Extra keys come last, after "files".
  out_.Members(extra);
  out_.EndObject();
}

void WriteIntLib(TJsonWriter& out, const TIntLibrary& library) {
  TIntLibWriter writer(out, library.Package);
  for (const TIntLibComponent& component : library.Components) writer.AddComponent(component);
  writer.BeginFootprints();
  for (const TPcbFootprint& footprint : library.Footprints) writer.AddFootprint(footprint);
  writer.Finish(library.Files, library.Extra);
}

}  // namespace qh
