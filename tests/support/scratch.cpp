#include "support/scratch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace brivane::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kScratchVariable = "BRIVANE_TEST_SCRATCH";

// The folder this process made, and the process itself: a forked child that ends must leave
// the folder alone.
const fs::path* made = nullptr;
pid_t owner = 0;

[[noreturn]] void give_up(const std::string& what) {
  std::fprintf(stderr, "cannot make the test program's own folders: %s: %s\n", what.c_str(),
               std::strerror(errno));
  std::_Exit(2);
}

void remove_at_exit() {
  if (::getpid() == owner) {
    remove_tree(*made);
  }
}

// Starts a process that waits for this one to end, however it ends (a failed assertion, Ctrl-C,
// a timeout), and then removes `folder`. It waits for the end of a pipe only this process
// holds; it leaves the terminal's session, so that Ctrl-C does not end it first, and keeps none
// of the program's output open, so that nobody reading it waits for the helper.
void remove_when_the_program_ends(const fs::path& folder) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    give_up("pipe");
  }
  const pid_t child = ::fork();
  if (child < 0) {
    give_up("fork");
  }
  if (child == 0) {
    ::setsid();
    const int null = ::open("/dev/null", O_RDWR);
    for (int fd = 0; fd <= 2; ++fd) {
      ::dup2(null, fd);
    }
    ::close(ends[1]);
    char byte;
    ssize_t got;
    do {
      got = ::read(ends[0], &byte, 1);
    } while (got < 0 && errno == EINTR);
    // The page engine's own processes end a moment after the program and may still write into
    // the folder until then.
    for (int round = 0; round < 50; ++round) {
      remove_tree(folder);
      ::usleep(100 * 1000);
    }
    remove_tree(folder);
    ::_exit(0);
  }
  // The write end stays open, and is never written, for as long as the program runs.
  ::close(ends[0]);
}

}  // namespace

void isolate_process() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/brivane-test.XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    give_up(pattern);
  }
  made = new fs::path(pattern);
  owner = ::getpid();
  remove_when_the_program_ends(*made);
  std::atexit(remove_at_exit);

  const struct {
    const char* variable;
    const char* folder;
  } folders[] = {
      {"HOME", "home"},
      {"XDG_CONFIG_HOME", "config"},
      {"XDG_DATA_HOME", "data"},
      {"XDG_CACHE_HOME", "cache"},
      {"XDG_STATE_HOME", "state"},
      {"XDG_RUNTIME_DIR", "runtime"},
      {"TMPDIR", "tmp"},
  };
  for (const auto& [variable, folder] : folders) {
    const fs::path path = *made / folder;
    if (::mkdir(path.c_str(), 0700) != 0) {
      give_up(path);
    }
    ::setenv(variable, path.c_str(), 1);
  }
  // GoogleTest's own temporary folder (::testing::TempDir()).
  ::setenv("TEST_TMPDIR", (*made / "tmp").c_str(), 1);
  // Nothing a test does may reach the user's proxy, session bus or Wayland display.
  for (const char* variable :
       {"http_proxy", "https_proxy", "all_proxy", "no_proxy", "HTTP_PROXY", "HTTPS_PROXY",
        "ALL_PROXY", "NO_PROXY", "DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY", "GDK_BACKEND"}) {
    ::unsetenv(variable);
  }
  ::setenv("NO_AT_BRIDGE", "1", 1);
  ::setenv("GTK_A11Y", "none", 1);
  // GTK's own input method: a user's or a CI machine's ibus must not take the keys tests type.
  ::setenv("GTK_IM_MODULE", "gtk-im-context-simple", 1);
  ::setenv(kScratchVariable, made->c_str(), 1);
}

fs::path scratch() {
  const char* folder = std::getenv(kScratchVariable);
  if (folder == nullptr || *folder == '\0') {
    std::fprintf(stderr, "%s is not set: the test program's main makes it\n", kScratchVariable);
    std::abort();
  }
  return folder;
}

bool in_scratch(const fs::path& path) {
  const fs::path inside = path.lexically_normal().lexically_relative(scratch());
  return path.is_absolute() && !inside.empty() && inside != "." && *inside.begin() != "..";
}

void remove_tree(const fs::path& folder) {
  std::error_code ignored;
  // A folder without the owner's rights cannot be emptied, so they are given back first.
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
  std::error_code error;
  for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (entry->is_directory(ignored) && !entry->is_symlink(ignored)) {
      fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(folder, ignored);
}

}  // namespace brivane::testing
