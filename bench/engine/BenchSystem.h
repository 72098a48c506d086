#pragma once
// The generated component system the engine benchmarks publish: a record
// workbook of any number of rows in 50 packages naming 500 symbols in 10
// schematic libraries, 1,000 footprints in 10 PCB libraries, 5 3D libraries
// and 50 simulation models, laid out as `quorhost publish` expects.
#include <functional>
#include <string>
#include <vector>

namespace quorbench {

// Writes the .xls record workbook of records rows to path.
void WriteRecordWorkbook(const std::string& path, int records);
// Writes the source folders below root (with its trailing separator).
void WriteComponentSources(const std::string& root);

// What one child process took: wall and CPU (user + system) seconds, its
// peak resident memory, and whether it exited with status 0.
struct TChildRun {
  double Wall = 0;
  double Cpu = 0;
  double PeakMiB = 0;
  bool Ok = false;
};

// Runs body in a forked child, which exits with 0 after it.
TChildRun RunInChild(const std::function<void()>& body);
// Runs the program argv[0] with its arguments, standard output and error
// going to /dev/null.
TChildRun RunProgram(const std::vector<std::string>& argv);
// A program built beside this benchmark, e.g. "quorhost".
std::string SiblingProgram(const std::string& name);

}  // namespace quorbench
