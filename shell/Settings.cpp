/*
 * Builds the process-wide folder settings from environment variables, makes a per-process private
 * scratch folder below the system temporary folder, and loads and saves dialog and batch folders
 * through the host's options store. Settings() builds the values on first use and ResetSettings
 * rebuilds them; the scratch path is picked then, but folders are created on disk only by
 * EnsureScratchFolder. Option reads and writes throw when the options store, reader or writer is
 * missing.
 */
#include "shell/Settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>

#include "common/Files.h"
#include "common/Text.h"
#include "shell/HostServices.h"

namespace quor {

namespace {

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  // An empty variable counts as unset, so TMPDIR="" gives "/tmp".
  return (value && *value) ? std::string(value) : fallback;
}

constexpr const char* cScratchName = "TempQuorLibMakerPcbLibs";

// A scratch root is ours to use when it is missing or a real folder of this
// user; a planted link or another user's folder is never used.
bool UsableScratchRoot(const std::string& folder) {
  struct stat status {};
  // lstat examines a link itself rather than its target; a missing folder (ENOENT) is usable since
  // it will be created, while any other lstat error makes it unusable.
  if (lstat(ExcludeTrailingPathDelimiter(folder).c_str(), &status) != 0) return errno == ENOENT;
  return S_ISDIR(status.st_mode) && status.st_uid == getuid();
}

std::string ScratchRoot() {
  const std::string named = SystemTempFolder() + cScratchName + "/";
  if (UsableScratchRoot(named)) return named;
  // The fallback adds the user id, e.g. uid 1000 gives "TempQuorLibMakerPcbLibs-1000/"; it is not
  // tested here, but MakePrivateFolder checks it when the folder is made.
  return SystemTempFolder() + cScratchName + "-" + std::to_string(getuid()) + "/";
}

// One private folder per process below the scratch root: two runs sharing
// a temporary folder never touch each other's working copies.
std::string RunFolderName() {
  std::random_device random;
  // Process id 4321 gives "run-4321-" plus eight hex digits; the random part keeps apart processes
  // that reuse an id.
  return Format("run-%ld-%08x", static_cast<long>(getpid()), static_cast<unsigned>(random()));
}

// Creates folder with mode 0700 when missing; it must then be a real
// folder (not a link) of this user.
void MakePrivateFolder(const std::string& folder) {
  const std::string path = ExcludeTrailingPathDelimiter(folder);
  // EEXIST is accepted so an existing folder can be reused; the lstat below then decides, and an
  // existing folder's mode is not changed.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    throw std::runtime_error("Could not create the scratch folder " + folder + ": " + std::strerror(errno));
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != getuid())
    throw std::runtime_error("The scratch folder " + folder + " is not a private folder of this user");
}

TSettings InitialSettings() {
  const std::string root = ShareRoot();
  TSettings s;
  s.ComponentSystemFolder = root;
  s.PublishedFolder = root + "Published/";
  s.SchematicSourceFolder = root + "Schematic/";
  s.FootprintSourceFolder = root + "Footprint/";
  s.SimModelSourceFolder = root + "SIM Model/";
  s.Pcb3dSourceFolder = root + "PCB3D/";
  // Each call picks a fresh run folder, so ResetSettings also moves the scratch folder.
  s.TempPcbLibFolder = ScratchRoot() + RunFolderName() + "/";
  return s;
}

host::Ref<host::IOptionsReader> OptionsReader() {
  auto options = HostOptions();
  if (!options) throw EHostError("The host's options store is not available");
  host::Ref<host::IOptionsReader> reader;
  Check(options->GetOptionsReader(cServerName, 0, reader), "Could not read the options");
  if (!reader) throw EHostError("Could not read the options");
  return reader;
}

host::Ref<host::IOptionsWriter> OptionsWriter() {
  auto options = HostOptions();
  if (!options) throw EHostError("The host's options store is not available");
  host::Ref<host::IOptionsWriter> writer;
  Check(options->GetOptionsWriter(cServerName, writer), "Could not write the options");
  if (!writer) throw EHostError("Could not write the options");
  return writer;
}

std::string Read(host::IOptionsReader& reader, const char* key, const std::string& fallback) {
  std::string value;
  Check(reader.ReadString(cFoldersSection, key, fallback, value),
        std::string("Could not read option ") + key);
  return value;
}

