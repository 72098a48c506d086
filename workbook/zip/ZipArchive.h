#pragma once
// The zip container of .xlsx and .ods files (libzip), read from memory.
// Every entry read counts against a budget of expanded bytes relative to
// the archive's size, so a zip bomb fails with an error instead of filling
// the memory; an entry that expands to more than it declares, or whose
// checksum is wrong, fails too. An entry read again counts only once.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>

#include "workbook/sheet/ExpansionBudget.h"

struct zip;
struct zip_file;

namespace workbook::zip {

using Bytes = std::span<const std::uint8_t>;

// The zip checksum (CRC-32) of size bytes at data, continuing crc
// (libdeflate's, which sums a part of hundreds of megabytes with carry-less
// multiplications where the processor has them).
std::uint32_t Crc32(std::uint32_t crc, const char* data, std::size_t size);

class Inflater;

// One entry being expanded, piece by piece into the reader's own buffer.
class EntryReader {
 public:
  EntryReader(EntryReader&& other) noexcept;
  EntryReader(const EntryReader&) = delete;
  EntryReader& operator=(const EntryReader&) = delete;
  EntryReader& operator=(EntryReader&&) = delete;
  ~EntryReader();

  // Up to size bytes of the entry into data; 0 at its end. Throws WorkbookError
  // when it is damaged, truncated or expands beyond its declared size.
  std::size_t Read(char* data, std::size_t size);

 private:
  friend class ZipArchive;
  EntryReader(zip_file* file, std::string name, std::uint64_t declared, ExpansionBudget& budget,
              std::uint64_t& charged, std::unique_ptr<Inflater> inflater);

  zip_file* file_;
  // Expands a deflated entry straight into the reader's buffer and checks
  // its checksum; none: libzip expands it.
  std::unique_ptr<Inflater> inflater_;
  std::string name_;
  std::uint64_t declared_;
  std::uint64_t total_ = 0;
  ExpansionBudget& budget_;
  // Bytes of this entry taken from the budget by every reading so far.
  std::uint64_t& charged_;
};

class ZipArchive {
 public:
  // bytes must outlive the archive. Throws WorkbookError when they are no zip
  // archive or a damaged one.
  explicit ZipArchive(Bytes bytes);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // Names compare without regard to letter case, as package part names do.
  bool Has(const std::string& name) const;
  // The size the entry declares, expanded; 0 for none.
  std::uint64_t DeclaredSize(const std::string& name) const;
  // The entry, to be read piece by piece; throws WorkbookError when it is
  // missing or declares more than the archive's size explains.
  EntryReader Open(const std::string& name);
  // Hands the entry's bytes to sink piece by piece; throws WorkbookError when it
  // is missing, damaged or too large.
  void Read(const std::string& name,
            const std::function<void(const char* data, std::size_t size)>& sink);
  // The whole entry, for small ones (at most maxSize bytes).
  std::string ReadSmall(const std::string& name, std::size_t maxSize);

  // What the parts and the texts the readers make of them may still take.
  ExpansionBudget& Budget() { return budget_; }

 private:
  std::int64_t Locate(const std::string& name) const;

  ::zip* archive_ = nullptr;
  ExpansionBudget budget_;
  std::unordered_map<std::int64_t, std::uint64_t> charged_;  // by entry index
};

}  // namespace workbook::zip
