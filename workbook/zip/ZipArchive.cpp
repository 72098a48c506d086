/*
 * Reads entries of an in-memory zip archive through libzip. ZipArchive opens the archive, looks
 * entries up without regard to case and hands out EntryReaders. An unencrypted deflated entry is
 * read raw and expanded by Inflater with zlib, its CRC-32 summed as the bytes come out, while
 * libzip expands the rest. Every EntryReader::Read checks the running total against the entry's
 * declared size and charges new bytes to the archive's shared budget, tracked per entry index in
 * charged_. Read and ReadSmall loop over one EntryReader.
 */
#include "workbook/zip/ZipArchive.h"

#include <libdeflate.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "workbook/WorkbookError.h"

namespace workbook::zip {

namespace {

// 64 KiB: the Inflater's input buffer and the buffer ZipArchive::Read hands to its sink.
constexpr std::size_t kChunk = 1 << 16;

}  // namespace

std::uint32_t Crc32(std::uint32_t crc, const char* data, std::size_t size) {
  return libdeflate_crc32(crc, data, size);
}

// Deflated bytes read raw from the archive and expanded here.
class Inflater {
 public:
  explicit Inflater(std::uint32_t expectedCrc) : expectedCrc_(expectedCrc), input_(kChunk) {
    // Negative window bits ask zlib for raw deflate data, without the zlib header and trailer a
    // zip entry does not carry.
    if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
  }
  ~Inflater() { inflateEnd(&stream_); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // Up to size bytes into data; 0 once the entry has ended. Throws with
  // what is wrong, for the reader to name the part.
  std::size_t Read(zip_file* file, char* data, std::size_t size) {
    std::size_t produced = 0;
    while (produced < size && !ended_) {
      // Summed piece by piece while the bytes are still in the cache.
      char* piece = data + produced;
      stream_.next_out = reinterpret_cast<Bytef*>(piece);
      stream_.avail_out = static_cast<uInt>(std::min(size - produced, kPiece));
      const uInt room = stream_.avail_out;
      // Input is fetched only once inflate has consumed all of it; Refill throws when the
      // compressed bytes run out before the stream ends.
      if (stream_.avail_in == 0) Refill(file);
      const int result = inflate(&stream_, Z_NO_FLUSH);
      // Z_BUF_ERROR is let through: it only says no progress was possible this call, and the loop
      // refills the input and calls again.
      if (result == Z_STREAM_END) ended_ = true;
      else if (result != Z_OK && result != Z_BUF_ERROR)
        throw WorkbookError(stream_.msg ? stream_.msg : "invalid compressed data");
      crc_ = Crc32(crc_, piece, room - stream_.avail_out);
      produced += room - stream_.avail_out;
    }
    // Checked once, when the stream has ended; later calls find ended_ set and return 0.
    if (ended_ && !checked_) {
      checked_ = true;
      if (crc_ != expectedCrc_) throw WorkbookError("CRC error");
    }
    return produced;
  }

 private:
  void Refill(zip_file* file) {
    const zip_int64_t n = zip_fread(file, input_.data(), input_.size());
    if (n < 0) throw WorkbookError(zip_file_strerror(file));
    if (n == 0) throw WorkbookError("the compressed data ends early");
    stream_.next_in = reinterpret_cast<Bytef*>(input_.data());
    stream_.avail_in = static_cast<uInt>(n);
  }

  static constexpr std::size_t kPiece = std::size_t{256} << 10;

  z_stream stream_{};
  const std::uint32_t expectedCrc_;
  std::uint32_t crc_ = 0;
  bool ended_ = false, checked_ = false;
  std::vector<char> input_;
};

ZipArchive::ZipArchive(Bytes bytes) : budget_(bytes.size()) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source) {
    archive_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    // On failure libzip leaves the source to the caller; the 0 given to zip_source_buffer_create
    // keeps libzip from freeing the bytes.
    if (!archive_) zip_source_free(source);
  }
  if (!archive_) {
    const std::string why = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw WorkbookError("it is a damaged ZIP archive, not a readable .xlsx or .ods workbook (" + why +
                   ")");
  }
  zip_error_fini(&error);
}

ZipArchive::~ZipArchive() {
  if (archive_) zip_discard(archive_);
}

