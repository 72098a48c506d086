/*
 * Turns compiled integrated libraries into KiCad libraries beside each package and then registers
 * them in project library tables. For each package, AddPackage runs a TPackageWriter whose Write
 * first copies the model files into "<stem>.sim" and "<stem>.3dshapes" folders, then writes each
 * footprint into "<stem>.pretty/" and removes stale ones, then writes "<stem>.kicad_sym" with
 * aliases as derived symbols. This order matters: CopyModelFiles fills simFiles_ for the
 * simulation fields, and WriteFootprints fills footprintNames_, which the symbols' Footprint
 * fields need. Problems go through Note into the summary and a warning list, which Finish posts
 * once it has written sym-lib-table, fp-lib-table and the log.
 */
#include "hostapp/compile/KicadPublish.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "common/Files.h"
#include "common/Text.h"
#include "hostapp/formats/Package.h"
#include "hostapp/formats/kicad/FootprintWriter.h"
#include "hostapp/formats/kicad/KicadToHost.h"
#include "hostapp/formats/kicad/LibTable.h"
#include "hostapp/formats/kicad/SymbolWriter.h"
#include "hostapp/server/Host.h"

namespace qh {

namespace {

namespace fs = std::filesystem;
using kicad::TSymbolField;
using kicad::TSymbolFields;

// Paths under the target are rewritten onto this prefix, so tables and fields resolve from the
// project that holds the tables.
constexpr const char* cProjectFolder = "${KIPRJMOD}/";

// Fields every published symbol has or that a publish sets; a component
// parameter of one of these names fills it when the record left it empty.
constexpr std::string_view cReservedFields[] = {
    "Reference",      "Value",           "Footprint",     "Datasheet",      "ki_keywords",
    "ki_description", "ki_fp_filters",   "Spice_Primitive", "Spice_Model",  "Spice_Lib_File",
    "Spice_Netlist_Enabled", "Spice_Node_Sequence"};

// The match ignores case, so a parameter named "value" is treated as the reserved "Value".
bool IsReserved(std::string_view name) {
  return std::any_of(std::begin(cReservedFields), std::end(cReservedFields),
                     [&](std::string_view reserved) { return quor::SameText(reserved, name); });
}

// For example, "/out/Parts.IntLib" gives "Parts".
std::string StemOf(const std::string& path) { return quor::ChangeFileExt(quor::ExtractFileName(path), ""); }

struct TParameter {
  std::string Name;
  std::string Text;
  bool Hidden = true;
};

// The parameters are copied so that TakeParameter and TakeDatasheet can erase those they use
// without changing the component.
std::vector<TParameter> ParametersOf(const TSymbolParameters& given) {
  std::vector<TParameter> parameters;
  parameters.reserve(given.size());
  for (const auto& p : given) parameters.push_back({p->Name, p->Text, p->Hidden});
  return parameters;
}

// Returns the first match, ignoring case, or nullptr.
const TParameter* FindParameter(const std::vector<TParameter>& parameters, std::string_view name) {
  for (const TParameter& p : parameters)
    if (quor::SameText(p.Name, name)) return &p;
  return nullptr;
}

// "(pin:node),(pin:node)" as the pins in the order of the model's nodes;
// empty when the map does not read that way.
std::string NodeSequence(std::string_view map) {
  // For example, "(1:2),(2:1)" gives the pairs (2,"1") and (1,"2"); sorting by node yields "2 1".
  std::vector<std::pair<long, std::string>> nodes;
  for (const std::string& item : quor::SplitCommaText(map)) {
    const std::string pair = quor::Trim(item);
    const std::size_t colon = pair.find(':');
    // One malformed item empties the whole sequence rather than dropping just that pin.
    if (pair.size() < 5 || pair.front() != '(' || pair.back() != ')' || colon == std::string::npos) return {};
    const std::string node = pair.substr(colon + 1, pair.size() - colon - 2);
    char* end = nullptr;
    const long number = std::strtol(node.c_str(), &end, 10);
    // strtol must consume the whole node text, so "2a" or "" rejects the map.
    if (node.empty() || *end != '\0') return {};
    nodes.emplace_back(number, pair.substr(1, colon - 1));
  }
  // The sort is stable, so pins that share a node keep the map's order.
  std::stable_sort(nodes.begin(), nodes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string sequence;
  for (const auto& [node, pin] : nodes) sequence += (sequence.empty() ? "" : " ") + pin;
  return sequence;
}

// The primitive letter KiCad 6's simulator takes from a model file's first
// ".SUBCKT" or ".MODEL" line.
std::string PrimitiveOfModelFile(const std::string& path) {
  // The types are tried in this order, and the first one found after a space wins; ".MODEL Q1
  // NPN(BF=100)" gives "Q".
  static const std::pair<std::string_view, const char*> kinds[] = {
      {"D", "D"}, {"NPN", "Q"}, {"PNP", "Q"}, {"NMOS", "M"}, {"PMOS", "M"}, {"NJF", "J"}, {"PJF", "J"}};
  std::string text;
  // An unreadable file gives "", which AddSpiceFields turns into "X" with a note.
  if (!quor::ReadFileText(path, text)) return {};
  std::size_t at = 0;
  while (at < text.size()) {
    // A last line without a newline ends at the text's end, because find returns npos.
    const std::size_t end = std::min(text.find('\n', at), text.size());
    // Trimmed and upper-cased, so indented or lower-case ".subckt" lines count.
    const std::string line = quor::UpperCase(quor::Trim(std::string_view(text).substr(at, end - at)));
    at = end + 1;
    // rfind at 0 tests the line's start; a ".MODEL" line that names no listed type is skipped and
    // the scan goes on.
    if (line.rfind(".SUBCKT", 0) == 0) return "X";
    if (line.rfind(".MODEL", 0) != 0) continue;
    for (const auto& [type, letter] : kinds)
      if (line.find(" " + std::string(type)) != std::string::npos) return letter;
  }
  return {};
}

}  // namespace

// One package: its integrated library read, its KiCad libraries written.
class TKicadPublisher::TPackageWriter {
 public:
  // nickname_ prefixes resolved footprints as "nickname:name", and object_ starts every note;
  // folder_ is joined directly with stem_.
  TPackageWriter(TKicadPublisher& owner, const TPackageFile& package, const TIntLibrary& intLib)
      : owner_(owner), package_(package), intLib_(intLib) {
    stem_ = StemOf(package.IntLibPath());
    nickname_ = kicad::LibIdName(stem_);
    folder_ = package.OutputFolder;
    object_ = stem_;
  }

