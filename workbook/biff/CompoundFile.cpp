/*
 * Turns a path into the bytes of its BIFF workbook stream. ReadWorkbookStream first rejects
 * missing paths, folders and other non-regular paths, then looks at the first 16 bytes. A bare
 * BIFF stream is read whole, and a file without the OLE2 signature fails with a guess at what it
 * is. An OLE2 file is opened through libgsf, with its logging muted, and searched for a "Workbook"
 * stream and then a "Book" stream. The failures raised here are WorkbookErrors whose text says
 * what is wrong with the file; libgsf objects are held in GPtr, and InitGsf runs once per process
 * before any of them is made.
 */
#include "workbook/biff/CompoundFile.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "workbook/WorkbookError.h"
#include "workbook/biff/RecordStream.h"

namespace workbook::biff {

namespace {

// No workbook stream larger than this is read (no real .xls comes near).
constexpr std::uint64_t kMaxStreamSize = std::uint64_t{1} << 30;
// ReadAll asks libgsf for at most this many bytes (64 KiB) per call.
constexpr std::size_t kReadChunk = 1 << 16;
constexpr std::array<std::uint8_t, 8> kOle2Signature = {0xD0, 0xCF, 0x11, 0xE0,
                                                        0xA1, 0xB1, 0x1A, 0xE1};

// Drops one GObject reference, so a GPtr releases what libgsf handed over when it leaves scope,
// also when an exception passes through.
struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

// Lets Describe free a GError however it returns.
struct ErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};

// libgsf reports the damage it finds on stderr (as warnings and failed
// checks); the caller gets the failure as an error instead.
void IgnoreLog(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// gsf_init and the domain log handlers are set up at most once per process, even when several
// threads open files at the same time; only the three listed libgsf domains are muted.
void InitGsf() {
  static std::once_flag once;
  std::call_once(once, [] {
    gsf_init();
    const auto levels =
        static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING |
                                    G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG);
    for (const char* domain : {"libgsf", "libgsf:msole", "libgsf:utils"})
      g_log_set_handler(domain, levels, IgnoreLog, nullptr);
  });
}

// Some of libgsf's warnings carry no log domain; while it reads a file those
// are silenced too, and only then, so that nobody else's warnings get lost.
class TSilenceUndomainedLog {
 public:
  // The handler on the null domain lasts exactly as long as this object, and the destructor
  // removes it by the id kept in id_. Copying is deleted so the same id is never removed twice.
  TSilenceUndomainedLog()
      : id_(g_log_set_handler(nullptr,
                              static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE |
                                                          G_LOG_LEVEL_CRITICAL),
                              IgnoreLog, nullptr)) {}
  ~TSilenceUndomainedLog() { g_log_remove_handler(nullptr, id_); }
  TSilenceUndomainedLog(const TSilenceUndomainedLog&) = delete;
  TSilenceUndomainedLog& operator=(const TSilenceUndomainedLog&) = delete;

 private:
  guint id_;
};

// Takes ownership of error. The message is copied into the returned string before the unique_ptr
// frees the GError, and a null error, or one without a message, reads as "unknown error".
std::string Describe(GError* error) {
  std::unique_ptr<GError, ErrorFree> owned(error);
  return error && error->message ? error->message : "unknown error";
}

// A file that is not an OLE2 compound file: say what it looks like.
[[noreturn]] void FailNotOle2(Bytes head, const ExpectedKind& expected) {
  auto startsWith = [&](std::string_view magic) {
    return head.size() >= magic.size() && std::memcmp(head.data(), magic.data(), magic.size()) == 0;
  };
  // The checks run from the most specific signature down to the catch-all message built from
  // expected, so a file is named by the first check it matches.
  if (startsWith("PK\x03\x04"))
    throw WorkbookError(
        "it is a ZIP archive (an Excel 2007 or later .xlsx workbook?), not an Excel 97-2003 "
        "workbook");
  if (head.size() >= 2 && head[0] == 0x09 &&
      (head[1] == 0x00 || head[1] == 0x02 || head[1] == 0x04))
    throw WorkbookError("it is an Excel 2.x to 4.0 worksheet, which is not supported");
  if (startsWith("<") || startsWith("\xEF\xBB\xBF<"))
    throw WorkbookError("it is an HTML or XML file, not " + std::string(expected.name));
  throw WorkbookError("it is not " + std::string(expected.name) + " (not " + std::string(expected.container) + ")");
}

