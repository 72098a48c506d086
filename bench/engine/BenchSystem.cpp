/*
 * Generates the component system that the engine benchmarks publish, and runs measured work in
 * child processes. The workbook's headers come from cColumns on row 2, and each record's cells are
 * derived by CellText from the record index alone, with empty texts left unwritten. The source
 * libraries split the same symbol, footprint, 3D and model names round-robin across files, so
 * every name a record's cells give resolves to one file. RunInChild forks, waits with wait4 and
 * turns the child's resource usage into wall, CPU and peak-memory figures, and RunProgram builds
 * on it to run another executable with its output discarded.
 */
#include "bench/engine/BenchSystem.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>

#include "bench/records/BiffWriter.h"
#include "common/Text.h"
#include "hostapp/formats/Json.h"

namespace quorbench {

namespace {

namespace fs = std::filesystem;
using quor::Format;

// Shared by CellText and WriteSourceFiles; a workbook name finds its library only because both
// sides use these same moduli.
constexpr int cSymbols = 500;
constexpr int cFootprints = 1000;
constexpr int cPackages = 50;
constexpr int cSimModels = 50;
constexpr int cLibraries = 10;
constexpr int cLibraries3d = 5;

// Columns of the classic record layout, with their headers.
const std::map<int, const char*> cColumns = {
    {1, "Component Name"},     {2, "Component Description"}, {17, "Document Revision"},
    {27, "Package Document Revision"}, {37, "Default Designator"}, {38, "Schematic Symbol"},
    {39, "Schematic Library"}, {53, "PCB Name 1"},          {54, "PCB Library File 1"},
    {57, "MRF PKG Code 1"},    {60, "PCB Description 1"},   {63, "Max Height (mm)"},
    {116, "Kind"},             {117, "SubKind"},            {118, "SIM Name"},
    {120, "SIM Location"},     {122, "Spice Prefix"},       {123, "Netlist"},
    {126, "SIM Note3"},        {128, "SIM Model Present"},  {146, "SIM Checked"},
    {148, "SIM Approved"},     {151, "PCB3D Name"},         {152, "PCB3D Library File"},
    {154, "PCB3D Type"},       {155, "PCB3D Present"},      {156, "PCB3D Checked"},
    {190, "Manufacturer Abbrev."}, {191, "Class Abbrev."},  {192, "Sub-Class Abbrev."}};

std::string CellText(int n, int column) {
  // Record n = 1234 names SYM234 in Symbols4, FP234 in Footprints4 and Bodies4 (234 % 5), and
  // model M34.
  const int symbol = n % cSymbols;
  const int footprint = n % cFootprints;
  switch (column) {
    case 1: return Format("CMP-%06d", n);
    case 2: return Format("Component %d, general purpose", n);
    case 37: return "U?";
    case 38: return Format("SYM%d", symbol);
    case 39: return Format("Symbols%d.SchLib", symbol % cLibraries);
    case 53: return Format("FP%d", footprint);
    case 54: return Format("Footprints%d.PcbLib", footprint % cLibraries);
    case 57: return Format("PKG%d", footprint);
    case 60: return Format("Package %d", footprint);
    case 63: return "1.2";
    case 116: return "General";
    case 117: return "Diode";
    case 118: return Format("M%d", n % cSimModels);
    case 120: return Format("{MODEL_PATH}\\Models\\M%d.mdl", n % cSimModels);
    case 122: return "D";
    case 123: return "@DESIGNATOR %1 %2 @MODEL";
    case 128: case 146: case 148: case 155: case 156: return "Yes";
    case 151: return Format("FP%d", footprint);
    case 152: return Format("Bodies%d.PCB3DLib", footprint % cLibraries3d);
    case 154: return "Generic";
    // Columns 190 and 191 split the package index n % 50 into five manufacturers and ten classes:
    // n = 1234 gives index 34, so MFR4 and CLS6.
    case 190: return Format("MFR%d", n % cPackages % 5);
    case 191: return Format("CLS%d", n % cPackages / 5);
    case 192: return "GEN";
    // Listed columns without a case (17, 27, 126) get empty text and so have only a header.
    default: return "";
  }
}

void WriteWorkbookRows(const std::string& path, int records) {
  quorbench::TBiffWriter writer;
  // Headers go on row 2 and record n on row n + 5, so record 0 is on row 5.
  for (const auto& [column, header] : cColumns) writer.Text(2, column, header);
  for (int n = 0; n < records; ++n)
    for (const auto& [column, header] : cColumns)
      if (const std::string text = CellText(n, column); !text.empty()) writer.Text(n + 5, column, text);
  writer.Save(path);
}

void WriteJson(const std::string& path, const qh::TJson& json) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  const std::string text = qh::DumpJson(json);
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}

void WriteSourceFiles(const std::string& root) {
  // "SIM Model/Models" also creates its parent "SIM Model".
  for (const char* folder : {"Schematic", "Footprint", "SIM Model/Models", "PCB3D"}) fs::create_directories(root + folder);
  for (int lib = 0; lib < cLibraries; ++lib) {
    qh::TJson symbols = qh::TJson::array(), footprints = qh::TJson::array();
    // Library lib holds names lib, lib + 10, lib + 20 and so on, matching CellText's symbol %
    // cLibraries and footprint % cLibraries: 50 symbols and 100 footprints per library.
    for (int s = lib; s < cSymbols; s += cLibraries) {
      qh::TJson pins = qh::TJson::array();
      for (int p = 1; p <= 8; ++p) pins.push_back({{"designator", std::to_string(p)}, {"name", Format("P%d", p)}});
      symbols.push_back({{"name", Format("SYM%d", s)}, {"designator", {{"text", "U?"}, {"hidden", false}}}, {"pins", pins}});
    }
    for (int f = lib; f < cFootprints; f += cLibraries) {
      qh::TJson pads = qh::TJson::array();
      for (int p = 1; p <= 8; ++p) pads.push_back({{"designator", std::to_string(p)}, {"x", p * 100000}, {"y", 0}});
      footprints.push_back({{"name", Format("FP%d", f)}, {"description", "source"}, {"height", 0}, {"pads", pads},
                            {"bodies", qh::TJson::array({{{"identifier", "body"}, {"height", 100}, {"standoff", 0}}})}});
    }
    WriteJson(root + Format("Schematic/Symbols%d.SchLib", lib),
              {{"format", "quorhost.SchLib"}, {"version", 1}, {"components", symbols}});
    WriteJson(root + Format("Footprint/Footprints%d.PcbLib", lib),
              {{"format", "quorhost.PcbLib"}, {"version", 1}, {"footprints", footprints}});
  }
  // Each 3D library file holds a one-key JSON object.
  for (int lib = 0; lib < cLibraries3d; ++lib) WriteJson(root + Format("PCB3D/Bodies%d.PCB3DLib", lib), {{"bodies", lib}});
  for (int m = 0; m < cSimModels; ++m) {
    std::FILE* file = std::fopen((root + Format("SIM Model/Models/M%d.mdl", m)).c_str(), "wb");
    // The model name inside each file matches the M%d name given in column 118.
    std::fprintf(file, "* model %d\n.MODEL M%d D(IS=1e-14 N=1.9)\n", m, m);
    std::fclose(file);
  }
}

}  // namespace

