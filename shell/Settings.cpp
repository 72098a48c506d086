#include "shell/Settings.h"

#include <cstdlib>

#include "shell/HostServices.h"
#include "shell/Text.h"

namespace quor {

namespace {

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return (value && *value) ? std::string(value) : fallback;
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
  s.TempPcbLibFolder = SystemTempFolder() + "TempQuorLibMakerPcbLibs/";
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

TSettings& Settings() {
  static TSettings settings = InitialSettings();
  return settings;
}

void ResetSettings() { Settings() = InitialSettings(); }

std::string SystemTempFolder() { return IncludeTrailingPathDelimiter(EnvOr("TMPDIR", "/tmp")); }

std::string ShareRoot() {
  const std::string home = EnvOr("HOME", "/");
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
  f.ComponentSystem = Read(*reader, "cDir_BatchComponentSystem", defaults.ComponentSystem);
  f.RecordDirectory = Read(*reader, "cDir_BatchRecordDirectory", defaults.RecordDirectory);
  f.TargetDirectory = Read(*reader, "cDir_BatchTargetDirectory", defaults.TargetDirectory);
  return f;
}

void SaveBatchFolders(const TBatchFolders& f) {
  auto writer = OptionsWriter();
  Write(*writer, "cDir_BatchComponentSystem", WithTrailingSeparator(f.ComponentSystem));
  Write(*writer, "cDir_BatchRecordDirectory", WithTrailingSeparator(f.RecordDirectory));
  Write(*writer, "cDir_BatchTargetDirectory", WithTrailingSeparator(f.TargetDirectory));
}

}  // namespace quor
