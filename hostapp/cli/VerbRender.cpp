// quorhost render FILE [NAME] -o OUT [--size WxH | --px-per-mm N]: a symbol
// or footprint, or a labelled sheet of all of them, as a PNG or SVG picture.
#include <cstdio>
#include <filesystem>

#include "common/Text.h"
#include "hostapp/server/Desktop.h"
#include "hostapp/server/DesktopModule.h"
#include "common/Files.h"
#include "hostapp/formats/kicad/KicadLibraries.h"
#include "hostapp/formats/host/IntLibReader.h"
#include "hostapp/formats/host/PcbLibReader.h"
#include "hostapp/formats/host/SchLibReader.h"
#include "hostapp/cli/Verbs.h"

namespace qh {

namespace {

// -o is the only short form. --size and --px-per-mm exclude each other, and --page is refused
// together with a NAME.
const TVerbOption cRenderOptions[] = {
    {"--output", "OUT", "the picture to write; its extension .png or .svg chooses the format", "-o"},
    {"--size", "WxH", "picture size in pixels (one item: 800x600; a sheet: 300x260 a cell),\nthe drawing fitted into it"},
    {"--px-per-mm", "N", "a PNG of one item at true size, N pixels a millimetre (0.5 to 1000)"},
    {"--page", "N", "page N of the sheet; a sheet shows at most 100 items a page, and a\nlibrary with more than 100 needs --page"},
};

}  // namespace

const TVerbHelp cRenderHelp = {
    "usage: quorhost render FILE [NAME] -o OUT [--size WxH | --px-per-mm N] [--page N]\n"
    "\n"
    "Draws a symbol or footprint of FILE (.SchLib, .PcbLib or .IntLib, or a KiCad\n"
    ".kicad_sym, .kicad_mod or .pretty folder) as a PNG or SVG picture with the\n"
    "host's painters. With NAME (letter case ignored) the one\n"
    "symbol or footprint of that name; without it a labelled sheet of all of them.\n"
    "One item is drawn at true size (1:1, a 1 mm margin around it): an SVG by default,\n"
    "its width and height in millimetres and its view box in the file's own units; a\n"
    "PNG with --px-per-mm.\n",
    cRenderOptions,
    "exit status: 0 written, 2 wrong usage (also a sheet of more than one page without\n"
    "--page), 3 an unknown NAME, an unreadable or invalid library, or a picture that cannot\n"
    "be written or may be incomplete.\n"
    "\n"
    "example:\n"
    "  quorhost render Footprint/ICs.PcbLib SOIC-8 -o soic8.png --size 640x480\n"
    "  quorhost render Footprint/ICs.PcbLib SOIC-8 -o soic8.svg\n"
    "  quorhost render Footprint/ICs.PcbLib SOIC-8 -o soic8.png --px-per-mm 40\n"};

namespace {

using TRenderOptions = TRenderRequest;

// sscanf must fill exactly two fields: "800x600" gives 2, while "800x600px" gives 3 through tail
// and "800" gives 1, both refused; each side must be 16 to 16384.
void ParseSize(const std::string& text, TRenderOptions& options) {
  int width = 0, height = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%dx%d%c", &width, &height, &tail) != 2 || width < 16 || height < 16 ||
      width > 16384 || height > 16384)
    throw EUsage{"--size needs WxH in pixels (16 to 16384), not " + text};
  options.Width = width;
  options.Height = height;
}

void ParsePixelsPerMm(const std::string& text, TRenderOptions& options) {
  double pixels = 0;
  char tail = 0;
  // Written as a negated range test so that NaN, which %lf can read and which fails both
  // comparisons, is refused too.
  if (std::sscanf(text.c_str(), "%lf%c", &pixels, &tail) != 1 || !(pixels >= 0.5 && pixels <= 1000))
    throw EUsage{"--px-per-mm needs pixels a millimetre (0.5 to 1000), not " + text};
  options.PixelsPerMm = pixels;
}

void ParsePage(const std::string& text, TRenderOptions& options) {
  int page = 0;
  char tail = 0;
  // A trailing character, as in "2a", fills tail and is refused; Page stays 0 when --page is
  // absent, which the NAME check relies on.
  if (std::sscanf(text.c_str(), "%d%c", &page, &tail) != 1 || page < 1)
    throw EUsage{"--page needs a page number from 1, not " + text};
  options.Page = page;
}

// --px-per-mm draws one item as a PNG at true size.
void CheckTrueSize(const TRenderOptions& options) {
  // Zero means --px-per-mm was not given, since ParsePixelsPerMm accepts only 0.5 and up; Width
  // above zero likewise means --size was given.
  if (options.PixelsPerMm <= 0) return;
  if (options.Width > 0) throw EUsage{"--size and --px-per-mm exclude each other"};
  if (options.Name.empty()) throw EUsage{"--px-per-mm draws one item at true size; it needs a NAME"};
  // The extension compares without regard to case, so OUT.SVG is refused as well.
  if (quor::SameText(quor::ExtractFileExt(options.Output), ".svg"))
    throw EUsage{"--px-per-mm sets a PNG's pixels; an SVG of one item is drawn at true size in millimetres"};
}

TRenderOptions ParseRenderOptions(const std::vector<std::string>& args) {
  const TVerbArgs given = ParseVerbArgs("render", cRenderHelp, args);
  TRenderOptions options;
  const std::vector<std::string>& positional = given.Operands();
  options.Output = given.Value("--output");
  // Option values are parsed before the operands are checked, so a bad --size is reported even
  // when FILE is missing.
  if (given.Has("--size")) ParseSize(given.Value("--size"), options);
  if (given.Has("--px-per-mm")) ParsePixelsPerMm(given.Value("--px-per-mm"), options);
  if (given.Has("--page")) ParsePage(given.Value("--page"), options);
  if (positional.empty() || positional.size() > 2) throw EUsage{"render needs FILE and at most one NAME"};
  options.File = positional[0];
  if (positional.size() == 2) options.Name = positional[1];
  // A NAME draws one item and --page a page of a sheet, so both together are wrong usage.
  if (!options.Name.empty() && options.Page > 0) throw EUsage{"--page draws a page of a sheet; it takes no NAME"};
  if (options.Output.empty()) throw EUsage{"render needs -o OUT"};
  const std::string ext = quor::ExtractFileExt(options.Output);
  if (!quor::SameText(ext, ".png") && !quor::SameText(ext, ".svg"))
    throw EUsage{"render writes .png or .svg pictures, not " + options.Output};
  // Runs last, once Name and Output are known.
  CheckTrueSize(options);
  return options;
}

// The drawing is what the library readers read, the same ones show and
// the open documents use: a field they refuse is refused here with the
// file, the line and the field named, and what they take is drawn.
TLibraryDrawings ReadSchematic(const std::string& text) { return {std::move(ReadSchLib(text).Components), {}}; }

// Footprints only; the symbol list stays empty.
TLibraryDrawings ReadPcb(const std::string& text) { return {{}, std::move(ReadPcbLib(text).Footprints)}; }

// An integrated library's components' symbols and its footprints.
TLibraryDrawings ReadIntegrated(const std::string& text) {
  TIntLibrary library = ReadIntLib(text);
  TLibraryDrawings drawings{{}, std::move(library.Footprints)};
  // Only each component's symbol is kept, moved out; the rest of each component is dropped with
  // library.
  drawings.Symbols.reserve(library.Components.size());
  for (TIntLibComponent& component : library.Components) drawings.Symbols.push_back(std::move(component.Symbol));
  return drawings;
}

using TDrawingReader = TLibraryDrawings (*)(const std::string& text);

struct TDrawingKind {
  const char* Extension;
  TDrawingReader Read;
};

// ReaderFor matches these case-insensitively, so a .schlib file reads as .SchLib.
constexpr TDrawingKind cDrawingKinds[] = {
    {".SchLib", &ReadSchematic}, {".PcbLib", &ReadPcb}, {".IntLib", &ReadIntegrated}};

// ext: the host kind the file reads as (a KiCad library's after its
// conversion).
TDrawingReader ReaderFor(const std::string& ext, const std::string& path) {
  // Throws EUsage on no match rather than returning null, so callers use the result without a
  // check.
  for (const TDrawingKind& kind : cDrawingKinds)
    if (quor::SameText(ext, kind.Extension)) return kind.Read;
  throw EUsage{"render reads .SchLib, .PcbLib, .IntLib and KiCad libraries (.kicad_sym, .kicad_mod, .pretty), not " +
               path};
}

}  // namespace

