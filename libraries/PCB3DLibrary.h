#pragma once
// TPCB3DLibrary: a PCB 3D library, copied whole into a package, and the
// height pass that makes the tallest 3D body of every footprint as tall as
// the footprint.
#include <string>

#include "host/Host.h"

namespace quor {

class TPCB3DLibrary {
 public:
  // Takes file name and path when a file exists at path; always false.
  bool OpenSource(const std::string& fileName, const std::string& path);
  // Copies SourcePath into folder under FileName, replacing the earlier
  // copy whole; a failed copy keeps the earlier one, shows an error box and
  // raises EWriteError.
  void Export(const std::string& folder);

  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string fileName) { fileName_ = std::move(fileName); }
  const std::string& Path() const { return path_; }
  const std::string& SourcePath() const { return sourcePath_; }
  void SetSourcePath(std::string sourcePath) { sourcePath_ = std::move(sourcePath); }

 private:
  std::string fileName_;
  std::string path_;
  std::string sourcePath_;
};

// The host's fractional digits for millimetres ("SystemOptions",
// "FractionalDigits_mm" of the PCB options), held between 3 and 5; 5 when
// there is no value.
int MmFractionalDigits();
// Host coordinates (1/10000 mil) in millimetres, rounded half to even to
// digits fractional digits.
double CoordToMm(host::TCoord coord, int digits);
double CoordToMm(host::TCoord coord);

// The footprint's body with the greatest height (the first of equals), or empty.
host::Ref<host::IPCB_ComponentBody> TallestBody(host::IPCB_LibComponent& footprint, int digits);
host::Ref<host::IPCB_ComponentBody> TallestBody(host::IPCB_LibComponent& footprint);
// Sets the tallest body of every footprint of height above 0 to the
// footprint's height; returns whether the library changed.
bool UpdateBodyHeights(host::IPCB_Library& library);

}  // namespace quor
