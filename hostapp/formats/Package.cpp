/*
 * Reads a library package's INI text into a TPackageFile and matches file names against masks. The
 * package is reset and its Path set, then [Design], the numbered Document sections and the
 * numbered SearchPath sections are read in that order, each only while no problem has been found;
 * the first problem found is the result. Relative paths resolve against the package file's folder.
 */
#include "hostapp/formats/Package.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "common/Text.h"
#include "common/Files.h"
#include "hostapp/formats/DocumentPath.h"
#include "hostapp/formats/Ini.h"

namespace qh {

namespace fs = std::filesystem;

namespace {

// A path of the file, relative to folder unless it is absolute, in full
// normal form.
std::string Resolve(const std::string& folder, const std::string& path) {
  // Separators are unified first, so a path that then starts with one is taken as absolute;
  // lexically_normal folds "." and ".." in the text alone, so folder "/lib/" with "../Pcb" gives
  // "/Pcb".
  const std::string local = quor::NormalizePathDelims(path);
  if (!local.empty() && local.front() == quor::PathDelim) return fs::path(local).lexically_normal().string();
  return fs::path(quor::JoinPath(folder, local)).lexically_normal().string();
}

// The separator is added before resolving so the path is handled as a folder, and again afterwards
// so the result ends with one.
std::string ResolveFolder(const std::string& folder, const std::string& path) {
  return quor::IncludeTrailingPathDelimiter(Resolve(folder, quor::IncludeTrailingPathDelimiter(path)));
}

bool HasWildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// The running number of a section named prefix + digits, or 0.
int SectionNumber(const std::string& name, std::string_view prefix) {
  // "Document3" gives 3, while "Document", "Document0" and "DocumentX" give 0 and are skipped; ten
  // or more digits also give 0, which keeps stoi within int.
  if (!quor::StartsWithText(name, prefix) || name.size() == prefix.size()) return 0;
  const std::string digits = name.substr(prefix.size());
  if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); })) return 0;
  return digits.size() > 9 ? 0 : std::stoi(digits);
}

// The sections named prefix + number, in the order of their numbers.
std::vector<const TIniFile::Section*> NumberedSections(const TIniFile& ini, std::string_view prefix) {
  std::vector<const TIniFile::Section*> found;
  for (const TIniFile::Section& s : ini.Sections())
    if (SectionNumber(s.Name, prefix) > 0) found.push_back(&s);
  // The sort is stable, so sections with the same number, such as "Document2" and "Document02",
  // keep their order in the file.
  std::stable_sort(found.begin(), found.end(), [&](const auto* a, const auto* b) {
    return SectionNumber(a->Name, prefix) < SectionNumber(b->Name, prefix);
  });
  return found;
}

std::string ReadDesign(const TIniFile& ini, TPackageFile& package) {
  if (std::none_of(ini.Sections().begin(), ini.Sections().end(),
                   [](const TIniFile::Section& s) { return quor::SameText(s.Name, "Design"); }))
    return "no [Design] section";
  std::string output;
  ini.Read("Design", "OutputPath", output);
  package.OutputFolder = ResolveFolder(package.Folder(), quor::Trim(output));
  return {};
}

std::string ReadDocuments(const TIniFile& ini, TPackageFile& package) {
  // The first section without a usable DocumentPath stops the read; documents already added stay
  // in package.
  for (const TIniFile::Section* s : NumberedSections(ini, "Document")) {
    std::string path;
    if (!ini.Read(s->Name, "DocumentPath", path) || quor::Trim(path).empty())
      return "[" + s->Name + "] has no DocumentPath";
    package.Documents.push_back(Resolve(package.Folder(), quor::Trim(path)));
  }
  return {};
}

// "Pcb/*.*" is the folder "Pcb/" with the mask "*.*"; a path without a
// mask names a folder whose every file is searched.
TSearchPath SearchPathOf(const std::string& folder, const std::string& text) {
  TSearchPath path;
  const std::string name = quor::ExtractFileName(text);
  const bool masked = HasWildcard(name);
  path.Mask = masked ? name : "*.*";
  path.Folder = ResolveFolder(folder, masked ? quor::ExtractFilePath(text) : text);
  return path;
}

std::string ReadSearchPaths(const TIniFile& ini, TPackageFile& package) {
  for (const TIniFile::Section* s : NumberedSections(ini, "SearchPath")) {
    std::string text, subFolders;
    if (!ini.Read(s->Name, "Path", text) || quor::Trim(text).empty()) return "[" + s->Name + "] has no Path";
    TSearchPath path = SearchPathOf(package.Folder(), quor::Trim(text));
    // Only a trimmed value of exactly "1" turns this on; a missing key or "true" leaves it off.
    path.IncludeSubFolders = ini.Read(s->Name, "IncludeSubFolders", subFolders) && quor::Trim(subFolders) == "1";
    package.SearchPaths.push_back(std::move(path));
  }
  return {};
}

std::string ParsePackageText(const std::string& path, const std::string& text, TPackageFile& package) {
  package = TPackageFile{};
  package.Path = DocumentKey(path);
  // Path is set before the readers run because each of them resolves paths against Folder(), which
  // is taken from Path.
  TIniFile ini;
  std::string problem;
  ini.Parse(text, &problem);
  if (problem.empty()) problem = ReadDesign(ini, package);
  if (problem.empty()) problem = ReadDocuments(ini, package);
  if (problem.empty()) problem = ReadSearchPaths(ini, package);
  return problem;
}

}  // namespace

std::string TPackageFile::Folder() const { return quor::ExtractFilePath(Path); }

// With Path "/lib/Parts.LibPkg" and OutputFolder "/lib/Out/", this gives "/lib/Out/Parts.IntLib".
std::string TPackageFile::IntLibPath() const {
  return OutputFolder + quor::ChangeFileExt(quor::ExtractFileName(Path), ".IntLib");
}

std::string TPackageFile::RelativePath(const std::string& path) const {
  return fs::path(path).lexically_relative(fs::path(Folder())).generic_string();
}

std::string ReadPackageFile(const std::string& path, TPackageFile& package, std::string* text) {
  std::string read;
  if (!quor::ReadFileText(path, read)) return fs::exists(path) ? "cannot be read" : "file not found";
  const std::string problem = ParsePackageText(path, read, package);
  // The text is handed back even when parsing reported a problem.
  if (text) *text = std::move(read);
  return problem;
}

bool MatchesMask(std::string_view name, std::string_view mask) {
  // These two masks take every name, so "README", which has no dot, matches "*.*".
  if (mask == "*.*" || mask == "*") return true;
  std::size_t n = 0, m = 0, starMask = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || quor::UpperChar(mask[m]) == quor::UpperChar(name[n]))) {
      ++n, ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      starMask = m++;
      starName = n;
    } else if (starMask != std::string_view::npos) {
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

}  // namespace qh
