#include "workbook/zip/ZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <memory>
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

struct FileClose {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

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

void ZipArchive::Read(const std::string& name,
                      const std::function<void(const char*, std::size_t)>& sink) {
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
  std::unique_ptr<zip_file_t, FileClose> file(
      zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0));
  if (!file)
    throw XlsError("the part \"" + name + "\" cannot be opened (" +
                   zip_strerror(archive_) + ")");
  std::vector<char> buffer(kChunk);
  std::uint64_t total = 0;
  for (;;) {
    const zip_int64_t n = zip_fread(file.get(), buffer.data(), buffer.size());
    if (n < 0)
      throw XlsError("the part \"" + name + "\" is damaged (" +
                     zip_file_strerror(file.get()) + ")");
    if (n == 0) break;
    total += static_cast<std::uint64_t>(n);
    if (total > stat.size)
      throw XlsError("the part \"" + name + "\" expands to more than the " +
                     std::to_string(stat.size) + " bytes it declares (the archive is damaged)");
    sink(buffer.data(), static_cast<std::size_t>(n));
  }
  if (total != stat.size)
    throw XlsError("the part \"" + name + "\" ends before its " + std::to_string(stat.size) +
                   " bytes (the archive is truncated)");
  budget_ -= total;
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
