/*
 * Reads .PcbLib documents. ReadPcbLib checks the format through ReadLibraryDocument and lists the
 * footprints, and ReadPcbFootprint is shared with the integrated library reader. Each object reads
 * its known keys, falling back to the defaults of a freshly built struct, and keeps every other
 * key in Extra. Pads and primitives are built once and held as shared pointers to const, so copies
 * of a footprint share them.
 */
#include "hostapp/formats/host/PcbLibReader.h"


#include "hostapp/formats/host/HostFields.h"

namespace qh {

namespace {

std::shared_ptr<const TPcbPad> ReadPad(const TJsonReader& in) {
  auto pad = std::make_shared<TPcbPad>();
  // The fallbacks are the pad's defaults, such as shape "rect", layer "top" and zero lengths; pad
  // lengths go through Integer with no int32 range check.
  pad->Designator = in.Text("designator", pad->Designator);
  pad->X = in.Integer("x", pad->X);
  pad->Y = in.Integer("y", pad->Y);
  pad->SizeX = in.Integer("sizeX", pad->SizeX);
  pad->SizeY = in.Integer("sizeY", pad->SizeY);
  pad->Shape = in.Text("shape", pad->Shape);
  pad->Layer = in.Text("layer", pad->Layer);
  pad->Hole = in.Integer("hole", pad->Hole);
  pad->Extra = in.UnknownKeys({"designator", "x", "y", "sizeX", "sizeY", "shape", "layer", "hole"});
  return pad;
}

std::shared_ptr<const TPcbDrawn> ReadDrawn(const TJsonReader& in) {
  auto drawn = std::make_shared<TPcbDrawn>();
  // Only kind and layer are lifted out of the object, with defaults "line" and "overlay"; all
  // geometry stays in Extra for PcbShapeOf to read.
  drawn->Kind = in.Text("kind", drawn->Kind);
  drawn->Layer = in.Text("layer", drawn->Layer);
  drawn->Extra = in.UnknownKeys({"kind", "layer"});
  return drawn;
}

TPcbBody ReadBody(const TJsonReader& in) {
  TPcbBody body;
  body.Identifier = in.Text("identifier");
  // ReadCoord reports any height or standoff beyond int32, where the pad fields above are not
  // checked this way.
  body.Height = ReadCoord(in, "height");
  body.Standoff = ReadCoord(in, "standoff");
  body.Extra = in.UnknownKeys({"identifier", "height", "standoff"});
  return body;
}

TPcbLibrary ReadLibrary(const TJsonReader& root) {
  TPcbLibrary library;
  library.Footprints = ReadList(root, "footprints", &ReadPcbFootprint);
  // "format" and "version" are excluded so they are not repeated after the writer's own.
  library.Extra = root.UnknownKeys({"format", "version", "footprints"});
  return library;
}

}  // namespace

TPcbFootprint ReadPcbFootprint(const TJsonReader& in) {
  TPcbFootprint footprint;
  footprint.Name = in.Text("name");
  footprint.Description = in.Text("description");
  footprint.Height = ReadCoord(in, "height");
  footprint.Pads = ReadList(in, "pads", &ReadPad);
  footprint.Bodies = ReadList(in, "bodies", &ReadBody);
  footprint.Primitives = ReadList(in, "primitives", &ReadDrawn);
  footprint.Extra = in.UnknownKeys({"name", "description", "height", "pads", "bodies", "primitives"});
  return footprint;
}

TPcbLibrary ReadPcbLib(const std::string& text) { return ReadLibraryDocument(text, cPcbLibFormat, &ReadLibrary); }

}  // namespace qh
