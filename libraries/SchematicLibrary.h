#pragma once
// Schematic libraries and symbols: source libraries the symbols are read
// from, and target libraries into which symbol copies are exported under
// new names with new parameters, pin data and model links.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "components/QuorComponent.h"
#include "host/Host.h"
#include "records/models/ComponentImplementation.h"

namespace quor {

class TSchematicSymbol;

// Keys of sorted text lists: ASCII letters folded.
struct TTextLess {
  bool operator()(const std::string& a, const std::string& b) const;
};

class TSchematicLibrary {
 public:
  TSchematicLibrary() = default;
  // Closes the document when one is held; the symbols are not freed.
  ~TSchematicLibrary();
  TSchematicLibrary(const TSchematicLibrary&) = delete;
  TSchematicLibrary& operator=(const TSchematicLibrary&) = delete;

  // Opens the library at path as a source when the file exists; always false.
  bool OpenSource(const std::string& fileName, const std::string& path);
  // Writes every symbol of Symbols into a new library file in folder; once.
  void Export(const std::string& folder);
  void RemoveDefaultComponent();

  host::ISch_Lib* Lib() const { return lib_.Get(); }
  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string fileName) { fileName_ = std::move(fileName); }
  const std::string& Path() const { return path_; }
  host::IServerDocument* Document() const { return document_.Get(); }
  // The symbols to write, by name; a second symbol of a listed name is ignored.
  const std::map<std::string, TSchematicSymbol*, TTextLess>& Symbols() const { return symbols_; }
  void AddSymbol(const std::string& name, TSchematicSymbol& symbol);

 private:
  void ExportSymbol(TSchematicSymbol& symbol, int number);
  void CloseDocument() noexcept;

  host::Ref<host::ISch_Lib> lib_;
  std::string fileName_;
  std::string path_;
  host::Ref<host::IServerDocument> document_;
  std::map<std::string, TSchematicSymbol*, TTextLess> symbols_;
};

// One pin line of a component ("$pp(" parameter or "$pd(" description),
// kept with the symbol copy and written onto the pins of the exported copy.
struct TPinLine {
  bool IsDescription = false;
  std::string Designator;
  std::string Name;  // the pin parameter's name
  std::string Text;  // the parameter's value or the pin's description
  int TypeCode = TParameter::Text;
};

class TSchematicSymbol {
 public:
  TSchematicSymbol(host::Ref<host::ISch_Component> component, TSchematicLibrary* library, std::string name);
  ~TSchematicSymbol();
  TSchematicSymbol(const TSchematicSymbol&) = delete;
  TSchematicSymbol& operator=(const TSchematicSymbol&) = delete;

  // A copy of parameters, pin lines, name lists and texts, sharing the links.
  std::unique_ptr<TSchematicSymbol> Clone() const;
  // Takes texts, parameter lines and links from a library component.
  void FillFromComponent(const TQuorComponent& component);
  // Whether this copy serves component unchanged.
  bool MatchesComponent(const TQuorComponent& component) const;
  // Adds one parameter line, already split at its first "=" and trimmed.
  void AddParameter(std::string_view name, std::string_view value);
  // Writes the symbol onto Component, the copy just taken into the target.
  void ApplyToComponent();
  static void ClearParameters(host::ISch_Component& component);
  // The first pin whose designator (up to a "[") equals designator, letter
  // case ignored, or an empty reference.
  static host::Ref<host::ISch_Pin> FindPin(const std::vector<host::Ref<host::ISch_Pin>>& pins,
                                           const std::string& designator);

  int ParameterCount() const { return static_cast<int>(parameters_.size()); }
  const TParameter& ParameterAt(int index) const { return parameters_.at(index); }
  const std::vector<TParameter>& Parameters() const { return parameters_; }
  const std::vector<TPinLine>& PinLines() const { return pinLines_; }

  host::ISch_Component* Component() const { return component_.Get(); }
  void SetComponent(host::Ref<host::ISch_Component> component) { component_ = std::move(component); }
  const std::string& SourceSymbolName() const { return sourceSymbolName_; }
  TSchematicLibrary* SourceLibrary() const { return sourceLibrary_; }
  void SetSourceLibrary(TSchematicLibrary* library) { sourceLibrary_ = library; }
  // Names of the components using this copy, sorted; a listed name is ignored.
  const std::map<std::string, const TQuorComponent*, TTextLess>& ComponentNames() const { return componentNames_; }
  void AddComponentName(const std::string& name, const TQuorComponent* component);
  TSchematicLibrary* Library() const { return library_; }
  void SetLibrary(TSchematicLibrary* library) { library_ = library; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::vector<std::string>& Aliases() const { return aliases_; }
  // Replaces the extra aliases; kept sorted, a listed name is ignored.
  void SetAliases(const std::vector<std::string>& aliases);
  const std::string& Description() const { return description_; }
  const std::string& DefaultDesignator() const { return defaultDesignator_; }
  const std::string& SheetPartFilename() const { return sheetPartFilename_; }

  const TComponentImplementation* FootprintLink() const { return links_.Footprint.get(); }
  // entry 1 to 5.
  const TComponentImplementation* ExtraFootprintLink(int entry) const;
  const TComponentImplementation* Pcb3dLink() const { return links_.Pcb3d.get(); }
  const TComponentImplementation* SimLink() const { return links_.Sim.get(); }
  const TComponentImplementation* SiLink() const { return links_.Si.get(); }

 private:
  void AddPinLine(const std::string& line, const std::string& value, int typeCode, bool isDescription);
  std::string ComponentName() const;
  void WriteParameters();
  void WritePinLines();
  void WriteLinks();
  void WriteNames();

  std::vector<TParameter> parameters_;
  std::vector<TPinLine> pinLines_;
  host::Ref<host::ISch_Component> component_;
  std::string sourceSymbolName_;
  TSchematicLibrary* sourceLibrary_ = nullptr;
  std::map<std::string, const TQuorComponent*, TTextLess> componentNames_;
  TSchematicLibrary* library_ = nullptr;
  std::string name_;
  std::vector<std::string> aliases_;
  std::string description_;
  std::string defaultDesignator_;
  std::string sheetPartFilename_;
  TComponentLinks links_;
};

}  // namespace quor