TChildRun RunInChild(const std::function<void()>& body) {
  // The clock starts before fork, so the wall time includes creating the process and waiting for
  // it.
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  // The child calls _exit after body, which skips exit handlers and static destructors inherited
  // from the parent.
  if (child == 0) {
    body();
    _exit(0);
  }
  TChildRun run;
  int status = 0;
  rusage usage{};
  // If fork or the wait fails, the returned run has Ok false and all times zero.
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return run;
  run.Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Whole seconds plus microseconds of user and system time: 1 s 500000 µs of user and 0 s 250000
  // µs of system time give 1.75.
  run.Cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives MiB.
  run.PeakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  // A signal or a non-zero exit, including RunProgram's 127 after a failed exec, gives Ok false.
  run.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

TChildRun RunProgram(const std::vector<std::string>& argv) {
  return RunInChild([&] {
    std::vector<char*> args;
    // execv needs mutable char pointers; the strings stay alive through the exec because argv is
    // captured by reference.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    // execv does not search PATH, so argv[0] must be a path; if it fails, the child exits with
    // 127.
    execv(args[0], args.data());
    _exit(127);
  });
}

std::string SiblingProgram(const std::string& name) {
  // /proc/self/exe is the Linux link to this running executable, so the name resolves to its
  // folder.
  return (fs::read_symlink("/proc/self/exe").parent_path() / name).string();
}

void WriteRecordWorkbook(const std::string& path, int records) { WriteWorkbookRows(path, records); }
void WriteComponentSources(const std::string& root) { WriteSourceFiles(root); }

}  // namespace quorbench