void Write(host::IOptionsWriter& writer, const char* key, const std::string& value) {
  Check(writer.WriteString(cFoldersSection, key, value), std::string("Could not write option ") + key);
}

}  // namespace

void EnsureScratchFolder() {
  const std::string folder = Settings().TempPcbLibFolder;
  if (folder.empty()) throw std::runtime_error("No scratch folder is set");
  // The temporary folder itself may be missing; it is created before the private folders below it.
  if (const std::error_code error = CreateFolders(SystemTempFolder()))
    throw std::runtime_error("Could not create the temporary folder " + SystemTempFolder() + ": " + error.message());
  // The scratch root is made and checked before the run folder, since mkdir creates only the last
  // level of a path.
  MakePrivateFolder(ExtractFilePath(ExcludeTrailingPathDelimiter(folder)));
  MakePrivateFolder(folder);
}

std::string ScratchFolderRoot() { return ExtractFilePath(ExcludeTrailingPathDelimiter(Settings().TempPcbLibFolder)); }

TSettings& Settings() {
  // Initialized on the first call only; later calls return the same object.
  static TSettings settings = InitialSettings();
  return settings;
}

void ResetSettings() { Settings() = InitialSettings(); }

std::string SystemTempFolder() { return IncludeTrailingPathDelimiter(EnvOr("TMPDIR", "/tmp")); }

std::string ShareRoot() {
  const std::string home = EnvOr("HOME", "/");
  // QUORLIB_SHARE_ROOT wins when set; otherwise it is HOME plus "ComponentSystem/", and with HOME
  // unset that is "/ComponentSystem/".
  return IncludeTrailingPathDelimiter(
      EnvOr("QUORLIB_SHARE_ROOT", IncludeTrailingPathDelimiter(home) + "ComponentSystem/"));
}

std::string WithTrailingSeparator(const std::string& folder) {
  return IncludeTrailingPathDelimiter(folder);
}

TDialogFolders LoadDialogFolders() {
  auto reader = OptionsReader();
  TDialogFolders f;
  f.RecordWorkbook = Read(*reader, "cDir_ComponentSystem", "");
  f.SchLib = Read(*reader, "cDir_SchLib", "");
  f.PcbLib = Read(*reader, "cDir_PCBLib", "");
  f.SimModels = Read(*reader, "cDir_SimModels", "");
  f.Published = Read(*reader, "cDir_Published", "");
  f.Pcb3dLib = Read(*reader, "cDir_PCB3DLib", "");
  return f;
}

void SaveDialogFolders(const TDialogFolders& f) {
  auto writer = OptionsWriter();
  // Only the workbook's folder is stored, e.g. "/data/parts.xlsx" saves "/data/", so a later
  // LoadDialogFolders returns that folder as RecordWorkbook.
  Write(*writer, "cDir_ComponentSystem", WithTrailingSeparator(ExtractFilePath(f.RecordWorkbook)));
  Write(*writer, "cDir_SchLib", f.SchLib);
  Write(*writer, "cDir_PCBLib", f.PcbLib);
  Write(*writer, "cDir_SimModels", f.SimModels);
  Write(*writer, "cDir_Published", f.Published);
  Write(*writer, "cDir_PCB3DLib", f.Pcb3dLib);
}

TBatchFolders LoadBatchFolders(const TBatchFolders& defaults) {
  auto reader = OptionsReader();
  TBatchFolders f;
  // The caller's defaults are passed to the reader as the fallback values.
  f.ComponentSystem = Read(*reader, "cDir_BatchComponentSystem", defaults.ComponentSystem);
  f.RecordDirectory = Read(*reader, "cDir_BatchRecordDirectory", defaults.RecordDirectory);
  f.TargetDirectory = Read(*reader, "cDir_BatchTargetDirectory", defaults.TargetDirectory);
  return f;
}

void SaveBatchFolders(const TBatchFolders& f) {
  auto writer = OptionsWriter();
  // Batch folders are stored with a trailing separator; the dialog folders above are written as
  // given, except the workbook's folder.
  Write(*writer, "cDir_BatchComponentSystem", WithTrailingSeparator(f.ComponentSystem));
  Write(*writer, "cDir_BatchRecordDirectory", WithTrailingSeparator(f.RecordDirectory));
  Write(*writer, "cDir_BatchTargetDirectory", WithTrailingSeparator(f.TargetDirectory));
}

}  // namespace quor
