#include "hostapp/Ini.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <sstream>

#include "common/Text.h"

namespace qh {

void TIniFile::Parse(const std::string& text, std::string* problem) {
  sections_.clear();
  sectionIndex_.clear();
  std::istringstream in(text);
  std::string line;
  Section* current = nullptr;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const std::string trimmed = quor::Trim(line);
    if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') continue;
    if (trimmed.front() == '[' && trimmed.back() == ']') {
      current = &FindOrAddSection(quor::Trim(trimmed.substr(1, trimmed.size() - 2)));
      continue;
    }
    const std::size_t eq = trimmed.find('=');
    if (eq == std::string::npos || !current) {
      if (problem && problem->empty())
        *problem = quor::Format("line %d: expected [Section] or Key=Value", number);
      continue;
    }
    std::string key = quor::Trim(trimmed.substr(0, eq));
    std::string value = trimmed.substr(eq + 1);
    if (!value.empty() && value.back() == '\r') value.pop_back();
    current->Entries.push_back({std::move(key), std::move(value)});
  }
}

std::string TIniFile::Text() const {
  std::string out;
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    if (i) out += "\n";
    out += "[" + sections_[i].Name + "]\n";
    for (const Entry& e : sections_[i].Entries) out += e.Key + "=" + e.Value + "\n";
  }
  return out;
}

bool TIniFile::Read(const std::string& section, const std::string& key, std::string& value) const {
  const Section* s = FindSection(section);
  if (!s) return false;
  for (const Entry& e : s->Entries) {
    if (quor::SameText(e.Key, key)) {
      value = e.Value;
      return true;
    }
  }
  return false;
}

void TIniFile::Write(const std::string& section, const std::string& key, const std::string& value) {
  Section& s = FindOrAddSection(section);
  for (Entry& e : s.Entries) {
    if (quor::SameText(e.Key, key)) {
      e.Value = value;
      return;
    }
  }
  s.Entries.push_back({key, value});
}

const TIniFile::Section* TIniFile::FindSection(const std::string& name) const {
  const auto found = sectionIndex_.find(quor::UpperCase(name));
  return found == sectionIndex_.end() ? nullptr : &sections_[found->second];
}

TIniFile::Section& TIniFile::FindOrAddSection(const std::string& name) {
  const auto [position, added] = sectionIndex_.emplace(quor::UpperCase(name), sections_.size());
  if (added) sections_.push_back({name, {}});
  return sections_[position->second];
}

namespace {

// Reads the open file whole into text: in one piece at the size it had,
// then whatever it grew by since (all of a file that tells no size).
bool ReadWhole(int file, std::size_t size, std::string& text) {
  text.resize(size);
  for (std::size_t done = 0; done < size;) {
    const ssize_t got = read(file, text.data() + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) {  // it shrank meanwhile
      text.resize(done);
      return true;
    }
    done += static_cast<std::size_t>(got);
  }
  char piece[4096];
  for (;;) {
    const ssize_t got = read(file, piece, sizeof piece);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0;
    text.append(piece, static_cast<std::size_t>(got));
  }
}

}  // namespace

bool ReadFileText(const std::string& path, std::string& text) {
  // Opening a FIFO would wait for a writer; reads of a regular file ignore
  // the flag.
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (file < 0) return false;
  struct stat status {};
  const bool read = fstat(file, &status) == 0 && S_ISREG(status.st_mode) &&
                    ReadWhole(file, static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)), text);
  close(file);
  return read;
}

bool FileHoldsText(const std::string& path, std::string_view text) {
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (file < 0) return false;
  struct stat status {};
  bool same = fstat(file, &status) == 0 && S_ISREG(status.st_mode) &&
              static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)) == text.size();
  constexpr std::size_t cPiece = std::size_t{64} << 10;
  const std::unique_ptr<char[]> piece(new char[cPiece]);  // no need to clear it
  // One read past the end tells whether the file grew meanwhile.
  for (std::size_t done = 0; same;) {
    const ssize_t got = read(file, piece.get(), cPiece);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      same = got == 0 && done == text.size();
      break;
    }
    const auto size = static_cast<std::size_t>(got);
    same = size <= text.size() - done && text.compare(done, size, std::string_view(piece.get(), size)) == 0;
    done += size;
  }
  close(file);
  return same;
}

// Written beside the target and renamed over it, so that a reader sees the
// old text or the new one, never half of either. A file that is replaced is
// flushed to the disk before the rename, so that a crash leaves the old text
// or the new one; a new file has no old text to keep and skips that wait.
std::string WriteFileAtomically(const std::string& path, const std::string& text) {
  std::error_code error;
  const std::string folder = quor::ExtractFilePath(path);
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  struct stat status {};
  const bool replacing = stat(path.c_str(), &status) == 0;
  const std::string temporary = path + quor::Format(".tmp%ld", static_cast<long>(getpid()));
  const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (file < 0) return "cannot create " + temporary;
  const bool written = quor::WriteAll(file, text) && (!replacing || fsync(file) == 0);
  if (close(file) != 0 || !written) {
    unlink(temporary.c_str());
    return "cannot write " + temporary;
  }
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return "cannot replace " + path;
  }
  return {};
}

}  // namespace qh
