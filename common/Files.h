#pragma once
// File helpers shared by the plug-in and the standalone host, with the one
// way both write a file: TAtomicFile.
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace quor {

// A regular file (links followed), found without opening it: opening a
// FIFO or a device to look would block or never end.
bool IsRegularFile(std::string_view path);
// A folder (links followed); "" is none.
bool IsFolder(std::string_view path);
// Creates folder and every missing parent. Empty when folder is a folder
// afterwards, else the reason.
std::error_code CreateFolders(std::string_view folder);
// Writes all of data to the open file, going on after interrupted or short
// writes; false on an error (errno tells which, or 0 for a write of nothing).
bool WriteAll(int file, std::string_view data);
// Reads a whole regular file; false when it cannot be read or is something
// else (a FIFO or a device would block or never end).
bool ReadFileText(const std::string& path, std::string& text);
// Whether the regular file at path holds text byte for byte; read piece by
// piece, so that no copy of a large file is made.
bool FileHoldsText(const std::string& path, std::string_view text);

// Why a write failed: the step, the file it concerned and the system's
// reason. Converts to false when nothing failed.
struct TWriteFailure {
  enum EStep { eNone, eRead, eCreate, eWrite, eReplace };
  EStep Step = eNone;
  std::string Path;  // the source read, the temporary file written, or the target replaced
  std::error_code Reason;

  explicit operator bool() const { return Step != eNone; }
  // "cannot read|create|write|replace PATH"; "" when nothing failed.
  std::string Text() const;
};

// A published file that could not be written: the run stops and names it.
class EWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file written beside its final name, under "<name>.tmp<pid>", and put in
// place by one rename, so that a reader or an interrupted run sees the old
// content or the new one, never part of either. The temporary file is
// created afresh: whatever lies under its name (a leftover, a planted link)
// is removed, never written through, and the rename replaces a link at the
// final name instead of following it. The folder is created when missing.
//
// When the file replaces an existing one its data reach the disk before the
// rename, so that a system crash, too, leaves the old content or the new; a
// new file has no earlier content to keep and skips that wait (a publish
// into a fresh target writes thousands of files).
class TAtomicFile {
 public:
  explicit TAtomicFile(std::string path);
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;
  // A temporary file that was never placed goes.
  ~TAtomicFile();

  // Writes the temporary file: text, or a copy of the regular file source
  // (its permissions too) whose size is checked afterwards.
  TWriteFailure Write(std::string_view text);
  TWriteFailure Copy(const std::string& source);
  // Renames the written temporary file over the final name.
  TWriteFailure Place();

  const std::string& Path() const { return path_; }

 private:
  template <class Content>
  TWriteFailure Fill(Content&& fill);
  TWriteFailure Discard(TWriteFailure failure);

  std::string path_;
  std::string temporary_;
  bool written_ = false;
};

// Write and Place in one.
TWriteFailure WriteFileAtomically(const std::string& path, std::string_view text);
// Copy and Place in one.
TWriteFailure CopyFileAtomically(const std::string& source, const std::string& target);
// Puts a complete file, written beside target by someone else, in place by
// one rename, flushed to the disk first when it replaces a file.
TWriteFailure PlaceFile(const std::string& written, const std::string& target);

}  // namespace quor