  // Copies come first and footprints before symbols, because the symbol fields look up simFiles_
  // and footprintNames_.
  void Write() {
    CopyModelFiles();
    WriteFootprints();
    WriteSymbols();
  }

 private:
  // The object reads "Stem / item", or just the stem when item is empty.
  void Note(const std::string& item, const std::string& problem) {
    owner_.Note(item.empty() ? object_ : object_ + " / " + item, problem);
  }

  // The path KiCad resolves from the project that holds the tables.
  std::string ProjectPath(const std::string& path) const {
    // Plain string prefix test; with target "/out/", "/out/P.sim/m.lib" becomes
    // "${KIPRJMOD}/P.sim/m.lib", and any other path stays absolute.
    if (path.rfind(owner_.target_, 0) == 0) return cProjectFolder + path.substr(owner_.target_.size());
    return path;
  }

  // A failure becomes a note on item, and false lets callers skip their counts.
  bool WriteFile(const std::string& path, const std::string& text, const std::string& item) {
    if (const quor::TWriteFailure failure = quor::WriteFileAtomically(path, text)) {
      Note(item, failure.Text());
      return false;
    }
    return true;
  }

  // Copied under the same name into <package>.<folder>/; the copy's full
  // path, or "" when it could not be made.
  std::string CopyFile(const std::string& source, const char* folder) {
    const std::string name = quor::ExtractFileName(source);
    // copies_ is keyed by destination, so two sources with one file name collide here.
    const std::string copy = folder_ + stem_ + folder + "/" + name;
    if (const auto it = copies_.find(copy); it != copies_.end()) {
      // The earlier copy's path is still returned, so the reference points at the file already
      // there.
      if (it->second != source) Note(name, "another file of that name is already beside the library; " + source + " is not copied");
      return copy;
    }
    std::string text;
    if (!quor::ReadFileText(source, text)) {
      Note(name, "cannot read " + source);
      return {};
    }
    if (!WriteFile(copy, text, name)) return {};
    // The copy is recorded only after a successful write, so a failed one is retried by a later
    // reference.
    copies_.emplace(copy, source);
    // Only files actually written count.
    ++owner_.summary_.Files;
    return copy;
  }

