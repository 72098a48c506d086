/*
 * Stores each server's options as an INI file named after the server in the config folder. The
 * manager hands out readers and writers. A reader parses the file once when it is made and answers
 * every key from that snapshot, so later writes stay unseen by it. A writer rereads the file,
 * changes one key and rewrites the whole file on every call, so keys written in between through
 * other writers are kept.
 */
#include "hostapp/server/Options.h"

#include <iostream>

#include "common/Text.h"
#include "common/Files.h"
#include "hostapp/formats/Ini.h"
#include "hostapp/server/Places.h"

namespace qh {

namespace {

// A malformed file still yields the values it has; an unreadable one reads
// as empty, so every key reads as its default.
TIniFile LoadOptions(const std::string& path) {
  TIniFile ini;
  std::string text;
  // An unreadable or missing file returns the empty ini without a warning.
  if (!quor::ReadFileText(path, text)) return ini;
  std::string problem;
  // Parse reports its first trouble through problem; the values it could read are kept either way.
  ini.Parse(text, &problem);
  if (!problem.empty()) std::cerr << "Warning: options file " << path << ", " << problem << "\n";
  return ini;
}

// Path delimiters and ':' become '_', so a server name cannot reach outside the config folder. An
// empty name, "." or ".." becomes "_". For example, "../x" gives ".._x".
std::string SafeServerName(const std::string& name) {
  std::string out = name;
  for (char& c : out)
    if (quor::IsPathDelim(c) || c == ':') c = '_';
  if (out.empty() || out == "." || out == "..") out = "_";
  return out;
}

class TOptionsReader final : public host::Object<host::IOptionsReader> {
 public:
  // The file is read here once; later changes to it are not seen by this reader.
  explicit TOptionsReader(std::string path) : ini_(LoadOptions(path)) {}
  host::HResult ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue, std::string& value) override {
    // A missing section or key yields defaultValue, and the call succeeds in every case.
    if (!ini_.Read(section, key, value)) value = defaultValue;
    return host::S_Ok;
  }

 private:
  TIniFile ini_;
};

class TOptionsWriter final : public host::Object<host::IOptionsWriter> {
 public:
  explicit TOptionsWriter(std::string path) : path_(std::move(path)) {}
  host::HResult WriteString(const std::string& section, const std::string& key,
                            const std::string& value) override {
    // The file is reread on every write, so keys saved by another writer since are not lost.
    TIniFile ini = LoadOptions(path_);
    ini.Write(section, key, value);
    // An empty error text means the file was written.
    const std::string error = quor::WriteFileAtomically(path_, ini.Text()).Text();
    if (error.empty()) return host::S_Ok;
    std::cerr << "Error: options not saved: " << error << "\n";
    return host::E_Fail;
  }

 private:
  std::string path_;
};

}  // namespace

std::string OptionsFilePath(const std::string& serverName) {
  return ConfigFolder() + SafeServerName(serverName) + ".ini";
}

host::HResult TOptionsManager::GetOptionsReader(const std::string& serverName, int,
                                                host::Ref<host::IOptionsReader>& reader) {
  reader = host::MakeRef<TOptionsReader>(OptionsFilePath(serverName));
  return host::S_Ok;
}

host::HResult TOptionsManager::GetOptionsWriter(const std::string& serverName,
                                                host::Ref<host::IOptionsWriter>& writer) {
  writer = host::MakeRef<TOptionsWriter>(OptionsFilePath(serverName));
  return host::S_Ok;
}

}  // namespace qh
