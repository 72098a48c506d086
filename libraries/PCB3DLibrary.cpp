// TPCB3DLibrary: the copy into a package and the height pass, which works
// through a TScratchFootprint.
#include "libraries/PCB3DLibrary.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "common/Files.h"
#include "common/Text.h"
#include "libraries/PCBLibrary.h"
#include "shell/HostServices.h"

namespace quor {

namespace {

constexpr const char* cPcbOptionsServer = "PCB";

// Multiplies by ten digits times; zero or a negative digits gives 1.
std::int64_t Power10(int digits) {
  std::int64_t p = 1;
  while (digits-- > 0) p *= 10;
  return p;
}

// n / d rounded half to even, d > 0.
std::int64_t DivideHalfEven(std::int64_t n, std::int64_t d) {
  // C++ division truncates toward zero, so for a negative n the remainder is negative; the lines
  // below turn this into a floor quotient with the remainder in [0, d).
  std::int64_t q = n / d;
  std::int64_t r = n % d;
  if (r < 0) {
    r += d;
    --q;
  }
  // Rounds up above one half; at exactly one half it rounds up only an odd quotient. For 7/2, q is
  // 3, which is odd, so the result is 4; for 5/2 it stays 2; for -7/2, q becomes -4, which is
  // even, so it stays -4.
  if (2 * r > d || (2 * r == d && q % 2 != 0)) ++q;
  return q;
}

host::TCoord HeightOf(host::IPCB_ComponentBody& body) {
  host::TCoord height = 0;
  Check(body.GetOverallHeight(height), "Could not read a 3D body's height");
  return height;
}

host::TCoord HeightOf(host::IPCB_LibComponent& footprint) {
  host::TCoord height = 0;
  Check(footprint.GetHeight(height), "Could not read a footprint's height");
  return height;
}

// The host's bookkeeping around the pass: a scratch footprint stands in as
// the current one and goes again afterwards.
class TScratchFootprint {
 public:
  TScratchFootprint(host::IPCB_Library& library, host::IPCB_Board& board) : library_(library), board_(board) {
    // The steps run in order: make the scratch, remember the current footprint, register the
    // scratch and make it current. Finish undoes them, and no destructor does, so the caller must
    // call it.
    Check(library_.CreateScratchComponent(scratch_), "Could not prepare the library");
    Check(library_.GetCurrentComponent(current_), "Could not prepare the library");
    Check(library_.RegisterComponent(scratch_.Get()), "Could not prepare the library");
    Check(library_.SetCurrentComponent(scratch_.Get()), "Could not prepare the library");
  }
  void Finish() {
    // The earlier footprint becomes current again before the scratch is removed, its view released
    // and, when a PCB server exists, destroyed.
    Check(library_.SetCurrentComponent(current_.Get()), "Could not finish the library");
    Check(library_.RemoveComponent(scratch_.Get()), "Could not finish the library");
    Check(board_.ReleaseComponentView(scratch_.Get()), "Could not finish the library");
    if (auto server = PcbServer()) Check(server->DestroyPCBLibComp(scratch_), "Could not finish the library");
  }

