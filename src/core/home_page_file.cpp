#include "home_page_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include <glib.h>
#include <glibmm/convert.h>
#include <glibmm/error.h>
#include <glibmm/miscutils.h>

namespace brivane::core {
namespace {

// The longest first line that is still read. Anything longer is not an address somebody saved,
// so it reads as empty text rather than costing memory.
constexpr std::size_t kMaxLineBytes = 2 * 1024 * 1024;

constexpr char kEncoding[] = "CP932";

// Closes a descriptor when the operation leaves, whichever way it leaves.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  int get() const { return fd_; }
  // Closes now and reports the error, since a failed close can be the first sign of lost data.
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// The bytes of the first line, or nothing when the file cannot be read or the line is too long.
std::string read_first_line_bytes(const std::filesystem::path& file) {
  // O_NONBLOCK so a FIFO without a writer opens at once instead of waiting; O_NOCTTY so a
  // terminal named Home.txt never becomes ours.
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) {
    return {};
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return {};
  }

  // Reads in chunks so a short first line costs one small read, up to one byte past the limit
  // so that a line of exactly the limit is still seen to end.
  constexpr std::size_t kChunkBytes = 64 * 1024;
  std::string bytes;
  std::size_t filled = 0;
  while (filled <= kMaxLineBytes) {
    bytes.resize(filled + std::min(kChunkBytes, kMaxLineBytes + 1 - filled));
    const ssize_t got = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return {};
    }
    if (got == 0) {
      break;
    }
    const std::size_t searched_from = filled;
    filled += static_cast<std::size_t>(got);
    const std::size_t cr = bytes.find('\r', searched_from);
    if (cr < filled) {
      bytes.resize(cr);
      return bytes;
    }
  }
  if (filled > kMaxLineBytes) {
    return {};
  }
  bytes.resize(filled);
  return bytes;
}

SaveOutcome outcome_of_errno(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      return SaveOutcome::PermissionDenied;
    case ENOSPC:
    case EDQUOT:
      return SaveOutcome::NoSpace;
    default:
      return SaveOutcome::WriteFailed;
  }
}

bool write_all(int fd, const std::string& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (put < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    written += static_cast<std::size_t>(put);
  }
  return true;
}

// Makes sure `folder` exists as a folder, creating it and its parents when missing.
bool ensure_folder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return !error && std::filesystem::is_directory(folder, error);
}

// Writes `bytes` to a new file in `folder` and renames it to `file`, so readers only ever see
// the old file or the complete new one.
SaveOutcome replace_file(const std::filesystem::path& folder, const std::filesystem::path& file,
                         const std::string& bytes) {
  std::string temporary = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
  // 0666 goes through the umask like any newly made file.
  FileDescriptor fd(g_mkstemp_full(temporary.data(), O_WRONLY | O_CLOEXEC, 0666));
  if (fd.get() < 0) {
    return outcome_of_errno(errno);
  }
  const auto fail = [&temporary](int error) {
    ::unlink(temporary.c_str());
    return outcome_of_errno(error);
  };

  // Someone who made the file private or read-only keeps it that way.
  struct stat old_file {};
  if (::lstat(file.c_str(), &old_file) == 0 && S_ISREG(old_file.st_mode) &&
      ::fchmod(fd.get(), old_file.st_mode & 07777) != 0) {
    return fail(errno);
  }

  if (!write_all(fd.get(), bytes) || ::fsync(fd.get()) != 0 || fd.close() != 0) {
    return fail(errno);
  }
  // rename() replaces a symbolic link itself, never its target, so the save stays in `folder`.
  if (::rename(temporary.c_str(), file.c_str()) != 0) {
    return fail(errno);
  }

  // The new file is in place from here on; syncing the folder only hurries its entry to disk,
  // and some filesystems refuse to sync folders, so a failure here does not undo the save.
  FileDescriptor folder_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder_fd.get() >= 0) {
    ::fsync(folder_fd.get());
  }
  return SaveOutcome::Saved;
}

}  // namespace

std::filesystem::path home_page_path() {
  // Read the environment each time: Glib::get_user_config_dir() keeps its first answer.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path folder;
  if (config != nullptr && *config != '\0') {
    folder = config;
  } else {
    const char* home = std::getenv("HOME");
    folder = std::filesystem::path(home != nullptr && *home != '\0' ? std::string(home)
                                                                    : Glib::get_home_dir()) /
             ".config";
  }
  return folder / "brivane-web" / "Home.txt";
}

std::string read_home_page() {
  return read_home_page_file(home_page_path());
}

std::string read_home_page_file(const std::filesystem::path& file) {
  const std::string bytes = read_first_line_bytes(file);
  if (bytes.empty()) {
    return {};
  }
  try {
    return Glib::convert(bytes, "UTF-8", kEncoding);
  } catch (const Glib::Error&) {
    return {};
  }
}

SaveOutcome save_home_page(const std::string& text) {
  return save_home_page_file(home_page_path(), text);
}

SaveOutcome save_home_page_file(const std::filesystem::path& file, const std::string& text) {
  std::string bytes;
  try {
    bytes = Glib::convert(text, kEncoding, "UTF-8");
    // Some characters ("¥", "〜", "−") are written as a look-alike that reads back as another
    // character; saving them would silently change the address.
    if (Glib::convert(bytes, "UTF-8", kEncoding) != text) {
      return SaveOutcome::NotEncodable;
    }
  } catch (const Glib::Error&) {
    return SaveOutcome::NotEncodable;
  }
  bytes += "\r\n";

  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) {
    folder = ".";
  }
  if (!ensure_folder(folder)) {
    return SaveOutcome::FolderUnavailable;
  }
  return replace_file(folder, file, bytes);
}

}  // namespace brivane::core