  void CopyModelFiles() {
    for (const TIntLibFile& file : intLib_.Files) {
      const bool sim = file.Kind == "SIM";
      // file.Path is relative to the package, so it is joined with the package folder; any kind
      // other than "SIM" goes to ".3dshapes".
      const std::string copy = CopyFile(package_.Folder() + file.Path, sim ? ".sim" : ".3dshapes");
      // Keyed by the same relative path that TResolvedModel::Resolved holds, so AddSpiceFields can
      // find the copy.
      if (sim && !copy.empty()) simFiles_.emplace(file.Path, copy);
    }
  }

  // ---- footprints ----

  std::string FootprintName(const std::string& name) {
    // The renaming is noted only when LibIdName changes the name.
    std::string published = kicad::LibIdName(name);
    if (published != name) Note(name, "published as " + published + ", the name KiCad keeps for it");
    return published;
  }

  void WriteFootprints() {
    const std::string pretty = folder_ + stem_ + ".pretty/";
    std::set<std::string> written;
    for (const TPcbFootprint& footprint : intLib_.Footprints) {
      const std::string& name = footprint.Name;
      const std::string published = FootprintName(name);
      std::string text;
      try {
        // A footprint that fails conversion never enters footprintNames_, so symbols that use it
        // get the unresolved note.
        text = FootprintText(footprint, name, published);
      } catch (const kicad::EKicadFormat& problem) {
        Note(name, problem.Problem() + "; the footprint is not published");
        continue;
      }
      // Keyed by the upper-cased host name, matching the case-folded lookup in AddFootprintFields.
      footprintNames_.emplace(quor::UpperCase(name), published);
      if (WriteFile(pretty + published + ".kicad_mod", text, name)) ++owner_.summary_.Footprints;
      // Recorded even when the write failed, so the older file of that name is not removed as
      // stale.
      written.insert(published + ".kicad_mod");
    }
    RemoveStaleFootprints(pretty, written);
  }

  std::string FootprintText(const TPcbFootprint& footprint, const std::string& name, const std::string& published) {
    // Without KiCad source the host footprint is converted; with it, the source is reissued under
    // the published name and its 3D paths pass through ModelPath.
    const std::string source = kicad::KicadSourceOf(footprint);
    if (source.empty())
      return kicad::HostFootprintText(footprint, published, [&](const std::string& p) { Note(name, p); });
    return kicad::KicadFootprintText(source, published, [&](const std::string& path) { return ModelPath(path); });
  }

  // A 3D file the component system holds is copied beside the library;
  // any other reference stays as it was.
  std::string ModelPath(const std::string& path) {
    // Both separators are handled, so Windows and POSIX references yield the bare file name.
    const std::size_t slash = path.find_last_of("/\\");
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string* found = owner_.Find3dFile(fileName);
    if (!found) return path;
    const std::string copy = CopyFile(*found, ".3dshapes");
    // If the copy fails, the original reference is kept.
    return copy.empty() ? path : ProjectPath(copy);
  }

  // Footprints of an earlier publish that the package no longer has.
  void RemoveStaleFootprints(const std::string& pretty, const std::set<std::string>& written) {
    // A missing or unreadable folder simply lists nothing, and removal errors are ignored; entries
    // are collected first so nothing is removed while iterating.
    std::error_code error;
    std::vector<fs::path> stale;
    for (const fs::directory_entry& entry : fs::directory_iterator(pretty, error))
      if (entry.path().extension() == ".kicad_mod" && !written.count(entry.path().filename().string()))
        stale.push_back(entry.path());
    for (const fs::path& path : stale) fs::remove(path, error);
  }

  // ---- symbols ----