// A bare BIFF5/BIFF8 stream outside a compound file starts with its BOF.
bool IsBareBiffStream(Bytes head) { return head.size() >= 4 && head[0] == 0x09 && head[1] == 0x08; }

// A head shorter than the eight signature bytes never matches.
bool IsOle2(Bytes head) {
  return head.size() >= kOle2Signature.size() &&
         std::equal(kOle2Signature.begin(), kOle2Signature.end(), head.begin());
}

// Returns the index of the first child whose name matches ignoring ASCII case, or -1 if none does;
// unnamed children are passed over.
int FindChild(GsfInfile* root, const char* name) {
  const int count = gsf_infile_num_children(root);
  for (int i = 0; i < count; ++i) {
    const char* child = gsf_infile_name_by_index(root, i);
    if (child && g_ascii_strcasecmp(child, name) == 0) return i;
  }
  return -1;
}

// Fills a buffer of the claimed size in kReadChunk steps; a failed read anywhere fails the whole
// call instead of returning partial bytes. For example, 150000 bytes are read as 65536, 65536 and
// then 18928.
std::vector<std::uint8_t> ReadAll(GsfInput* stream, std::uint64_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::uint64_t done = 0; done < size;) {
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(kReadChunk, size - done));
    if (!gsf_input_read(stream, n, bytes.data() + done))
      throw WorkbookError("the workbook stream cannot be read (the file is truncated or corrupt)");
    done += n;
  }
  return bytes;
}

// The size a directory entry named name claims, when the file has one.
// libgsf leaves out a stream whose size cannot be right, so the reader would
// otherwise call such a file one without a workbook.
std::optional<std::uint64_t> ClaimedStreamSize(const std::string& path, std::u16string_view name) {
  // Offsets inside one 128-byte directory entry: the UTF-16 name in its first 64 bytes, the name's
  // byte length at 0x40, the entry type at 0x42 and the 64-bit size at 0x78.
  constexpr std::size_t kEntry = 128, kNameBytes = 64, kNameLength = 0x40, kType = 0x42,
                        kSize = 0x78;
  constexpr std::uint8_t kStreamType = 2;
  std::ifstream in(path, std::ios::binary);
  std::array<std::uint8_t, kEntry> entry{};
  in.seekg(512);  // the header fills the first sector; entries sit on 128-byte steps after it
  // Every 128-byte block after the header is tried in turn until one matches or the file ends; the
  // first match wins.
  while (in.read(reinterpret_cast<char*>(entry.data()), kEntry)) {
    const std::size_t length = entry[kNameLength] | entry[kNameLength + 1] << 8;
    // The stored length is in bytes and counts a terminating character. "Workbook" has 8
    // characters, so only entries whose length is 18 are compared.
    if (entry[kType] != kStreamType || length != (name.size() + 1) * 2 || length > kNameBytes)
      continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i) {
      // A character at or above 0x80 becomes 0, which matches no character of the ASCII names
      // passed in, so only an ASCII match that ignores case counts.
      const char16_t c = static_cast<char16_t>(entry[2 * i] | entry[2 * i + 1] << 8);
      same = g_ascii_tolower(static_cast<gchar>(c < 0x80 ? c : 0)) ==
             g_ascii_tolower(static_cast<gchar>(name[i]));
    }
    if (!same) continue;
    std::uint64_t size = 0;
    // The size is stored little-endian; the loop starts at the last byte so that each shift moves
    // the bytes read so far up by one place.
    for (int i = 7; i >= 0; --i) size = size << 8 | entry[kSize + static_cast<std::size_t>(i)];
    return size;
  }
  return std::nullopt;
}

[[noreturn]] void FailStreamTooLarge(std::uint64_t size) {
  throw WorkbookError("the workbook stream claims " + std::to_string(size) +
                 " bytes, more than the file holds (the file is corrupt)");
}

