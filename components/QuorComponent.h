#pragma once
// One library component as it will be published, built from one record:
// its parameters and model links, the sources that matching found for it,
// and the diagnostics raised on the way.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "components/Diagnostics.h"
#include "components/ParameterRules.h"
#include "records/models/ComponentImplementation.h"
#include "records/Record.h"

namespace quor {

class TSchematicSymbol;
class TPcbFootprint;
class TSimModelFile;

// Footprints 2 to 6 of a record.
constexpr int cExtraFootprintCount = 5;

// A component's model links. A link never changes once built, so the
// symbol copies made from a component share its links.
struct TComponentLinks {
  std::shared_ptr<const TComponentImplementation> Footprint;
  std::array<std::shared_ptr<const TComponentImplementation>, cExtraFootprintCount> ExtraFootprints;
  std::shared_ptr<const TPcb3dImplementation> Pcb3d;
  std::shared_ptr<const TComponentImplementation> Sim;
  std::shared_ptr<const TComponentImplementation> Si;
};

class TQuorComponent {
 public:
  // Builds the component from record at once; raises EConvertError for a
  // "Published" date whose day or month number is not a number. The record
  // must outlive the component.
  explicit TQuorComponent(const TRecord& record);
  ~TQuorComponent();
  TQuorComponent(const TQuorComponent&) = delete;
  TQuorComponent& operator=(const TQuorComponent&) = delete;

  const TRecord& Record() const { return record_; }
  const std::string& Name() const { return name_; }
  const std::string& Description() const { return description_; }
  const std::string& DefaultDesignator() const { return defaultDesignator_; }
  const std::string& SheetPartFilename() const { return sheetPartFilename_; }
  // Lines "name=value", in the order added; names may repeat.
  const TParameterLines& Parameters() const { return parameters_; }

  // Model links; nullptr when the record has none.
  const TComponentImplementation* FootprintLink() const { return links_.Footprint.get(); }
  // entry 1 to 5 stands for the record's footprint 2 to 6.
  const TComponentImplementation* ExtraFootprintLink(int entry) const;
  const TPcb3dImplementation* Pcb3dLink() const { return links_.Pcb3d.get(); }
  const TComponentImplementation* SimLink() const { return links_.Sim.get(); }
  const TComponentImplementation* SiLink() const { return links_.Si.get(); }
  const TComponentLinks& Links() const { return links_; }

  // What source matching found; owned by the package or the run engine.
  TSchematicSymbol* Symbol() const { return symbol_; }
  void SetSymbol(TSchematicSymbol* symbol) { symbol_ = symbol; }
  TPcbFootprint* Footprint() const { return footprint_; }
  void SetFootprint(TPcbFootprint* footprint) { footprint_ = footprint; }
  TPcbFootprint* ExtraFootprint(int entry) const;
  void SetExtraFootprint(int entry, TPcbFootprint* footprint);
  bool Pcb3dFound() const { return pcb3dFound_; }
  void SetPcb3dFound(bool found) { pcb3dFound_ = found; }
  TSimModelFile* SimModelFile() const { return simModelFile_; }
  void SetSimModelFile(TSimModelFile* file) { simModelFile_ = file; }

  // The user's tick in the component list.
  bool Selected() const { return selected_; }
  void SetSelected(bool selected) { selected_ = selected; }

  // Diagnostics in the order raised; the subject is kept cut to 255 characters.
  void AddWarning(DiagnosticKind kind, std::string_view subject);
  void AddError(DiagnosticKind kind, std::string_view subject);
  const std::vector<std::unique_ptr<TError>>& Errors() const { return errors_; }
  const std::vector<std::unique_ptr<TWarning>>& Warnings() const { return warnings_; }
  // The kinds of all errors and warnings.
  TKindSet DiagnosticKinds() const;
  // The name, then one line per error and per warning; nothing when clean.
  void WriteDiagnosticLines(std::vector<std::string>& lines) const;

 private:
  void BuildFromRecord();
  void AddRevision();
  void AddRecordParameters();
  void AddNotes();
  void AddStandardCodes();
  void AddComponentLinks();
  void AddLink(std::string_view description, std::string_view url);
  void AddLinkCell(std::string_view cell, std::string_view label);
  void AddSpecificationLink(std::string_view cell, std::string_view label);
  void AddFootprintLink();
  void AddExtraFootprintLinks();
  void AddPcb3dLink();
  void AddSimLink();
  void AddSimNotes(TComponentImplementation& link);
  void AddSimParameters(TComponentImplementation& link);
  void AddSiLink();

  const TRecord& record_;
  std::vector<std::unique_ptr<TError>> errors_;
  std::vector<std::unique_ptr<TWarning>> warnings_;
  bool selected_ = false;
  TSchematicSymbol* symbol_ = nullptr;
  std::string name_;
  std::string description_;
  TParameterLines parameters_;
  // Number of the next component link.
  int linkCount_ = 0;
  std::string defaultDesignator_;
  std::string sheetPartFilename_;
  TPcbFootprint* footprint_ = nullptr;
  std::array<TPcbFootprint*, cExtraFootprintCount> extraFootprints_{};
  bool pcb3dFound_ = false;
  TSimModelFile* simModelFile_ = nullptr;
  TComponentLinks links_;
};

}  // namespace quor