  void WriteSymbols() {
    kicad::TSymbolWriter writer;
    for (const TIntLibComponent& component : intLib_.Components) AddComponent(writer, component);
    // Symbols are counted only when the file is written.
    if (WriteFile(folder_ + stem_ + ".kicad_sym", writer.Finish(), {})) owner_.summary_.Symbols += writer.Count();
  }

  bool TakeName(const std::string& name) {
    // names_ holds published names of symbols and aliases alike, so two host names that LibIdName
    // maps to one KiCad name collide too.
    if (names_.insert(name).second) return true;
    Note(name, "a symbol of this name is already in the library; this one is not published");
    return false;
  }

  void AddComponent(kicad::TSymbolWriter& writer, const TIntLibComponent& component) {
    const TSymbol& symbol = component.Symbol;
    const std::string& name = symbol.Name;
    const std::string published = kicad::LibIdName(name);
    if (published != name) Note(name, "published as " + published + ", the name KiCad keeps for it");
    if (!TakeName(published)) return;
    // The fields are built before the symbol is added, since both writer paths take them.
    const TSymbolFields fields = FieldsOf(component, name, published);
    const std::string source = kicad::KicadSourceOf(symbol);
    try {
      if (source.empty())
        writer.AddHostSymbol(symbol, fields, [&](const std::string& p) { Note(name, p); });
      else
        writer.AddKicadSymbol(source, kicad::KicadBaseOf(symbol), fields);
    } catch (const kicad::EKicadFormat& problem) {
      // Its aliases are skipped too, since each derives from this symbol.
      Note(name, problem.Problem() + "; the symbol and its aliases are not published");
      return;
    }
    for (const std::string& aliasName : symbol.Aliases) {
      const std::string aliasPublished = kicad::LibIdName(aliasName);
      // Each alias gets its own fields, so its Value can fall back to the alias's name.
      if (TakeName(aliasPublished)) writer.AddDerivedSymbol(published, FieldsOf(component, aliasName, aliasPublished));
    }
  }

  // ---- the fields of a symbol ----

  TSymbolFields FieldsOf(const TIntLibComponent& component, const std::string& name, const std::string& published) {
    // Datasheet and Keywords are taken out of the parameters so AddParameters does not repeat
    // them.
    const TSymbol& symbol = component.Symbol;
    std::vector<TParameter> parameters = ParametersOf(symbol.Parameters);
    TSymbolFields fields{published, {}};
    fields.Fields.push_back({"Reference", ReferenceOf(symbol.Designator.Text), symbol.Designator.Hidden});
    fields.Fields.push_back({"Value", ValueOf(symbol.Comment.Text, name, parameters), symbol.Comment.Hidden});
    // This must run before AddFilters, which reads the filters_ it fills.
    AddFootprintFields(component, name, fields);
    fields.Fields.push_back({"Datasheet", TakeDatasheet(parameters), true});
    if (const std::string keywords = TakeParameter(parameters, "Keywords"); !keywords.empty())
      fields.Fields.push_back({"ki_keywords", keywords, true});
    if (!symbol.Description.empty()) fields.Fields.push_back({"ki_description", symbol.Description, true});
    AddFilters(fields);
    AddSpiceFields(component, name, fields);
    AddParameters(parameters, name, fields);
    return fields;
  }

  // "U?" numbers from "U".
  static std::string ReferenceOf(std::string designator) {
    while (!designator.empty() && designator.back() == '?') designator.pop_back();
    return designator.empty() ? "U" : designator;
  }

  // "=NAME" shows a parameter's text; "*" or nothing the "Value"
  // parameter when there is one (a passive's "10k"), else the name.
  static std::string ValueOf(const std::string& comment, const std::string& name,
                             const std::vector<TParameter>& parameters) {
    // "LM358" stays as it is; "=Tol" shows parameter Tol; "*" or "" shows the "Value" parameter.
    if (!comment.empty() && comment != "*" && comment[0] != '=') return comment;
    const TParameter* shown = FindParameter(parameters, comment.empty() || comment == "*" ? "Value" : comment.substr(1));
    // When the named parameter is missing, the value falls back to the symbol's name.
    return shown ? shown->Text : name;
  }

