/*
 * Runs one fuzz input through the KiCad S-expression parser, writer and readers, and aborts when
 * the written text does not parse back to the same tree. Reads turns the expected read failures
 * into false, so any other exception escapes to the fuzzer.
 */
#include "hostapp/formats/kicad/fuzz/FuzzOneKicadFile.h"

#include <cstdlib>
#include <string_view>

#include "hostapp/formats/kicad/KicadReader.h"
#include "hostapp/formats/kicad/KicadToHost.h"
#include "hostapp/formats/kicad/SExprWriter.h"

namespace qh::kicad {

namespace {

// The writer's text parses back to a tree of the same shape and atoms.
bool SameTree(const TSExpr& a, std::uint32_t x, const TSExpr& b, std::uint32_t y) {
  const TSNode &m = a.Node(x), &n = b.Node(y);
  // Checking Count first lets the loop step both child chains together and stop when a's chain
  // reaches cNoNode.
  if (m.Kind != n.Kind || m.Count != n.Count) return false;
  if (m.IsAtom()) return m.Text == n.Text;
  for (std::uint32_t i = m.First, j = n.First; i != cNoNode; i = a.Node(i).Next, j = b.Node(j).Next)
    if (!SameTree(a, i, b, j)) return false;
  return true;
}

void CheckRoundTrip(std::string_view text) {
  const TSExpr tree = TSExpr::Parse(text, "fuzz");
  for (std::uint32_t root : tree.Roots()) {
    const std::string written = WriteSExpr(CopyTree(tree, root));
    const TSExpr again = TSExpr::Parse(written, "written");
    // Uses abort rather than an exception, so Reads cannot treat a mismatch as an ordinary read
    // failure.
    if (again.Roots().size() != 1 || !SameTree(tree, root, again, again.Roots()[0])) std::abort();
  }
}

template <class Read>
bool Reads(Read&& read) {
  try {
    read();
    return true;
  } catch (const EKicadFormat&) {
    return false;
  } catch (const std::range_error&) {
    return false;
  }
}

}  // namespace

bool FuzzOneKicadFile(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Text that the parser refuses is not tried as a library or a footprint.
  if (!Reads([&] { CheckRoundTrip(text); })) return false;
  const bool symbols = Reads([&] { (void)SchLibText(ReadSymbolLibrary(text, "fuzz.kicad_sym"), "fuzz"); });
  const bool footprint = Reads([&] {
    const TFootprint fp = ReadFootprint(text, "fuzz.kicad_mod");
    // The footprint is converted into the host's text only when it fits the host's coordinates.
    if (FitsHostCoordinates(fp)) (void)PcbLibText({fp}, "fuzz");
  });
  return symbols || footprint;
}

}  // namespace qh::kicad