// "Workbook" is looked for first, and "Book" only when it is missing; only that fallback sets
// versionHint to 5.
WorkbookStream ReadFromContainer(GsfInput* file, const std::string& path) {
  GError* error = nullptr;
  GPtr<GsfInfile> root(gsf_infile_msole_new(file, &error));
  if (!root) throw WorkbookError("the OLE2 compound file is corrupt (" + Describe(error) + ")");
  WorkbookStream result;
  int index = FindChild(root.get(), "Workbook");
  if (index < 0) {
    index = FindChild(root.get(), "Book");
    result.versionHint = 5;
  }
  // With neither stream present, an "EncryptedPackage" entry means a file protected with a
  // password. Failing that, a raw directory entry that names either stream shows that libgsf
  // dropped it for an impossible size. Only when neither applies is the file said to hold no
  // workbook stream.
  if (index < 0) {
    if (FindChild(root.get(), "EncryptedPackage") >= 0)
      throw WorkbookError("the workbook is encrypted (protected with a password to open)");
    for (const std::u16string_view name : {u"Workbook", u"Book"})
      if (const auto claimed = ClaimedStreamSize(path, name)) FailStreamTooLarge(*claimed);
    throw WorkbookError(
        "the compound file holds no workbook stream (neither \"Workbook\" nor \"Book\")");
  }
  GPtr<GsfInput> stream(gsf_infile_child_by_index(root.get(), index));
  if (!stream) throw WorkbookError("the workbook stream cannot be opened (the file is corrupt)");
  // gsf_off_t is signed. A negative size, a size larger than the whole file or one above
  // kMaxStreamSize is each reported as a stream claiming more than the file holds.
  const gsf_off_t size = gsf_input_size(stream.get());
  const gsf_off_t container = gsf_input_size(file);
  if (size < 0 || size > container || static_cast<std::uint64_t>(size) > kMaxStreamSize)
    FailStreamTooLarge(static_cast<std::uint64_t>(size));
  result.bytes = ReadAll(stream.get(), static_cast<std::uint64_t>(size));
  return result;
}

// Reads up to the first 16 bytes; a shorter file gives a shorter vector, and an empty vector means
// an empty file.
std::vector<std::uint8_t> ReadHead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw WorkbookError("the file cannot be read (" + std::string(std::strerror(errno)) + ")");
  std::vector<std::uint8_t> head(16);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  return head;
}

}  // namespace

WorkbookStream ReadWorkbookStream(const std::string& path, const ExpectedKind& expected) {
  InitGsf();
  std::error_code ec;
  // The error_code overload keeps status from throwing; a status that cannot be read then fails
  // the exists test and is reported as a missing file.
  const auto status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) throw WorkbookError("the file does not exist");
  if (std::filesystem::is_directory(status)) throw WorkbookError("it is a folder, not a file");
  // Opening a FIFO or a device to look at it would block or never end.
  if (!std::filesystem::is_regular_file(status)) throw WorkbookError("it is not a regular file");
  const std::vector<std::uint8_t> head = ReadHead(path);
  if (head.empty()) throw WorkbookError("the file is empty");
  // A bare BIFF stream bypasses libgsf and is always read as BIFF8. If file_size fails, it returns
  // the largest uintmax_t value, so that file is reported as too large.
  if (IsBareBiffStream(head)) {
    if (std::filesystem::file_size(path, ec) > kMaxStreamSize)
      throw WorkbookError("the file is too large");
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    return {std::move(bytes), 8};
  }
  if (!IsOle2(head)) FailNotOle2(head, expected);
  // This object lives until the function returns. The silencing therefore covers opening the file
  // and all the libgsf work in ReadFromContainer, and it ends even when one of them throws.
  const TSilenceUndomainedLog silence;
  GError* error = nullptr;
  GPtr<GsfInput> input(gsf_input_stdio_new(path.c_str(), &error));
  if (!input) throw WorkbookError("the file cannot be read (" + Describe(error) + ")");
  return ReadFromContainer(input.get(), path);
}

}  // namespace workbook::biff