  // Returns straight after the erase, so the invalidated iterator is never advanced; gives "" when
  // no name matches.
  static std::string TakeParameter(std::vector<TParameter>& parameters, std::string_view name) {
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
      if (!quor::SameText(it->Name, name)) continue;
      std::string text = it->Text;
      parameters.erase(it);
      return text;
    }
    return {};
  }

  // The URL of the first component link described as a datasheet; the
  // link's two parameters become the field.
  static std::string TakeDatasheet(std::vector<TParameter>& parameters) {
    for (const TParameter& p : parameters) {
      if (!quor::StartsWithText(p.Name, "ComponentLink") || !quor::EndsWithText(p.Name, "Description") ||
          quor::FindText(p.Text, "datasheet") == std::string::npos)
        continue;
      // The stem is copied before the erasures, which invalidate p; "ComponentLink1Description"
      // gives "ComponentLink1".
      const std::string stem = p.Name.substr(0, p.Name.size() - std::string_view("Description").size());
      const std::string url = TakeParameter(parameters, stem + "URL");
      TakeParameter(parameters, stem + "Description");
      return url;
    }
    return {};
  }

  // The first footprint link is the main footprint; the others are the
  // choices the filter offers beside it.
  void AddFootprintFields(const TIntLibComponent& component, const std::string& name, TSymbolFields& fields) {
    // filters_ is a member reused for every symbol and alias, so it starts empty each time.
    filters_.clear();
    std::string main;
    for (const TResolvedModel& model : component.Models) {
      if (!quor::SameText(model.ModelType, "PCBLIB")) continue;
      const std::string& footprint = model.ModelName;
      const auto it = footprintNames_.find(quor::UpperCase(footprint));
      // A footprint counts as resolved only if the compile resolved it and it was published here.
      const bool resolved = it != footprintNames_.end() && model.Resolved;
      if (!resolved) Note(name, "footprint " + footprint + " was not resolved; the symbol names it without a library");
      const std::string published = resolved ? it->second : kicad::LibIdName(footprint);
      // The first PCBLIB link is the main footprint even when unresolved; then it has no library
      // prefix.
      if (main.empty()) main = resolved ? nickname_ + ":" + published : published;
      filters_.push_back(published);
    }
    // The field is always present, empty when there are no PCBLIB links.
    fields.Fields.push_back({"Footprint", main, true});
  }

  // Space-separated name patterns; a space inside a name matches as "?".
  void AddFilters(TSymbolFields& fields) const {
    // A single footprint needs no filter; ["SOIC 8", "DIP8"] gives "SOIC?8 DIP8".
    if (filters_.size() < 2) return;
    std::string filter;
    for (const std::string& name : filters_)
      filter += (filter.empty() ? "" : " ") + quor::ReplaceAll(name, " ", "?");
    fields.Fields.push_back({"ki_fp_filters", filter, true});
  }

  // KiCad 6's simulation fields; later versions take them over by themselves.
  void AddSpiceFields(const TIntLibComponent& component, const std::string& name, TSymbolFields& fields) {
    // Only the first SIM link is used; if it is unresolved, the symbol gets no simulation fields.
    for (const TResolvedModel& model : component.Models) {
      if (!quor::SameText(model.ModelType, "SIM")) continue;
      const std::string& modelName = model.ModelName;
      // An unresolved link's empty optional becomes "", which is never a key.
      const auto file = simFiles_.find(model.Resolved.value_or(std::string()));
      if (file == simFiles_.end()) {
        Note(name, "simulation model " + modelName + " was not resolved; the symbol has no simulation fields");
        return;
      }
      const TSymbolImplementation* link = SimLink(component.Symbol, modelName);
      const std::vector<TParameter> parameters = link ? ParametersOf(link->Parameters) : std::vector<TParameter>{};
      const TParameter* prefix = FindParameter(parameters, "Spice Prefix");
      // The link's "Spice Prefix" parameter takes precedence over scanning the model file.
      std::string primitive = prefix ? quor::Trim(prefix->Text) : PrimitiveOfModelFile(file->second);
      if (primitive.empty()) {
        Note(name, "the simulation model " + modelName + " names no primitive; it is taken as a subcircuit (X)");
        primitive = "X";
      }
      fields.Fields.push_back({"Spice_Primitive", primitive, true});
      fields.Fields.push_back({"Spice_Model", modelName, true});
      // The library path is relative to the project when the copy is under the target.
      fields.Fields.push_back({"Spice_Lib_File", ProjectPath(file->second), true});
      fields.Fields.push_back({"Spice_Netlist_Enabled", "Y", true});
      // The node order is added only when the link's map parses.
      if (const std::string nodes = link ? NodeSequence(link->Map) : std::string(); !nodes.empty())
        fields.Fields.push_back({"Spice_Node_Sequence", nodes, true});
      return;
    }
  }

