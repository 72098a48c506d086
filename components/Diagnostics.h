#pragma once
// Diagnostics of a library component: what is missing, ambiguous or
// inconsistent about it, as a kind from a fixed catalogue and a subject.
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quor {

class TQuorComponent;

using DiagnosticKind = std::uint8_t;
// Kinds 0 to 26 exist.
constexpr DiagnosticKind cDiagnosticKindCount = 27;
// The kinds by what they report.
enum : DiagnosticKind {
  cComponentNameTrailingSpaces = 0,
  cSymbolNotFound = 1,
  cSymbolNotDefined = 2,
  cSymbolLibraryNotDefined = 3,
  cSymbolLibraryMissing = 4,
  cDuplicateSymbols = 5,
  cSymbolInOtherLibrary = 6,
  cExtraFootprintNotFound = 7,
  cFootprintNotFound = 8,
  cFootprintNotDefined = 9,
  cFootprintLibraryNotDefined = 10,
  cExtraFootprintLibraryMissing = 11,
  cFootprintLibraryMissing = 12,
  cDuplicateFootprints = 13,
  cFootprintInOtherLibrary = 14,
  cPcb3dLibraryMissing = 15,
  cPcb3dModelNotDefined = 16,
  cPcb3dLibraryNotDefined = 17,
  cSimSpicePrefixNotDefined = 18,
  cSimPinsMissing = 19,
  cSimNetlistMissing = 20,
  cSimModelNotFound = 21,
  cSimcodeFileNotFound = 22,
  cSimModelNotDefined = 23,
  cUrlDescriptionMissing = 24,
  cUrlVersionMismatch = 25,
  cUrlLinkMissing = 26,
};

// A 32-bit set of diagnostic kinds.
using TKindSet = std::bitset<32>;

// Kinds 0 to 26.
TKindSet AllDiagnosticKinds();

// What a kind's text is prefixed with: "Error: ", "Warning: " or nothing.
enum class EDiagnosticSeverity : std::uint8_t { None, Warning, Error };
// None for a kind outside the catalogue.
EDiagnosticSeverity KindSeverity(DiagnosticKind kind);

class TWarning {
 public:
  // The subject is kept cut to 255 characters.
  TWarning(TQuorComponent& owner, DiagnosticKind kind, std::string_view subject);
  virtual ~TWarning() = default;
  TWarning(const TWarning&) = delete;
  TWarning& operator=(const TWarning&) = delete;

  TQuorComponent& Owner() const { return owner_; }
  DiagnosticKind Kind() const { return kind_; }
  const std::string& Subject() const { return subject_; }

 private:
  TQuorComponent& owner_;
  DiagnosticKind kind_;
  std::string subject_;
};

class TError : public TWarning {
 public:
  using TWarning::TWarning;
};

// The kind's display name ("" for a kind outside the catalogue).
std::string KindName(DiagnosticKind kind);
// The workbook columns (their header texts) the kind concerns; empty for a
// kind outside the catalogue.
std::vector<std::string> KindColumns(DiagnosticKind kind);
// The kind's message with subject filled in, without a prefix.
std::string DiagnosticText(DiagnosticKind kind, std::string_view subject);
// The message as the user sees it: prefixed by its kind's class, at most
// 255 characters.
std::string Describe(const TWarning& diagnostic);

}  // namespace quor
