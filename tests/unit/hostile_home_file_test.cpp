// Home.txt in hostile states: anything at its place that is not a plain home page file (a folder,
// a FIFO, a socket, a device, links out of the folder, oversized or undecodable files), read
// directly and through the environment the windows use; a file that changes or vanishes while
// it is being read; saves over links that lead out of the folder.

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "home_page_file.h"
#include "support/files.h"
#include "support/home_page_probe.h"

namespace brivane::core {
namespace {

namespace fs = std::filesystem;
using testing::bytes_read_so_far;
using testing::file_bytes;
using testing::run_home_page_probe;
using testing::write_bytes;
using namespace std::chrono_literals;

constexpr auto kDeadline = 10s;

// Runs `work` on another thread and gives up after the deadline, so an operation stuck on a
// FIFO fails the test instead of hanging it. A stuck operation is then released, where it can
// be, by opening both ends of whatever FIFO sits at `fifo`; one stuck on a FIFO that is gone is
// left behind until the test program ends, so `work` must own everything it uses.
template <typename Result>
std::optional<Result> within_deadline(std::function<Result()> work, const fs::path& fifo) {
  auto promise = std::make_shared<std::promise<Result>>();
  auto result = promise->get_future();
  std::thread([promise, work = std::move(work)] { promise->set_value(work()); }).detach();
  if (result.wait_for(kDeadline) == std::future_status::ready) {
    return result.get();
  }
  for (const int flags : {O_WRONLY, O_RDONLY}) {
    const int end = ::open(fifo.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
    if (end >= 0) {
      ::close(end);
    }
  }
  return std::nullopt;
}

// What a folder holds, deep: every entry's kind, and a regular file's bytes.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const fs::file_status status = entry.symlink_status();
    std::string what;
    switch (status.type()) {
      case fs::file_type::regular:
        what = "file " + file_bytes(entry.path());
        break;
      case fs::file_type::directory:
        what = "folder";
        break;
      case fs::file_type::fifo:
        what = "fifo";
        break;
      case fs::file_type::symlink:
        what = "link " + fs::read_symlink(entry.path()).string();
        break;
      default:
        what = "other";
    }
    found[fs::relative(entry.path(), folder).string()] = what;
  }
  return found;
}

// Binds a Unix socket at `file`; the socket stays in the folder after the descriptor closes.
void bind_socket(const fs::path& file) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(file.native().size(), sizeof(address.sun_path));
  std::strcpy(address.sun_path, file.c_str());
  const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  ::close(fd);
  ASSERT_EQ(bound, 0) << std::strerror(errno);
}

// The home page folder and, beside it, a folder the program has no business writing in.
class HostileHomeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder_);
    fs::create_directory(outside_);
  }

  std::set<std::string> folder_entries() const { return testing::entries(folder_); }

  testing::TempFolder temp_;
  const fs::path root_ = temp_.path();
  const fs::path folder_ = root_ / "config" / "brivane-web";
  const fs::path file_ = folder_ / "Home.txt";
  const fs::path outside_ = root_ / "outside";
};

constexpr std::size_t kMiB = 1024 * 1024;
// The most a first line may take before it reads as empty, plus the byte that shows it ends.
constexpr std::size_t kCap = 2 * kMiB + 1;
const std::string kShort = "http://short.example/";

// Something at the home page file's place that is not a plain home page file.
struct HostileCase {
  const char* name;
  std::function<void(const fs::path& file, const fs::path& outside)> make;
  // What reading gives, and the bytes it may take: nothing from what is not a regular file, at
  // most the cap from one.
  std::string text;
  std::size_t max_read;
  // What one save over it does.
  SaveOutcome save;
};

void PrintTo(const HostileCase& hostile, std::ostream* out) {
  *out << hostile.name;
}

