// Home.txt in the hostile states that home_page_file_test leaves out: things at its place that
// are neither files nor folders, a file that changes or vanishes while it is being read, saves
// over links that lead out of the folder, and the same through the environment the windows use.

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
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
    std::string pattern = (fs::temp_directory_path() / "hostile-home.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    folder_ = root_ / "config" / "brivane-web";
    file_ = folder_ / "Home.txt";
    outside_ = root_ / "outside";
    fs::create_directories(folder_);
    fs::create_directory(outside_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  std::set<std::string> folder_entries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  fs::path root_;
  fs::path folder_;
  fs::path file_;
  fs::path outside_;
};

struct StrangeCase {
  const char* name;
  std::function<void(const fs::path& file, const fs::path& outside)> make;
};

class StrangeFileTest : public HostileHomeFileTest,
                        public ::testing::WithParamInterface<StrangeCase> {};

// None of these is a regular file with a line in it: reading gives empty text at once and takes
// no bytes from it.
TEST_P(StrangeFileTest, ReadsAsEmptyPromptlyWithoutReading) {
  GetParam().make(file_, outside_);
  const std::uint64_t before = bytes_read_so_far();
  const auto text =
      within_deadline<std::string>([file = file_] { return read_home_page_file(file); }, file_);
  const std::uint64_t read = bytes_read_so_far() - before;
  ASSERT_TRUE(text.has_value()) << "reading did not return";
  EXPECT_EQ(*text, "");
  // Only what reading /proc/self/io itself costs.
  EXPECT_LE(read, 4096u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, StrangeFileTest,
    ::testing::Values(
        StrangeCase{"LinkToItself", [](const fs::path& file,
                                       const fs::path&) { fs::create_symlink("Home.txt", file); }},
        StrangeCase{"DanglingLinkOutside",
                    [](const fs::path& file, const fs::path& outside) {
                      fs::create_symlink(outside / "missing.txt", file);
                    }},
        StrangeCase{"UnixSocket", [](const fs::path& file, const fs::path&) { bind_socket(file); }},
        StrangeCase{"LinkToFifoOutsideWithoutWriter",
                    [](const fs::path& file, const fs::path& outside) {
                      ASSERT_EQ(::mkfifo((outside / "pipe").c_str(), 0644), 0);
                      fs::create_symlink(outside / "pipe", file);
                    }},
        // A regular file by its mode whose every read fails.
        StrangeCase{"LinkToOwnMemory",
                    [](const fs::path& file, const fs::path&) {
                      fs::create_symlink("/proc/self/mem", file);
                    }}),
    [](const auto& info) { return info.param.name; });

// Two addresses the file takes turns holding: a 256 KiB line, long enough for a read to overlap
// a change, and a short one.
const std::string kLong(256 * 1024, 'a');
const std::string kShort = "http://short.example/";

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

struct EnvironmentCase {
  const char* name;
  std::function<void(const fs::path& file, const fs::path& outside)> make;
};

class HomePageThroughTheEnvironmentTest : public HostileHomeFileTest,
                                          public ::testing::WithParamInterface<EnvironmentCase> {};

// The windows read and the settings dialog saves through read_home_page and save_home_page, at
// the place the environment names (in a process of their own, as GLib reads it once per
// process). Whatever sits there reads as no home page at once, and one save puts a real home
// page file in its place.
TEST_P(HomePageThroughTheEnvironmentTest, ReadsAsEmptyAndOneSaveMendsIt) {
  const std::vector<std::string> environment = {"HOME=" + (root_ / "home").string(),
                                                "XDG_CONFIG_HOME=" + (root_ / "config").string()};
  const auto path = run_home_page_probe({"path"}, environment);
  ASSERT_TRUE(path.has_value());
  ASSERT_EQ(fs::path(path->output), file_);
  GetParam().make(file_, outside_);
  const auto outside_before = snapshot(outside_);

  const auto first = run_home_page_probe({"read"}, environment);
  ASSERT_TRUE(first.has_value()) << "reading did not return";
  EXPECT_EQ(first->output, "");

  const auto saved = run_home_page_probe({"save", kShort}, environment);
  ASSERT_TRUE(saved.has_value()) << "saving did not return";
  ASSERT_EQ(saved->status, static_cast<int>(SaveOutcome::Saved));
  const auto again = run_home_page_probe({"read"}, environment);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->output, kShort);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file_)));
  EXPECT_EQ(snapshot(outside_), outside_before);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, HomePageThroughTheEnvironmentTest,
    ::testing::Values(EnvironmentCase{"FifoWithoutWriter",
                                      [](const fs::path& file, const fs::path&) {
                                        ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
                                      }},
                      EnvironmentCase{"LinkToDevZero",
                                      [](const fs::path& file, const fs::path&) {
                                        fs::create_symlink("/dev/zero", file);
                                      }},
                      EnvironmentCase{"InvalidCodePage932",
                                      [](const fs::path& file, const fs::path&) {
                                        write_bytes(file, "http://\x81\x20\x80.example/\r\n");
                                      }},
                      EnvironmentCase{"LinkToAFileOutside",
                                      [](const fs::path& file, const fs::path& outside) {
                                        write_bytes(outside / "other.txt", "\x80\xff\r\n");
                                        fs::create_symlink(outside / "other.txt", file);
                                      }}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace brivane::core