std::int64_t ZipArchive::Locate(const std::string& name) const {
  // -1 when no entry has the name; ZIP_FL_ENC_GUESS lets libzip guess how the archive's names are
  // encoded.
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
  if (index < 0) throw WorkbookError("the archive holds no part \"" + name + "\"");
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
      !(stat.valid & ZIP_STAT_SIZE))
    throw WorkbookError("the part \"" + name + "\" cannot be read (the archive is damaged)");
  // operator[] adds 0 for an entry opened the first time; the reference stays valid as the map
  // grows, and the reader keeps it.
  std::uint64_t& charged = charged_[index];
  // Only the declared size not yet charged must fit what the budget has left: an entry of 10 MB
  // already charged in full reopens needing nothing. Nothing is taken here; Read takes bytes as
  // they arrive.
  if (stat.size > charged && stat.size - charged > budget_.Left())
    throw WorkbookError("the part \"" + name + "\" claims " + std::to_string(stat.size) +
                   " bytes, far more than the archive's size explains (a zip bomb?)");
  // Deflated entries are expanded here, the rest by libzip.
  const bool deflated = (stat.valid & ZIP_STAT_COMP_METHOD) && stat.comp_method == ZIP_CM_DEFLATE &&
                        (stat.valid & ZIP_STAT_CRC) && (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) &&
                        stat.encryption_method == ZIP_EM_NONE;
  // ZIP_FL_COMPRESSED hands over the stored deflate bytes for Inflater; otherwise libzip expands
  // the entry.
  zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), deflated ? ZIP_FL_COMPRESSED : 0);
  if (!file)
    throw WorkbookError("the part \"" + name + "\" cannot be opened (" +
                   zip_strerror(archive_) + ")");
  return EntryReader(file, name, stat.size, budget_, charged,
                     deflated ? std::make_unique<Inflater>(stat.crc) : nullptr);
}

EntryReader::EntryReader(zip_file* file, std::string name, std::uint64_t declared,
                         ExpansionBudget& budget, std::uint64_t& charged,
                         std::unique_ptr<Inflater> inflater)
    : file_(file), inflater_(std::move(inflater)), name_(std::move(name)), declared_(declared),
      budget_(budget), charged_(charged) {}

// The moved-from reader loses its file, so only one of the two closes it.
EntryReader::EntryReader(EntryReader&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)), inflater_(std::move(other.inflater_)),
      name_(std::move(other.name_)), declared_(other.declared_), total_(other.total_),
      budget_(other.budget_), charged_(other.charged_) {}

EntryReader::~EntryReader() {
  if (file_) zip_fclose(file_);
}

std::size_t EntryReader::Read(char* data, std::size_t size) {
  zip_int64_t n = 0;
  if (!inflater_) {
    n = zip_fread(file_, data, size);
    if (n < 0)
      throw WorkbookError("the part \"" + name_ + "\" is damaged (" + zip_file_strerror(file_) + ")");
  } else {
    // More than declared fails below; the bytes past it are never asked for.
    const std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(size, declared_ - total_ + 1));
    // With 100 declared and 100 already read, a 65536-byte request asks the Inflater for just 1
    // byte.
    try {
      n = static_cast<zip_int64_t>(inflater_->Read(file_, data, room));
    } catch (const WorkbookError& e) {
      // Inflater's messages name no part; the name is added here.
      throw WorkbookError("the part \"" + name_ + "\" is damaged (" + e.what() + ")");
    }
  }
  total_ += static_cast<std::uint64_t>(n);
  if (total_ > declared_)
    throw WorkbookError("the part \"" + name_ + "\" expands to more than the " +
                   std::to_string(declared_) + " bytes it declares (the archive is damaged)");
  // Holds for entries libzip expands too: a read of 0 before the declared size means the data
  // stopped early.
  if (n == 0 && total_ != declared_)
    throw WorkbookError("the part \"" + name_ + "\" ends before its " + std::to_string(declared_) +
                   " bytes (the archive is truncated)");
  // Texts taken since the entry was opened may have left less than it declared.
  if (total_ > charged_) {
    // With 40 charged by an earlier reading, a new reading takes nothing until its total passes
    // 40, and at 50 it takes 10.
    if (!budget_.Take(total_ - charged_))
      throw WorkbookError("the part \"" + name_ +
                     "\" expands to far more than the archive's size explains (a zip bomb?)");
    charged_ = total_;
  }
  return static_cast<std::size_t>(n);
}

void ZipArchive::Read(const std::string& name,
                      const std::function<void(const char*, std::size_t)>& sink) {
  EntryReader entry = Open(name);
  // One buffer is reused, so each piece is valid only during its sink call.
  std::vector<char> buffer(kChunk);
  while (const std::size_t n = entry.Read(buffer.data(), buffer.size())) sink(buffer.data(), n);
}

std::string ZipArchive::ReadSmall(const std::string& name, std::size_t maxSize) {
  std::string text;
  Read(name, [&](const char* data, std::size_t size) {
    // Throws as soon as the running size would pass maxSize, so a large entry is not read to its
    // end; exactly maxSize bytes are accepted.
    if (text.size() + size > maxSize)
      throw WorkbookError("the part \"" + name + "\" is larger than such a part ever is");
    text.append(data, size);
  });
  return text;
}

}  // namespace workbook::zip
