#pragma once
// The KiCad libraries of a publish. Beside each integrated library the run
// compiled: "<package>.kicad_sym" with every component, "<package>.pretty/"
// with every footprint, "<package>.sim/" with the simulation model files
// and "<package>.3dshapes/" with the 3D files. At the target's top:
// "sym-lib-table" and "fp-lib-table" naming every KiCad library below it
// through ${KIPRJMOD}, and "KiCad Log.txt" naming every item that could not
// be written as it stands.
//
// The integrated library is the source: it holds exactly the package's
// components with their models already resolved, and the footprints and
// model files they use, so KiCad users get what the host's users get.
#include <string>
#include <utility>
#include <vector>

#include "hostapp/formats/host/IntLibValues.h"

namespace qh {

inline constexpr const char* cKicadLogName = "KiCad Log.txt";

struct TKicadPublishSummary {
  std::size_t Packages = 0;
  std::size_t Symbols = 0;
  std::size_t Footprints = 0;
  std::size_t Files = 0;
  std::vector<std::string> Problems;  // "OBJECT: what is wrong"
};

class TKicadPublisher {
 public:
  // target and componentSystem: full folder paths with a trailing separator.
  TKicadPublisher(std::string target, std::string componentSystem);
  ~TKicadPublisher();
  TKicadPublisher(const TKicadPublisher&) = delete;
  TKicadPublisher& operator=(const TKicadPublisher&) = delete;

  // The KiCad libraries of a compiled package (its ".LibPkg" path) from
  // the values of its integrated library.
  void AddPackage(const std::string& packagePath, const TIntLibrary& library);
  // Notes a package whose KiCad libraries cannot be written, and why.
  void SkipPackage(const std::string& packagePath, const std::string& problem);
  // The problems posted as warnings, the lib tables and the log; a log of
  // an earlier run goes when nothing went wrong.
  void Finish();
  const TKicadPublishSummary& Summary() const { return summary_; }

 private:
  class TPackageWriter;
  void Note(const std::string& object, const std::string& problem);
  // The component system's 3D files by upper-case name, read once.
  const std::string* Find3dFile(const std::string& fileName);
  void WriteTable(const char* fileName, const char* kind, const std::vector<std::string>& libraries);

  std::string target_;
  std::string componentSystem_;
  TKicadPublishSummary summary_;
  std::vector<std::pair<std::string, std::string>> warnings_;  // object, problem
  std::vector<std::pair<std::string, std::string>> files3d_;  // sorted by upper-case name
  bool indexed3d_ = false;
};

}  // namespace qh
