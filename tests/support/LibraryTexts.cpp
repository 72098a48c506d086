/*
 * Builds JSON texts in the host's SchLib and PcbLib formats from symbol and footprint lists, for
 * tests that write source libraries to disk. Each text names its format and version 1.
 */
#include "tests/support/LibraryTexts.h"

#include "hostapp/formats/Json.h"

namespace quortest {

std::string SchLibText(const std::vector<std::pair<std::string, std::vector<std::string>>>& symbols) {
  qh::TJson list = qh::TJson::array();
  for (const auto& [name, aliases] : symbols) list.push_back({{"name", name}, {"aliases", aliases}});
  return qh::DumpJson({{"format", "quorhost.SchLib"}, {"version", 1}, {"components", list}});
}

std::string PcbLibText(const std::vector<TTestFootprint>& footprints) {
  qh::TJson list = qh::TJson::array();
  for (const TTestFootprint& footprint : footprints) {
    qh::TJson bodies = qh::TJson::array();
    // Each body gets the fixed identifier "b", the given height and standoff 0.
    for (long long height : footprint.Bodies) bodies.push_back({{"identifier", "b"}, {"height", height}, {"standoff", 0}});
    // Every footprint gets the same single pad, with designator "1".
    list.push_back({{"name", footprint.Name},
                    {"description", footprint.Description},
                    {"height", footprint.Height},
                    {"pads", qh::TJson::array({{{"designator", "1"}}})},
                    {"bodies", bodies}});
  }
  return qh::DumpJson({{"format", "quorhost.PcbLib"}, {"version", 1}, {"footprints", list}});
}

std::string PcbLibText(const std::vector<std::string>& names) {
  std::vector<TTestFootprint> footprints;
  // Name-only footprints take description "source", height 0 and no bodies, the same values as the
  // struct's defaults.
  for (const std::string& name : names) footprints.push_back({name, "source", 0, {}});
  return PcbLibText(footprints);
}

}  // namespace quortest
