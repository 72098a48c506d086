#include "workbook/zip/ZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "workbook/XlsError.h"

namespace workbook::zip {

namespace {

// XML compresses well, but not this well: a workbook may expand to 100
// times its file, plus a base for small files, never beyond 2 GiB.
constexpr std::uint64_t kExpansionRatio = 100;
constexpr std::uint64_t kExpansionBase = std::uint64_t{64} << 20;
constexpr std::uint64_t kMaxExpanded = std::uint64_t{2} << 30;
constexpr std::size_t kChunk = 1 << 16;

}  // namespace

ZipArchive::ZipArchive(Bytes bytes) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source) {
    archive_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive_) zip_source_free(source);
  }
  if (!archive_) {
    const std::string why = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw XlsError("it is a damaged ZIP archive, not a readable .xlsx or .ods workbook (" + why +
                   ")");
  }
  zip_error_fini(&error);
  budget_ = std::min(kMaxExpanded, kExpansionBase + kExpansionRatio * bytes.size());
}

ZipArchive::~ZipArchive() {
  if (archive_) zip_discard(archive_);
}

std::int64_t ZipArchive::Locate(const std::string& name) const {
  return zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
}

bool ZipArchive::Has(const std::string& name) const { return Locate(name) >= 0; }

std::uint64_t ZipArchive::DeclaredSize(const std::string& name) const {
  const std::int64_t index = Locate(name);
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (index < 0 || zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
      !(stat.valid & ZIP_STAT_SIZE))
    return 0;
  return stat.size;
}

EntryReader ZipArchive::Open(const std::string& name) {
  const std::int64_t index = Locate(name);
  if (index < 0) throw XlsError("the archive holds no part \"" + name + "\"");
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
      !(stat.valid & ZIP_STAT_SIZE))
    throw XlsError("the part \"" + name + "\" cannot be read (the archive is damaged)");
  if (stat.size > budget_)
    throw XlsError("the part \"" + name + "\" claims " + std::to_string(stat.size) +
                   " bytes, far more than the archive's size explains (a zip bomb?)");
  zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
  if (!file)
    throw XlsError("the part \"" + name + "\" cannot be opened (" +
                   zip_strerror(archive_) + ")");
  return EntryReader(file, name, stat.size, budget_);
}

EntryReader::EntryReader(zip_file* file, std::string name, std::uint64_t declared,
                         std::uint64_t& budget)
    : file_(file), name_(std::move(name)), declared_(declared), budget_(budget) {}

EntryReader::EntryReader(EntryReader&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)), name_(std::move(other.name_)),
      declared_(other.declared_), total_(other.total_), budget_(other.budget_) {}

EntryReader::~EntryReader() {
  if (file_) zip_fclose(file_);
}

std::size_t EntryReader::Read(char* data, std::size_t size) {
  const zip_int64_t n = zip_fread(file_, data, size);
  if (n < 0)
    throw XlsError("the part \"" + name_ + "\" is damaged (" + zip_file_strerror(file_) + ")");
  total_ += static_cast<std::uint64_t>(n);
  if (total_ > declared_)
    throw XlsError("the part \"" + name_ + "\" expands to more than the " +
                   std::to_string(declared_) + " bytes it declares (the archive is damaged)");
  if (n == 0 && total_ != declared_)
    throw XlsError("the part \"" + name_ + "\" ends before its " + std::to_string(declared_) +
                   " bytes (the archive is truncated)");
  budget_ -= static_cast<std::uint64_t>(n);
  return static_cast<std::size_t>(n);
}

void ZipArchive::Read(const std::string& name,
                      const std::function<void(const char*, std::size_t)>& sink) {
  EntryReader entry = Open(name);
  std::vector<char> buffer(kChunk);
  while (const std::size_t n = entry.Read(buffer.data(), buffer.size())) sink(buffer.data(), n);
}

std::string ZipArchive::ReadSmall(const std::string& name, std::size_t maxSize) {
  std::string text;
  Read(name, [&](const char* data, std::size_t size) {
    if (text.size() + size > maxSize)
      throw XlsError("the part \"" + name + "\" is larger than such a part ever is");
    text.append(data, size);
  });
  return text;
}

}  // namespace workbook::zip