  // The model name match is case-sensitive, unlike the type.
  static const TSymbolImplementation* SimLink(const TSymbol& symbol, const std::string& modelName) {
    for (const TSymbolImplementation& link : symbol.Implementations)
      if (quor::SameText(link.ModelType, "SIM") && link.ModelName == modelName) return &link;
    return nullptr;
  }

  // Every other parameter under its own name; repeated names are numbered
  // ("Note", "Note_2"), since KiCad keeps one field per name.
  void AddParameters(const std::vector<TParameter>& parameters, const std::string& name, TSymbolFields& fields) {
    // Counts are per exact name: "Note", "Note" gives "Note", "Note_2", while "note" counts apart.
    std::unordered_map<std::string, int> seen;
    for (const TParameter& p : parameters) {
      if (p.Name.empty()) {
        Note(name, "a parameter without a name (\"" + p.Text + "\") has no KiCad field and is left out");
        continue;
      }
      // Reserved names never become numbered fields; they merge into the field of that name.
      if (IsReserved(p.Name)) {
        FillReserved(p, name, fields);
        continue;
      }
      const int count = ++seen[p.Name];
      fields.Fields.push_back({count == 1 ? p.Name : p.Name + "_" + std::to_string(count), p.Text, p.Hidden});
    }
  }

  void FillReserved(const TParameter& p, const std::string& name, TSymbolFields& fields) {
    for (TSymbolField& field : fields.Fields) {
      if (!quor::SameText(field.Key, p.Name)) continue;
      // An empty field takes the parameter's text, an equal one is silent, and a different one
      // keeps its value and notes the parameter.
      if (field.Value.empty()) field.Value = p.Text;
      else if (field.Value != p.Text)
        Note(name, "parameter " + p.Name + " (\"" + p.Text + "\") is left out: the symbol's " + field.Key +
                       " is \"" + field.Value + "\"");
      return;
    }
    // A reserved name not yet present, such as Spice_Model without a SIM link, is appended with
    // the parameter's visibility.
    fields.Fields.push_back({p.Name, p.Text, p.Hidden});
  }

