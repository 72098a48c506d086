/*
 * Writes .PcbLib documents by mirroring the reader. Each object gets its known fields in a fixed
 * order, then its Extra members. One WritePcbLib writes a held library and can record where each
 * footprint's text went. The other asks a callback for each footprint in turn and writes no root
 * extra keys.
 */
#include "hostapp/formats/host/PcbLibWriter.h"

#include "hostapp/formats/host/HostFields.h"

namespace qh {

namespace {

void WritePad(TJsonWriter& out, const TPcbPad& pad) {
  out.BeginObject();
  out.Field("designator", pad.Designator);
  out.Field("x", pad.X);
  out.Field("y", pad.Y);
  out.Field("sizeX", pad.SizeX);
  out.Field("sizeY", pad.SizeY);
  out.Field("shape", pad.Shape);
  out.Field("layer", pad.Layer);
  out.Field("hole", pad.Hole);
  out.Members(pad.Extra);
  out.EndObject();
}

void WriteDrawn(TJsonWriter& out, const TPcbDrawn& drawn) {
  out.BeginObject();
  out.Field("kind", drawn.Kind);
  out.Field("layer", drawn.Layer);
  out.Members(drawn.Extra);
  out.EndObject();
}

void WriteBody(TJsonWriter& out, const TPcbBody& body) {
  out.BeginObject();
  out.Field("identifier", body.Identifier);
  out.Field("height", body.Height);
  out.Field("standoff", body.Standoff);
  out.Members(body.Extra);
  out.EndObject();
}

}  // namespace

void WritePcbFootprint(TJsonWriter& out, const TPcbFootprint& footprint) {
  out.BeginObject();
  out.Field("name", footprint.Name);
  out.Field("description", footprint.Description);
  out.Field("height", footprint.Height);
  // Pads are held through shared pointers, so the lambda dereferences each one before writing it.
  WriteList(out, "pads", footprint.Pads, [](TJsonWriter& w, const auto& pad) { WritePad(w, *pad); });
  WriteList(out, "bodies", footprint.Bodies, &WriteBody);
  WriteList(out, "primitives", footprint.Primitives, [](TJsonWriter& w, const auto& p) { WriteDrawn(w, *p); });
  out.Members(footprint.Extra);
  out.EndObject();
}

void WritePcbLib(TJsonWriter& out, const TPcbLibrary& library, std::vector<TWrittenSpan>* spans) {
  WriteLibraryDocument(out, cPcbLibFormat, "footprints", library.Extra, [&] {
    for (const TPcbFootprint& footprint : library.Footprints) {
      // The offset is taken before the separator is written, so the span's start is searched from
      // here; its end is the collected length just after the closing brace.
      const std::size_t before = out.Collected().size();
      WritePcbFootprint(out, footprint);
      // The object starts at its brace, after the separator and indentation.
      if (spans) spans->push_back({out.Collected().find('{', before), out.Collected().size()});
    }
  });
}

void WritePcbLib(TJsonWriter& out, std::size_t count, const std::function<TPcbFootprint(std::size_t)>& footprintAt) {
  // An empty TJson means no root extra keys, and each footprint from footprintAt is dropped once
  // it has been written.
  WriteLibraryDocument(out, cPcbLibFormat, "footprints", TJson(), [&] {
    for (std::size_t i = 0; i < count; ++i) WritePcbFootprint(out, footprintAt(i));
  });
}

}  // namespace qh
