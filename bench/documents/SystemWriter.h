#pragma once
// A generated component system in the usual layout, for benchmarks and
// profiles of a whole publish: N records in 50 packages naming 500 symbols
// in 10 schematic libraries, 1,000 footprints in 10 PCB libraries, 5 3D
// libraries and 50 simulation models.
#include <string>

namespace quorbench {

// Writes Schematic/, Footprint/, SIM Model/, PCB3D/ and
// "Component Record/Bench Component Record.xls" below root (with a
// trailing separator).
void WriteComponentSystem(const std::string& root, int records);

}  // namespace quorbench