  TKicadPublisher& owner_;
  const TPackageFile& package_;
  const TIntLibrary& intLib_;
  std::string stem_, nickname_, folder_, object_;
  // Lets CopyFile recognise a second reference to the same source.
  std::map<std::string, std::string> copies_;                    // copy's path -> source path
  std::unordered_map<std::string, std::string> simFiles_;        // package-relative path -> copy
  std::unordered_map<std::string, std::string> footprintNames_;  // upper-case host name -> published name
  // Published names taken so far in this package's symbol library.
  std::set<std::string> names_;
  // Published names of the current symbol's footprints.
  std::vector<std::string> filters_;
};

// target_ serves as a string prefix and is joined directly with file names.
TKicadPublisher::TKicadPublisher(std::string target, std::string componentSystem)
    : target_(std::move(target)), componentSystem_(std::move(componentSystem)) {}

TKicadPublisher::~TKicadPublisher() = default;

// Posted once the run is done: during it the packages are still being
// compiled, and a message then would count as one of their compile.
void TKicadPublisher::Note(const std::string& object, const std::string& problem) {
  // Problems holds "object: problem" lines for the log, and warnings_ keeps the pair for the
  // messages Finish posts.
  summary_.Problems.push_back(object + ": " + problem);
  warnings_.emplace_back(object, problem);
}

// An unreadable package is noted, writes nothing and is not counted.
void TKicadPublisher::AddPackage(const std::string& packagePath, const TIntLibrary& library) {
  TPackageFile package;
  if (const std::string problem = ReadPackageFile(packagePath, package); !problem.empty())
    return SkipPackage(packagePath, problem);
  // The package is counted even when some of its items were noted.
  TPackageWriter(*this, package, library).Write();
  ++summary_.Packages;
}

void TKicadPublisher::SkipPackage(const std::string& packagePath, const std::string& problem) {
  Note(StemOf(packagePath), problem + "; no KiCad libraries were written for it");
}

const std::string* TKicadPublisher::Find3dFile(const std::string& fileName) {
  // The index is built once, on the first lookup, from everything under componentSystem_ +
  // "PCB3D"; a walk error just ends it.
  if (!indexed3d_) {
    indexed3d_ = true;
    std::error_code error;
    for (fs::recursive_directory_iterator it(componentSystem_ + "PCB3D", error), end; !error && it != end;
         it.increment(error))
      if (it->is_regular_file(error)) files3d_.emplace_back(quor::UpperCase(it->path().filename().string()), it->path().string());
    // The first of a name in path order, whatever order the folder lists.
    std::sort(files3d_.begin(), files3d_.end());
  }
  const std::string key = quor::UpperCase(fileName);
  // An empty second element sorts first, so lower_bound lands on the first path of that name.
  const auto it = std::lower_bound(files3d_.begin(), files3d_.end(), std::make_pair(key, std::string()));
  return it != files3d_.end() && it->first == key ? &it->second : nullptr;
}

void TKicadPublisher::WriteTable(const char* fileName, const char* kind, const std::vector<std::string>& libraries) {
  std::vector<kicad::TLibTableRow> rows;
  std::map<std::string, std::string> nicknames;
  for (const std::string& library : libraries) {
    const std::string nickname = kicad::LibIdName(StemOf(library));
    // Libraries arrive sorted, so on a nickname clash the first path in sorted order keeps the
    // row.
    const auto [it, added] = nicknames.emplace(nickname, library);
    if (!added) {
      Note(fileName, "two KiCad libraries are named " + nickname + "; the table names " + it->second + ", not " + library);
      continue;
    }
    // Each path is under target_, because Finish walks from it, so the substring is relative to
    // the project.
    rows.push_back({nickname, cProjectFolder + library.substr(target_.size())});
  }
  if (const quor::TWriteFailure failure = quor::WriteFileAtomically(target_ + fileName, kicad::LibTableText(kind, rows)))
    Note(fileName, failure.Text());
}

void TKicadPublisher::Finish() {
  for (const auto& [object, problem] : warnings_)
    TheHost().Workspace().Messages().AddMessage("Warning", "KiCad: " + problem, object, {}, {}, {}, 0, false, {}, {});
  // Every KiCad library below the target, of this run or an earlier one.
  std::vector<std::string> symbols, footprints;
  std::error_code error;
  // The whole target is scanned, so libraries of earlier runs stay in the tables.
  for (fs::recursive_directory_iterator it(target_, error), end; !error && it != end; it.increment(error)) {
    const fs::path& path = it->path();
    if (path.extension() == ".pretty" && it->is_directory(error)) {
      footprints.push_back(path.string());
      // A .pretty folder is not descended into, so its contents are never listed themselves.
      it.disable_recursion_pending();
    } else if (path.extension() == ".kicad_sym" && it->is_regular_file(error)) {
      symbols.push_back(path.string());
    }
  }
  // Sorting keeps the tables stable and decides which duplicate wins.
  std::sort(symbols.begin(), symbols.end());
  std::sort(footprints.begin(), footprints.end());
  WriteTable("sym-lib-table", "sym_lib_table", symbols);
  WriteTable("fp-lib-table", "fp_lib_table", footprints);
  const std::string log = target_ + cKicadLogName;
  // With no problems, an old log is removed so that it never describes an earlier run.
  if (summary_.Problems.empty()) {
    fs::remove(log, error);
    return;
  }
  std::string text;
  for (const std::string& line : summary_.Problems) text += line + "\n";
  // The warnings were already posted, so a failed log write is posted directly as an error.
  if (const quor::TWriteFailure failure = quor::WriteFileAtomically(log, text))
    TheHost().Workspace().Messages().AddMessage("Error", failure.Text(), cKicadLogName, {}, {}, {}, 0, false, {}, {});
}

}  // namespace qh
