// quorhost render FILE [NAME] -o OUT [--size WxH]: a symbol or footprint,
// or a labelled sheet of all of them, as a PNG or SVG picture.
#include <cstdio>
#include <filesystem>

#include "common/Text.h"
#include "hostapp/Desktop.h"
#include "hostapp/DesktopModule.h"
#include "common/Files.h"
#include "hostapp/KicadLibraries.h"
#include "hostapp/Verbs.h"

namespace qh {

// Printed by VerbRender for -h or --help. Its exit statuses match the returns of VerbRender and
// ReadLibrary.
const char* const cRenderHelp =
    "usage: quorhost render FILE [NAME] -o OUT [--size WxH]\n"
    "\n"
    "Draws a symbol or footprint of FILE (.SchLib, .PcbLib or .IntLib, or a KiCad\n"
    ".kicad_sym, .kicad_mod or .pretty folder) as a PNG or SVG picture with the\n"
    "host's painters. With NAME (letter case ignored) the one\n"
    "symbol or footprint of that name; without it a labelled sheet of all of them.\n"
    "\n"
    "options:\n"
    "  -o, --output OUT   the picture to write; its extension .png or .svg chooses the format\n"
    "  --size WxH         picture size in pixels (one item: 800x600; a sheet: 300x260 a cell)\n"
    "  -h, --help         this text\n"
    "\n"
    "exit status: 0 written, 2 wrong usage, 3 an unknown NAME, an unreadable library or a\n"
    "picture that cannot be written.\n"
    "\n"
    "example:\n"
    "  quorhost render Footprint/ICs.PcbLib SOIC-8 -o soic8.png --size 640x480\n";

namespace {


// Derives from TRenderRequest so that VerbRender can copy the parsed options into a plain request,
// leaving only Help behind.
struct TRenderOptions : TRenderRequest {
  bool Help = false;
};

void ParseSize(const std::string& text, TRenderOptions& options) {
  int width = 0, height = 0;
  char tail = 0;
  // A return of exactly 2 means nothing followed the height. For example, "640x480" gives 2 and is
  // accepted, "640x480px" gives 3 and "640" gives 1, and both are rejected. Each side must lie
  // between 16 and 16384.
  if (std::sscanf(text.c_str(), "%dx%d%c", &width, &height, &tail) != 2 || width < 16 || height < 16 ||
      width > 16384 || height > 16384)
    throw EUsage{"--size needs WxH in pixels (16 to 16384), not " + text};
  options.Width = width;
  options.Height = height;
}

TRenderOptions ParseRenderOptions(const std::vector<std::string>& args) {
  TRenderOptions options;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A missing value is checked before any other handling, so a trailing "-o" throws even when
    // --help came earlier.
    const bool takesValue = arg == "-o" || arg == "--output" || arg == "--size";
    if (takesValue && i + 1 >= args.size()) throw EUsage{arg + " needs a value"};
    if (arg == "-h" || arg == "--help") {
      options.Help = true;
    } else if (arg == "-o" || arg == "--output") {
      options.Output = args[++i];
    } else if (arg == "--size") {
      ParseSize(args[++i], options);
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw EUsage{"render: unknown option " + arg};
    } else {
      positional.push_back(arg);
    }
  }
  // Help skips the positional and output checks, so "render --help" needs no FILE or -o.
  if (options.Help) return options;
  if (positional.empty() || positional.size() > 2) throw EUsage{"render needs FILE and at most one NAME"};
  options.File = positional[0];
  if (positional.size() == 2) options.Name = positional[1];
  if (options.Output.empty()) throw EUsage{"render needs -o OUT"};
  const std::string ext = quor::ExtractFileExt(options.Output);
  // The output extension is compared without regard to letter case; only .png and .svg pass.
  if (!quor::SameText(ext, ".png") && !quor::SameText(ext, ".svg"))
    throw EUsage{"render writes .png or .svg pictures, not " + options.Output};
  return options;
}

// Maps a host extension to its format name. Any other extension throws EUsage, so callers also use
// it as a check.
const char* FormatOf(const std::string& extension, const std::string& path) {
  if (quor::SameText(extension, ".SchLib")) return "quorhost.SchLib";
  if (quor::SameText(extension, ".PcbLib")) return "quorhost.PcbLib";
  if (quor::SameText(extension, ".IntLib")) return "quorhost.IntLib";
  throw EUsage{"render reads .SchLib, .PcbLib, .IntLib and KiCad libraries (.kicad_sym, .kicad_mod, .pretty), not " +
               path};
}

// The library's JSON text, KiCad libraries converted on the way; prints
// the problem when it cannot be read.
bool ReadLibrary(const std::string& path, THostLibraryText& library) {
  // KiCad paths are converted, and a conversion error is printed and reported as false, which
  // leads to status 3.
  if (KicadLibraryKind(path) != EKicadLibrary::None) {
    try {
      library = ReadKicadAsHost(path);
      return true;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "quorhost: %s\n", e.what());
      return false;
    }
  }
  library.Extension = quor::ExtractFileExt(path);
  // The return value is unused: this call only rejects an unsupported extension with EUsage
  // (status 2) before any file is opened.
  FormatOf(library.Extension, path);
  std::error_code error;
  // The path must be a regular file. A folder named with a host extension fails here as "cannot be
  // read".
  if (std::filesystem::is_regular_file(path, error) && quor::ReadFileText(path, library.Text)) return true;
  std::fprintf(stderr, "quorhost: %s: cannot be read\n", path.c_str());
  return false;
}

}  // namespace

int VerbRender(const TGlobalOptions&, const std::vector<std::string>& args) {
  const TRenderOptions options = ParseRenderOptions(args);
  if (options.Help) {
    std::fputs(cRenderHelp, stdout);
    return 0;
  }
  THostLibraryText library;
  if (!ReadLibrary(options.File, library)) return 3;
  TJsonText parsed;
  try {
    parsed = ParseLibraryJson(library.Text, FormatOf(library.Extension, options.File));
  } catch (const EJsonFormat& e) {
    std::fprintf(stderr, "quorhost: %s: %s\n", options.File.c_str(), e.what());
    return 3;
  }
  // The drawing application is set up only after the library has parsed, so a bad library never
  // starts it.
  if (!EnsureDrawingApplication()) return 3;
  // Copying the options into a request drops Help. Library points at the local parsed result,
  // which lives until Render returns.
  TRenderRequest request = options;
  request.Library = &parsed.Root;
  return DesktopModule()->Render(request);
}

}  // namespace qh