const HostileCase kHostileFiles[] = {
    {"Directory",
     [](const fs::path& file, const fs::path&) {
       fs::create_directory(file);
       write_bytes(file / "inside", "abc\r\n");
     },
     "", 0, SaveOutcome::WriteFailed},
    {"FifoWithoutWriter",
     [](const fs::path& file, const fs::path&) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }, "",
     0, SaveOutcome::Saved},
    {"UnixSocket", [](const fs::path& file, const fs::path&) { bind_socket(file); }, "", 0,
     SaveOutcome::Saved},
    {"LinkToItself",
     [](const fs::path& file, const fs::path&) { fs::create_symlink("Home.txt", file); }, "", 0,
     SaveOutcome::Saved},
    {"DanglingLinkOutside",
     [](const fs::path& file, const fs::path& outside) {
       fs::create_symlink(outside / "missing.txt", file);
     },
     "", 0, SaveOutcome::Saved},
    {"LinkToFifoOutsideWithoutWriter",
     [](const fs::path& file, const fs::path& outside) {
       ASSERT_EQ(::mkfifo((outside / "pipe").c_str(), 0644), 0);
       fs::create_symlink(outside / "pipe", file);
     },
     "", 0, SaveOutcome::Saved},
    {"LinkToDevZero",
     [](const fs::path& file, const fs::path&) { fs::create_symlink("/dev/zero", file); }, "", 0,
     SaveOutcome::Saved},
    {"LinkToDevUrandom",
     [](const fs::path& file, const fs::path&) { fs::create_symlink("/dev/urandom", file); }, "", 0,
     SaveOutcome::Saved},
    // A regular file by its mode whose every read fails.
    {"LinkToOwnMemory",
     [](const fs::path& file, const fs::path&) { fs::create_symlink("/proc/self/mem", file); }, "",
     0, SaveOutcome::Saved},
    {"ThreeMiBWithoutLineEnd",
     [](const fs::path& file, const fs::path&) { write_bytes(file, std::string(3 * kMiB, 'x')); },
     "", kCap, SaveOutcome::Saved},
    {"ShortLineThenFiftyMiB",
     [](const fs::path& file, const fs::path&) {
       std::ofstream out(file, std::ios::binary);
       out << std::string(100, 'h') << "\r\n";
       const std::string chunk(kMiB, 'z');
       for (int i = 0; i < 50; ++i) {
         out << chunk;
       }
       ASSERT_TRUE(out.flush());
     },
     std::string(100, 'h'), kCap, SaveOutcome::Saved},
    {"InvalidCodePage932",
     [](const fs::path& file, const fs::path&) {
       write_bytes(file, "http://\x81\x20\x80.example/\r\n");
     },
     "", kCap, SaveOutcome::Saved},
    {"LinkToRegularFile",
     [](const fs::path& file, const fs::path& outside) {
       write_bytes(outside / "elsewhere.txt", kShort + "\r\n");
       fs::create_symlink(outside / "elsewhere.txt", file);
     },
     kShort, kCap, SaveOutcome::Saved},
    {"LinkToAFileOutside",
     [](const fs::path& file, const fs::path& outside) {
       write_bytes(outside / "other.txt", "\x80\xff\r\n");
       fs::create_symlink(outside / "other.txt", file);
     },
     "", kCap, SaveOutcome::Saved},
};

class HostileFileTest : public HostileHomeFileTest,
                        public ::testing::WithParamInterface<HostileCase> {};

// Whatever sits at the file's place, reading returns promptly and reads only what it may.
TEST_P(HostileFileTest, ReturnsPromptlyWithBoundedReading) {
  GetParam().make(file_, outside_);
  const std::uint64_t before = bytes_read_so_far();
  const auto text =
      within_deadline<std::string>([file = file_] { return read_home_page_file(file); }, file_);
  const std::uint64_t read = bytes_read_so_far() - before;
  ASSERT_TRUE(text.has_value()) << "reading did not return";
  EXPECT_EQ(*text, GetParam().text);
  // Plus what reading /proc/self/io itself costs.
  EXPECT_LE(read, GetParam().max_read + 4096);
}

