#pragma once
// A simulation model file named by a record's "SIM Location", relative to
// the simulation model source folder ("{MODEL_PATH}" stands for it).
#include <string>
#include <string_view>

namespace quor {

constexpr std::string_view cModelPathPlaceholder = "{MODEL_PATH}";

// True when location begins with the placeholder (letter case ignored).
bool StartsWithModelPath(std::string_view location);

class TSimModelFile {
 public:
  explicit TSimModelFile(std::string location);

  // The location as given, e.g. "{MODEL_PATH}\Diodes\D1N4148.mdl".
  const std::string& ModelPath() const { return modelPath_; }
  // "D1N4148.mdl".
  const std::string& FileName() const { return fileName_; }
  // The folder below the placeholder with its trailing separator
  // ("Diodes/"), empty when the location names no folder.
  const std::string& RelativeFolder() const { return relativeFolder_; }
  // Full path of the source file, set by whoever registers the file.
  const std::string& SourcePath() const { return sourcePath_; }
  void SetSourcePath(std::string path) { sourcePath_ = std::move(path); }

  // Copies the source file into folder (created when missing), replacing an
  // older copy whole. A missing source file is skipped; a folder that cannot
  // be created raises, and a copy that fails raises EWriteError and keeps
  // the older copy.
  void CopyTo(const std::string& folder) const;

 private:
  std::string modelPath_;
  std::string fileName_;
  std::string relativeFolder_;
  std::string sourcePath_;
};

}  // namespace quor