int VerbRender(const TGlobalOptions&, const std::vector<std::string>& args) {
  const TRenderOptions options = ParseRenderOptions(args);
  // A kind render does not draw is refused before the file is read.
  if (KicadLibraryKind(options.File) == EKicadLibrary::None) ReaderFor(quor::ExtractFileExt(options.File), options.File);
  THostLibraryText source;
  try {
    // A failure to read or convert the file gives status 3 with its message alone.
    source = ReadLibraryAsHost(options.File);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorhost: %s\n", e.what());
    return 3;
  }
  // Checked again against the extension the file reads as, so a KiCad library, which skipped the
  // early check, is matched by its converted kind.
  const TDrawingReader read = ReaderFor(source.Extension, options.File);
  TLibraryDrawings library;
  try {
    library = read(source.Text);
  } catch (const std::exception& e) {
    // Reader errors name the file before the message.
    std::fprintf(stderr, "quorhost: %s: %s\n", options.File.c_str(), e.what());
    return 3;
  }
  // Releases the library text once the drawings are read from it, so it is not held through the
  // rendering.
  source = THostLibraryText();
  // A false EnsureDrawingApplication ends the verb with status 3 before anything is drawn.
  if (!EnsureDrawingApplication()) return 3;
  // TRenderOptions is TRenderRequest, so the parsed options copy straight into the request.
  TRenderRequest request = options;
  // Points at the local library, which outlives the Render call below.
  request.Library = &library;
  // Render's result is returned as the exit status.
  return DesktopModule()->Render(request);
}

}  // namespace qh