// The windows read and the settings dialog saves through read_home_page and save_home_page, at
// the place the environment names (in a process of their own, as GLib reads it once per
// process). Reading gives what the file functions give, and one save puts a real home page file
// in the place of anything but a folder, never writing outside the folder.
TEST_P(HostileFileTest, ThroughTheEnvironmentReadsTheSameAndOneSaveMendsIt) {
  const std::vector<std::string> environment = {"HOME=" + (root_ / "home").string(),
                                                "XDG_CONFIG_HOME=" + (root_ / "config").string()};
  const auto path = run_home_page_probe({"path"}, environment);
  ASSERT_TRUE(path.has_value());
  ASSERT_EQ(fs::path(path->output), file_);
  GetParam().make(file_, outside_);
  const auto outside_before = snapshot(outside_);

  const auto first = run_home_page_probe({"read"}, environment);
  ASSERT_TRUE(first.has_value()) << "reading did not return";
  EXPECT_EQ(first->output, GetParam().text);

  const auto saved = run_home_page_probe({"save", kShort}, environment);
  ASSERT_TRUE(saved.has_value()) << "saving did not return";
  EXPECT_EQ(saved->status, static_cast<int>(GetParam().save));
  if (GetParam().save == SaveOutcome::Saved) {
    const auto again = run_home_page_probe({"read"}, environment);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->output, kShort);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file_)));
  }
  EXPECT_EQ(snapshot(outside_), outside_before);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFileTest, ::testing::ValuesIn(kHostileFiles),
                         [](const auto& info) { return info.param.name; });

// Two addresses the file takes turns holding: a 256 KiB line, long enough for a read to overlap
// a change, and a short one.
const std::string kLong(256 * 1024, 'a');

struct ChangingCase {
  const char* name;
  // One round of changes, repeated while the file is read over and over.
  std::function<void(const fs::path& file)> change;
  // Whether a text read during the changes is one the file could give.
  std::function<bool(const std::string& text)> allowed;
};

class ChangingFileTest : public HostileHomeFileTest,
                         public ::testing::WithParamInterface<ChangingCase> {};

// Reading while another thread replaces, removes or rewrites the file always returns promptly,
// and never gives a mix of two addresses or a line cut short by our own saves.
TEST_P(ChangingFileTest, EveryReadGivesAWholeAddressOrWhatTheFileHeld) {
  ASSERT_EQ(save_home_page_file(file_, kLong), SaveOutcome::Saved);
  std::atomic<bool> stop{false};
  std::thread changer([&] {
    while (!stop) {
      GetParam().change(file_);
    }
  });

  const auto outcome = within_deadline<std::map<std::string, int>>(
      [file = file_, allowed = GetParam().allowed] {
        std::map<std::string, int> unexpected;
        const auto until = std::chrono::steady_clock::now() + 400ms;
        int reads = 0;
        while (std::chrono::steady_clock::now() < until || reads < 20) {
          const std::string text = read_home_page_file(file);
          ++reads;
          if (!allowed(text)) {
            ++unexpected[text.substr(0, 40) + "... (" + std::to_string(text.size()) + " bytes)"];
          }
        }
        return unexpected;
      },
      file_);
  stop = true;
  changer.join();

  ASSERT_TRUE(outcome.has_value()) << "reading did not return";
  for (const auto& [text, count] : *outcome) {
    ADD_FAILURE() << count << " reads gave " << text;
  }
  EXPECT_EQ(folder_entries(), std::set<std::string>{"Home.txt"});
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangingFileTest,
    ::testing::Values(
        // Our own saves replace the file whole, so a reader sees the old or the new address.
        ChangingCase{"SavedOverAndOver",
                     [](const fs::path& file) {
                       save_home_page_file(file, kShort);
                       save_home_page_file(file, kLong);
                     },
                     [](const std::string& text) { return text == kLong || text == kShort; }},
        ChangingCase{"RemovedAndSavedAgain",
                     [](const fs::path& file) {
                       fs::remove(file);
                       save_home_page_file(file, kLong);
                     },
                     [](const std::string& text) { return text.empty() || text == kLong; }},
        // Another program truncating and rewriting the file in place can be caught half way;
        // what is read is then the start of the line and never anything else.
        ChangingCase{"RewrittenInPlaceByAnotherProgram",
                     [](const fs::path& file) {
                       std::ofstream out(file, std::ios::binary | std::ios::trunc);
                       out << kLong << "\r\n";
                     },
                     [](const std::string& text) { return kLong.starts_with(text); }},
        ChangingCase{"SwappedForAFifoAndAFolder",
                     [](const fs::path& file) {
                       fs::remove(file);
                       ::mkfifo(file.c_str(), 0644);
                       fs::remove(file);
                       fs::create_directory(file);
                       fs::remove(file);
                       save_home_page_file(file, kLong);
                     },
                     [](const std::string& text) { return text.empty() || text == kLong; }}),
    [](const auto& info) { return info.param.name; });