 private:
  host::IPCB_Library& library_;
  host::IPCB_Board& board_;
  host::Ref<host::IPCB_LibComponent> scratch_;
  host::Ref<host::IPCB_LibComponent> current_;
};

bool TakeBoardState(host::IPCB_Board& board) {
  bool state = false;
  Check(board.GetChangedState(state), "Could not read the board state");
  // Clears the flag it reads, so a board already marked changed still makes UpdateBodyHeights
  // report a change.
  if (state) Check(board.SetChangedState(false), "Could not reset the board state");
  return state;
}

// Sets the footprint's tallest body to the footprint's height when they differ.
bool UpdateFootprint(host::IPCB_LibComponent& footprint, int digits) {
  const auto body = TallestBody(footprint, digits);
  if (!body) return false;
  const host::TCoord height = HeightOf(footprint);
  // Raw coordinates are compared. A height that rounds to 0 mm is skipped: at 5 digits, 1 unit
  // gives 254·10^5/10^8, which rounds to 0.
  if (HeightOf(*body) == height || CoordToMm(height, digits) <= 0) return false;
  Check(body->SetOverallHeight(height), "Could not set a 3D body's height");
  return true;
}

}  // namespace

bool TPCB3DLibrary::OpenSource(const std::string& fileName, const std::string& path) {
  std::error_code error;
  // The error_code overload does not throw; when no file is found, nothing is stored.
  if (!std::filesystem::is_regular_file(path, error)) return false;
  fileName_ = fileName;
  path_ = path;
  return false;
}

void TPCB3DLibrary::Export(const std::string& folder) {
  std::error_code error;
  // A missing source returns without touching path_ or raising.
  if (!std::filesystem::is_regular_file(sourcePath_, error)) return;
  // path_ names the destination before the copy, so it names it even after a failed copy.
  path_ = IncludeTrailingPathDelimiter(folder) + fileName_;
  const TWriteFailure failure = CopyFileAtomically(sourcePath_, path_);
  // A TWriteFailure that tests false means the copy succeeded.
  if (!failure) return;
  const std::error_code& why = failure.Reason;
  HostMessageBox("Error",
                 "failed to copy:\r " + path_ + "\r" + "error code = " + std::to_string(why.value()) + " (" +
                     why.message() + ")",
                 host::eBoxError);
  throw EWriteError("Could not copy " + sourcePath_ + " to " + path_ + ": " + why.message());
}

int MmFractionalDigits() {
  auto options = HostOptions();
  // Without an options service nothing is read and the default 5 is used.
  if (!options) return 5;
  host::Ref<host::IOptionsReader> reader;
  Check(options->GetOptionsReader(cPcbOptionsServer, 0, reader), "Could not read the PCB options");
  std::string value;
  // A null reader leaves value empty; stoi on empty text throws and the catch gives 5.
  if (reader) Check(reader->ReadString("SystemOptions", "FractionalDigits_mm", "", value), "Could not read the PCB options");
  try {
    std::size_t used = 0;
    const int digits = std::stoi(Trim(value), &used);
    // The whole trimmed text must be a number, so "4mm" gives 5, while "7" is clamped to 5 and "2"
    // to 3.
    return used == Trim(value).size() ? std::clamp(digits, 3, 5) : 5;
  } catch (const std::exception&) {
    return 5;
  }
}

double CoordToMm(host::TCoord coord, int digits) {
  // c * 0.0254 / 10000 mm = c * 254 / 10^8 mm, rounded in whole units of
  // 10^-digits mm.
  const std::int64_t scale = Power10(digits);
  // For example, 10000 units (1 mil) at 5 digits gives 254·10^9/10^8 = 2540 units, which is 0.0254
  // mm. At 5 digits the product stays within int64 for |coord| below about 3.6·10^11.
  const std::int64_t units = DivideHalfEven(static_cast<std::int64_t>(coord) * 254 * scale, 100000000);
  return static_cast<double>(units) / static_cast<double>(scale);
}

// Reads the host options again on every call.
double CoordToMm(host::TCoord coord) { return CoordToMm(coord, MmFractionalDigits()); }

host::Ref<host::IPCB_ComponentBody> TallestBody(host::IPCB_LibComponent& footprint, int digits) {
  host::Ref<host::IPCB_ComponentBody> tallest;
  double tallestMm = 0;
  for (const auto& body : FootprintBodies(footprint)) {
    const double mm = CoordToMm(HeightOf(*body), digits);
    // The first body is taken whatever its height; the strict > keeps the first of bodies whose
    // heights round to the same millimetres.
    if (!tallest || mm > tallestMm) {
      tallest = body;
      tallestMm = mm;
    }
  }
  return tallest;
}

host::Ref<host::IPCB_ComponentBody> TallestBody(host::IPCB_LibComponent& footprint) {
  return TallestBody(footprint, MmFractionalDigits());
}

bool UpdateBodyHeights(host::IPCB_Library& library) {
  // The digits are read once for the whole pass.
  const int digits = MmFractionalDigits();
  host::Ref<host::IPCB_Board> board;
  Check(library.GetBoard(board), "Could not reach the library's board");
  if (!board) throw EHostError("The PCB library has no board");
  // The footprints are listed before the scratch is registered, so the scratch is never updated.
  const auto footprints = LibraryFootprints(library);
  bool changed = TakeBoardState(*board);
  TScratchFootprint scratch(library, *board);
  // UpdateFootprint comes first in the ||, so every footprint is updated even once changed is
  // true.
  for (const auto& footprint : footprints) changed = UpdateFootprint(*footprint, digits) || changed;
  scratch.Finish();
  Check(board->GraphicallyInvalidate(), "Could not redraw the library");
  return changed;
}

}  // namespace quor
