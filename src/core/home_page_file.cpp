#include "home_page_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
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

SaveOutcome outcome_of(const GError& error) {
  if (error.domain != G_FILE_ERROR) {
    return SaveOutcome::WriteFailed;
  }
  switch (error.code) {
    case G_FILE_ERROR_ACCES:
    case G_FILE_ERROR_PERM:
    case G_FILE_ERROR_ROFS:
      return SaveOutcome::PermissionDenied;
    case G_FILE_ERROR_NOSPC:
      return SaveOutcome::NoSpace;
    default:
      return SaveOutcome::WriteFailed;
  }
}

// Makes sure `folder` exists as a folder, creating it and its parents when missing.
bool ensure_folder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return !error && std::filesystem::is_directory(folder, error);
}

// Writes `bytes` to a new file beside `file` and renames it over `file`, so readers only ever
// see the old file or the complete new one. A symbolic link named `file` is itself replaced,
// never written through, so the save stays in its folder.
SaveOutcome replace_file(const std::filesystem::path& file, const std::string& bytes) {
  // Someone who made the file private or read-only keeps it that way; a new file gets 0666
  // through the umask like any newly made file.
  int mode = 0666;
  struct stat old_file {};
  if (::lstat(file.c_str(), &old_file) == 0 && S_ISREG(old_file.st_mode)) {
    mode = static_cast<int>(old_file.st_mode & 07777);
  }
  GError* error = nullptr;
  if (!g_file_set_contents_full(file.c_str(), bytes.data(), static_cast<gssize>(bytes.size()),
                                G_FILE_SET_CONTENTS_CONSISTENT, mode, &error)) {
    const SaveOutcome outcome = outcome_of(*error);
    g_error_free(error);
    return outcome;
  }
  return SaveOutcome::Saved;
}

}  // namespace

std::filesystem::path home_page_path() {
  return std::filesystem::path(Glib::get_user_config_dir()) / "brivane-web" / "Home.txt";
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
  return replace_file(file, bytes);
}

namespace {

constexpr std::array kPresets{
    HomePreset{"Option1", "www.yahoo.co.jp/"},              // Yahoo! Japan portal
    HomePreset{"Option2", "kids.yahoo.co.jp/"},             // Yahoo! Japan for children
    HomePreset{"Option3", "www.google.co.jp"},              // Google top page
    HomePreset{"Option5", "www.k5.dion.ne.jp/~calvetto/"},  // the maker's page
};

}  // namespace

std::span<const HomePreset> home_presets() {
  return kPresets;
}

std::string_view save_failure_message(SaveOutcome outcome) {
  switch (outcome) {
    case SaveOutcome::Saved:
      return "";
    case SaveOutcome::NotEncodable:
      return "ホームページは保存されていません。保存できない文字が含まれています。";
    case SaveOutcome::FolderUnavailable:
      return "ホームページは保存されていません。設定フォルダを作成できません。";
    case SaveOutcome::PermissionDenied:
      return "ホームページは保存されていません。書き込みの権限がありません。";
    case SaveOutcome::NoSpace:
      return "ホームページは保存されていません。ディスクに空きがありません。";
    case SaveOutcome::WriteFailed:
      return "ホームページは保存されていません。ファイルに書き込めませんでした。";
  }
  return "";
}

}  // namespace brivane::core