// Once read, the file is read anew every time: a file that went away reads as empty.
TEST_F(HostileHomeFileTest, AFileThatVanishesBetweenTwoReadsReadsAsEmptyAfterwards) {
  ASSERT_EQ(save_home_page_file(file_, kShort), SaveOutcome::Saved);
  EXPECT_EQ(read_home_page_file(file_), kShort);
  fs::remove(file_);
  EXPECT_EQ(read_home_page_file(file_), "");
  EXPECT_TRUE(folder_entries().empty());
}

struct LinkCase {
  const char* name;
  std::function<void(const fs::path& file, const fs::path& outside)> make;
};

class SaveOverLinkTest : public HostileHomeFileTest,
                         public ::testing::WithParamInterface<LinkCase> {};

// A save puts a regular file in the folder in place of the link and writes nothing outside it.
TEST_P(SaveOverLinkTest, ReplacesTheLinkAndLeavesTheOutsideAlone) {
  GetParam().make(file_, outside_);
  const auto outside_before = snapshot(outside_);

  const auto outcome = within_deadline<SaveOutcome>(
      [file = file_] { return save_home_page_file(file, "abc"); }, outside_ / "pipe");
  ASSERT_TRUE(outcome.has_value()) << "saving did not return";
  ASSERT_EQ(*outcome, SaveOutcome::Saved);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file_)));
  EXPECT_EQ(file_bytes(file_), "abc\r\n");
  EXPECT_EQ(folder_entries(), std::set<std::string>{"Home.txt"});
  EXPECT_EQ(snapshot(outside_), outside_before);
}

INSTANTIATE_TEST_SUITE_P(
    Links, SaveOverLinkTest,
    ::testing::Values(LinkCase{"DanglingLinkOutside",
                               [](const fs::path& file, const fs::path& outside) {
                                 fs::create_symlink(outside / "new.txt", file);
                               }},
                      LinkCase{"RelativeLinkToAFolderOutside",
                               [](const fs::path& file, const fs::path& outside) {
                                 write_bytes(outside / "kept.txt", "kept\r\n");
                                 fs::create_symlink("../../outside", file);
                               }},
                      LinkCase{"HardLinkToAFileOutside",
                               [](const fs::path& file, const fs::path& outside) {
                                 write_bytes(outside / "shared.txt", "shared\r\n");
                                 fs::create_hard_link(outside / "shared.txt", file);
                               }},
                      LinkCase{"LinkToAFifoOutside",
                               [](const fs::path& file, const fs::path& outside) {
                                 ASSERT_EQ(::mkfifo((outside / "pipe").c_str(), 0644), 0);
                                 fs::create_symlink(outside / "pipe", file);
                               }}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace brivane::core
