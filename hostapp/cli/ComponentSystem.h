#pragma once
// What publish and check share: a component system laid out as
// DIR/Schematic/, DIR/Footprint/, DIR/SIM Model/ and DIR/PCB3D/, record
// workbooks, and the parameter text that hands both to the plug-in.
#include <string>

namespace qh {

struct TSourceOptions {
  std::string Records;  // a workbook or a folder of workbooks
  std::string ComponentSystem;
  bool Fpga = false;
  bool FootprintNames = false;
};

// Absolute, with "." and ".." resolved, so that logs and reports name full paths.
std::string AbsolutePath(const std::string& path);
// The absolute folder with a trailing separator.
std::string FolderPath(const std::string& path);
bool IsFolder(const std::string& path);

// Names each source folder the component system lacks on standard error;
// true when it has all four.
bool CheckComponentSystem(const std::string& root);

// Why records cannot be read ("" when they can): a missing workbook or
// folder. Raises EUsage for a file that is no .xls workbook.
std::string RecordsProblem(const std::string& records);
// Raises EUsage for a path holding "|".
void RejectSeparator(const std::string& path);

// "FileName=...|SchLibSourcePath=...|...|IsFPGARecord=...|UseMfrPkgCodes=...".
std::string SourceParameterText(const TSourceOptions& options);

}  // namespace qh
