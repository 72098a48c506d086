#pragma once
// Small host library texts for tests that need source libraries on disk.
#include <string>
#include <utility>
#include <vector>

namespace quortest {

// A schematic library of symbols, each a name and its aliases.
std::string SchLibText(const std::vector<std::pair<std::string, std::vector<std::string>>>& symbols);

// A footprint of a test PCB library: name, description, height, the
// heights of its 3D bodies. Each has one pad, "1".
struct TTestFootprint {
  std::string Name;
  std::string Description = "source";
  long long Height = 0;
  std::vector<long long> Bodies;
};
std::string PcbLibText(const std::vector<TTestFootprint>& footprints);
// The same for footprints given by name alone.
std::string PcbLibText(const std::vector<std::string>& names);

}  // namespace quortest
