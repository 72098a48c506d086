#include "common/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>

#include "common/Text.h"

namespace quor {

bool IsRegularFile(std::string_view path) {
  struct stat status {};
  return stat(std::string(path).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool IsFolder(std::string_view path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_directory(path, error);
}

std::error_code CreateFolders(std::string_view folder) {
  std::error_code error;
  if (IsFolder(folder)) return error;
  std::filesystem::create_directories(folder, error);
  if (!error && !IsFolder(folder)) error = std::make_error_code(std::errc::not_a_directory);
  return error;
}

bool WriteAll(int file, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = write(file, data.data(), data.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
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


// ---- TWriteFailure ----

std::string TWriteFailure::Text() const {
  static constexpr const char* cSteps[] = {"", "cannot read ", "cannot create ", "cannot write ", "cannot replace "};
  return Step == eNone ? std::string() : cSteps[Step] + Path;
}

namespace {

TWriteFailure Failed(TWriteFailure::EStep step, const std::string& path, int error) {
  return {step, path, std::error_code(error ? error : EIO, std::system_category())};
}

// Whatever lies under the name, a leftover of a process that had this
// process's id or a planted link, is removed rather than opened.
int CreateAfresh(const std::string& path) {
  constexpr int cFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  const int file = open(path.c_str(), cFlags, 0666);
  if (file >= 0 || errno != EEXIST || unlink(path.c_str()) != 0) return file;
  return open(path.c_str(), cFlags, 0666);
}

// A name that holds anything, a link too, is replaced by the rename.
bool Exists(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

// Copies what the open source holds from offset done on by reading and
// writing, where the kernel cannot copy between the two files itself.
int CopyByReading(int source, int file, std::size_t& done) {
  constexpr std::size_t cPiece = std::size_t{128} << 10;
  const std::unique_ptr<char[]> piece(new char[cPiece]);  // no need to clear it
  for (;;) {
    const ssize_t got = pread(source, piece.get(), cPiece, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    errno = 0;
    if (!WriteAll(file, std::string_view(piece.get(), static_cast<std::size_t>(got)))) return errno;
    done += static_cast<std::size_t>(got);
  }
}

bool KernelCannotCopy(int error) {
  return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

int CopyByKernel(int source, int file, std::size_t size, std::size_t& done) {
  while (done < size) {
    const ssize_t copied = copy_file_range(source, nullptr, file, nullptr, size - done, 0);
    if (copied < 0 && errno == EINTR) continue;
    if (copied < 0 && done == 0 && KernelCannotCopy(errno)) return CopyByReading(source, file, done);
    if (copied < 0) return errno;
    if (copied == 0) return 0;  // the source shrank meanwhile
    done += static_cast<std::size_t>(copied);
  }
  return 0;
}

// Copies the open source into the open file with its permissions; the
// copy must be as long as the source was.
int CopyContent(int source, int file) {
  struct stat status {};
  if (fstat(source, &status) != 0) return errno;
  if (fchmod(file, status.st_mode & 07777) != 0) return errno;
  const auto size = static_cast<std::size_t>(std::max<off_t>(status.st_size, 0));
  std::size_t done = 0;
  if (const int error = CopyByKernel(source, file, size, done)) return error;
  struct stat written {};
  if (fstat(file, &written) != 0) return errno;
  return done == size && static_cast<std::size_t>(written.st_size) == size ? 0 : EIO;
}

int OpenSource(const std::string& source) {
  const int file = open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat status {};
  if (file < 0 || (fstat(file, &status) == 0 && S_ISREG(status.st_mode))) return file;
  close(file);
  errno = EINVAL;
  return -1;
}

}  // namespace

// ---- TAtomicFile ----

TAtomicFile::TAtomicFile(std::string path)
    : path_(std::move(path)), temporary_(path_ + Format(".tmp%ld", static_cast<long>(getpid()))) {}

TAtomicFile::~TAtomicFile() {
  if (written_) unlink(temporary_.c_str());
}

TWriteFailure TAtomicFile::Discard(TWriteFailure failure) {
  unlink(temporary_.c_str());
  written_ = false;
  return failure;
}

// fill(file) writes the content and answers 0 or the errno of its failure.
template <class Content>
TWriteFailure TAtomicFile::Fill(Content&& fill) {
  if (const std::string folder = ExtractFilePath(path_); !folder.empty()) CreateFolders(folder);
  const int file = CreateAfresh(temporary_);
  if (file < 0) return Failed(TWriteFailure::eCreate, temporary_, errno);
  written_ = true;
  int error = fill(file);
  if (!error && Exists(path_) && fsync(file) != 0) error = errno;
  if (close(file) != 0 && !error) error = errno;
  if (error) return Discard(Failed(TWriteFailure::eWrite, temporary_, error));
  return {};
}

TWriteFailure TAtomicFile::Write(std::string_view text) {
  return Fill([text](int file) {
    errno = 0;
    return WriteAll(file, text) ? 0 : errno;
  });
}

TWriteFailure TAtomicFile::Copy(const std::string& source) {
  const int from = OpenSource(source);
  if (from < 0) return Failed(TWriteFailure::eRead, source, errno);
  TWriteFailure failure = Fill([from](int file) { return CopyContent(from, file); });
  close(from);
  return failure;
}

TWriteFailure TAtomicFile::Place() {
  if (!written_) return Failed(TWriteFailure::eReplace, path_, ENOENT);
  if (rename(temporary_.c_str(), path_.c_str()) != 0) return Discard(Failed(TWriteFailure::eReplace, path_, errno));
  written_ = false;
  return {};
}

TWriteFailure WriteFileAtomically(const std::string& path, std::string_view text) {
  TAtomicFile file(path);
  if (TWriteFailure failure = file.Write(text)) return failure;
  return file.Place();
}

TWriteFailure CopyFileAtomically(const std::string& source, const std::string& target) {
  TAtomicFile file(target);
  if (TWriteFailure failure = file.Copy(source)) return failure;
  return file.Place();
}

TWriteFailure PlaceFile(const std::string& written, const std::string& target) {
  if (Exists(target)) {
    const int file = open(written.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const int error = file < 0 || fsync(file) == 0 ? 0 : errno;
    if (file >= 0) close(file);
    if (error) return Failed(TWriteFailure::eWrite, written, error);
  }
  if (rename(written.c_str(), target.c_str()) != 0) return Failed(TWriteFailure::eReplace, target, errno);
  return {};
}

}  // namespace quor
