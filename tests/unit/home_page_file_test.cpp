/*
 * Pins down how read_home_page_file and save_home_page_file treat Home.txt. Reading takes the
 * first line, decodes it from code page 932 to UTF-8, and gives empty text for a missing file, an
 * undecodable line or one over 2 MiB. Saving encodes the text back with a CRLF, reports a
 * SaveOutcome, and leaves the old file and the folder untouched when it fails. Each fixture works
 * in a fresh temporary folder. Tests that need another user, a resource limit or a fresh
 * environment run in a child process through run_in_child or run_home_page_probe, whose exit
 * status or output carries the result.
 */
#include "home_page_file.h"

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/files.h"
#include "support/home_page_probe.h"
#include "support/ordinary_user.h"

namespace brivane::core {
namespace {

namespace fs = std::filesystem;
using testing::entries;
using testing::file_bytes;
using testing::run_home_page_probe;
using testing::run_in_child;
using testing::write_bytes;

// Gives the 2 MiB first-line limit in bytes: 2 * kMiB is 2097152.
constexpr std::size_t kMiB = 1024 * 1024;
// The uid and gid of `nobody` on Debian.
constexpr uid_t kNobody = 65534;

// The same texts as UTF-8 and as code page 932 bytes.
const std::string kHomeUtf8 = "ホーム";
const std::string kHomeCp932 = "\x83\x7a\x81\x5b\x83\x80";
// A circled digit: code page 932 holds it, plain Shift_JIS does not.
const std::string kCircledOneUtf8 = "①";
const std::string kCircledOneCp932 = "\x87\x40";

// A fresh folder per test, outside any home or config folder.
class HomePageFileTest : public ::testing::Test {
 protected:
  // Each test gets its own TempFolder, so root_ starts empty and entries(root_) shows exactly what
  // the code under test made.
  testing::TempFolder folder_;
  const fs::path root_ = folder_.path();
  const fs::path file_ = root_ / "Home.txt";
};

// name becomes the gtest case name through the lambda in the instantiation, so it must stay a
// valid identifier.
struct ReadCase {
  const char* name;
  std::string bytes;
  std::string text;
};

class ReadBytesTest : public HomePageFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadBytesTest, GivesTheFirstLineDecoded) {
  write_bytes(file_, GetParam().bytes);
  EXPECT_EQ(read_home_page_file(file_), GetParam().text);
}

// Only CR ends the line: a lone LF stays in the text, so a\nb\nc\n comes back whole, while a CR
// alone or before LF cuts it, so abc\rdef gives abc. Nothing is trimmed or split. Any byte
// sequence in the first line that fails to decode, even one cut short by the file's end or by the
// CR, empties the whole result. Bad bytes after the line do not matter.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReadBytesTest,
    ::testing::Values(
        ReadCase{"ZeroBytes", "", ""}, ReadCase{"CrLfOnly", "\r\n", ""},
        ReadCase{"CrLfThenText", "\r\nabc\r\n", ""},
        ReadCase{"NoLineEnd", "http://example.jp/", "http://example.jp/"},
        ReadCase{"TwoLines", "http://a.example/\r\nhttp://b.example/\r\n", "http://a.example/"},
        ReadCase{"LfOnlyKeptToEnd", "a\nb\nc\n", "a\nb\nc\n"},
        ReadCase{"LfKeptUpToCr", "a\nb\rc\r\n", "a\nb"}, ReadCase{"CrAlone", "abc\rdef", "abc"},
        ReadCase{"LfCr", "abc\n\rdef", "abc\n"},
        ReadCase{"NothingTrimmedOrSplit", " \t\"http://a.example/?q=1,2\", 'x' \t\r\nnext",
                 " \t\"http://a.example/?q=1,2\", 'x' \t"},
        ReadCase{"Japanese", kHomeCp932 + "\r\n", kHomeUtf8},
        ReadCase{"CodePage932Only", "http://" + kCircledOneCp932 + ".example/\r\n",
                 "http://" + kCircledOneUtf8 + ".example/"},
        ReadCase{"HalfWidthKatakana", "\xb1\xb2\r\n", "ｱｲ"},
        ReadCase{"InvalidByte", "abc\x80\r\n", ""},
        ReadCase{"InvalidTrailByte", "abc\x81\x20\r\n", ""},
        ReadCase{"LoneLeadByteAtEnd", "abc\x83", ""},
        ReadCase{"LeadByteBeforeCr", "abc\x83\r\n", ""},
        ReadCase{"InvalidBytesAfterFirstLine", "abc\r\n\x80\xff", "abc"}),
    [](const auto& info) { return info.param.name; });

// A missing folder is no error either: both paths read as empty, and reading makes nothing on the
// way.
TEST_F(HomePageFileTest, MissingFileOrFolderReadsEmptyAndCreatesNothing) {
  EXPECT_EQ(read_home_page_file(file_), "");
  EXPECT_EQ(read_home_page_file(root_ / "missing" / "Home.txt"), "");
  EXPECT_TRUE(entries(root_).empty());
}

// line_bytes counts the first line alone; kept says whether it must come back whole.
struct LengthCase {
  const char* name;
  std::size_t line_bytes;
  std::string line_end;
  bool kept;
};

class LineLengthTest : public HomePageFileTest, public ::testing::WithParamInterface<LengthCase> {};

// A first line of up to 2 MiB is read; a longer one reads as empty.
TEST_P(LineLengthTest, LongLinesAreCappedAtTwoMebibytes) {
  const std::string line(GetParam().line_bytes, 'a');
  write_bytes(file_, line + GetParam().line_end);
  const std::string text = read_home_page_file(file_);
  if (GetParam().kept) {
    EXPECT_EQ(text, line);
  } else {
    EXPECT_EQ(text, "");
  }
}

// The limit is inclusive: exactly 2 * kMiB bytes is kept with or without a CRLF after it, and one
// byte more reads as empty whether the file ends there or not.
INSTANTIATE_TEST_SUITE_P(Limits, LineLengthTest,
                         ::testing::Values(LengthCase{"LimitWithCrLf", 2 * kMiB, "\r\n", true},
                                           LengthCase{"LimitAtEnd", 2 * kMiB, "", true},
                                           LengthCase{"OverLimitAtEnd", 2 * kMiB + 1, "", false},
                                           LengthCase{"OverLimitWithCrLf", 2 * kMiB + 1, "\r\n",
                                                      false}),
                         [](const auto& info) { return info.param.name; });

// text is the UTF-8 input, and bytes is the exact file content expected after the save.
struct SaveCase {
  const char* name;
  std::string text;
  std::string bytes;
};

class SaveBytesTest : public HomePageFileTest, public ::testing::WithParamInterface<SaveCase> {};

// The save must also leave no entry other than Home.txt, such as a temporary file.
TEST_P(SaveBytesTest, WritesOneCodePage932LineEndedByCrLf) {
  ASSERT_EQ(save_home_page_file(file_, GetParam().text), SaveOutcome::Saved);
  EXPECT_EQ(file_bytes(file_), GetParam().bytes);
  EXPECT_EQ(entries(root_), std::set<std::string>{"Home.txt"});
}

// Round trip: every text here decodes back unchanged, so none of them is altered by the encoding.
TEST_P(SaveBytesTest, ReadsBackTheSameText) {
  ASSERT_EQ(save_home_page_file(file_, GetParam().text), SaveOutcome::Saved);
  EXPECT_EQ(read_home_page_file(file_), GetParam().text);
}

// Empty text still writes a CRLF. Spaces, tabs, commas and quotes go through as they are, matching
// the read side, which trims and splits nothing.
INSTANTIATE_TEST_SUITE_P(
    Texts, SaveBytesTest,
    ::testing::Values(SaveCase{"Ascii", "abc", "abc\r\n"}, SaveCase{"Empty", "", "\r\n"},
                      SaveCase{"SchemeKept", "http://example.jp/", "http://example.jp/\r\n"},
                      SaveCase{"Japanese", "https://example.jp/" + kHomeUtf8 + kCircledOneUtf8,
                               "https://example.jp/" + kHomeCp932 + kCircledOneCp932 + "\r\n"},
                      SaveCase{"SpacesCommasQuotes", " \"a, b\" \t", " \"a, b\" \t\r\n"}),
    [](const auto& info) { return info.param.name; });

// After the save only the new line remains; nothing of the longer first line or of the second line
// may survive.
TEST_F(HomePageFileTest, ShortTextOverLongerFileLeavesOnlyTheNewLine) {
  write_bytes(file_, "http://a-much-longer-address.example/page\r\nsecond line\r\n");
  ASSERT_EQ(save_home_page_file(file_, "abc"), SaveOutcome::Saved);
  EXPECT_EQ(file_bytes(file_), "abc\r\n");
}

// Both missing levels, config and brivane-web, must be made before the file is written.
TEST_F(HomePageFileTest, CreatesMissingFolders) {
  const fs::path file = root_ / "config" / "brivane-web" / "Home.txt";
  ASSERT_EQ(save_home_page_file(file, "abc"), SaveOutcome::Saved);
  EXPECT_EQ(file_bytes(file), "abc\r\n");
}

// A regular file where a folder must be gives FolderUnavailable, whether it blocks the file's
// parent or a deeper ancestor, and the blocking file keeps its content.
TEST_F(HomePageFileTest, FolderBlockedByARegularFileIsUnavailable) {
  write_bytes(root_ / "config", "not a folder");
  EXPECT_EQ(save_home_page_file(root_ / "config" / "Home.txt", "abc"),
            SaveOutcome::FolderUnavailable);
  EXPECT_EQ(save_home_page_file(root_ / "config" / "brivane-web" / "Home.txt", "abc"),
            SaveOutcome::FolderUnavailable);
  EXPECT_EQ(file_bytes(root_ / "config"), "not a folder");
  EXPECT_EQ(entries(root_), std::set<std::string>{"config"});
}

// New files get the usual mode through the umask; an existing file keeps its own mode.
TEST_F(HomePageFileTest, NewFileFollowsUmaskAndOldModeIsKept) {
  // With umask 022 the new file is expected at 0644, which is 0666 with the umask taken off. The
  // umask is restored before any assertion, so a failure cannot leave it changed for later tests.
  const mode_t old_umask = ::umask(022);
  const SaveOutcome first = save_home_page_file(file_, "abc");
  ::umask(old_umask);
  ASSERT_EQ(first, SaveOutcome::Saved);
  EXPECT_EQ(fs::status(file_).permissions(), static_cast<fs::perms>(0644));

  // A mode the umask would not give shows that the second save keeps the existing file's mode
  // instead of applying the umask again.
  fs::permissions(file_, static_cast<fs::perms>(0600));
  ASSERT_EQ(save_home_page_file(file_, "def"), SaveOutcome::Saved);
  EXPECT_EQ(fs::status(file_).permissions(), static_cast<fs::perms>(0600));
  EXPECT_EQ(file_bytes(file_), "def\r\n");
}

class NotEncodableTest : public HomePageFileTest,
                         public ::testing::WithParamInterface<const char*> {};

// The text is checked before anything is written: the old file, second line included, stays byte
// for byte, and with a missing folder not even the folder is made.
TEST_P(NotEncodableTest, LeavesTheOldFileAndCreatesNothing) {
  const std::string old = "http://old.example/\r\nkept\r\n";
  write_bytes(file_, old);
  EXPECT_EQ(save_home_page_file(file_, GetParam()), SaveOutcome::NotEncodable);
  EXPECT_EQ(file_bytes(file_), old);
  EXPECT_EQ(entries(root_), std::set<std::string>{"Home.txt"});

  const fs::path missing = root_ / "missing";
  EXPECT_EQ(save_home_page_file(missing / "Home.txt", GetParam()), SaveOutcome::NotEncodable);
  EXPECT_FALSE(fs::exists(missing));
}

// The first three are either outside code page 932 or not UTF-8. The last three have a code page
// 932 form that would decode to a different character, so saving them is refused rather than
// letting the text change on read-back.
INSTANTIATE_TEST_SUITE_P(Texts, NotEncodableTest,
                         ::testing::Values("http://example.jp/\xF0\x9F\x98\x80",  // 😀
                                           "\xED\x95\x9C",                        // 한
                                           "abc\xff",  // not UTF-8 at all
                                           // Written as a look-alike that reads back as
                                           // another character:
                                           "\xC2\xA5"
                                           "100",                                  // ¥100
                                           "http://example.jp/\xE3\x80\x9Cuser/",  // 〜
                                           "a\xE2\x88\x92"
                                           "b"  // a−b
                                           ));

// Root writes through permission bits, so as root the save runs in a child that has become
// `nobody`; the folder is then read-only for the writer just as for an ordinary user.
TEST_F(HomePageFileTest, ReadOnlyFolderIsPermissionDenied) {
  const fs::path folder = root_ / "read-only";
  fs::create_directory(folder);
  const fs::path file = folder / "Home.txt";
  const std::string old = "http://old.example/\r\n";
  write_bytes(file, old);
  // Others must reach the temporary folder so the child, once it is nobody, can get to the
  // read-only folder and its file.
  testing::let_others_reach(root_);
  fs::permissions(file, static_cast<fs::perms>(0644));
  // 0555 lets the writer enter and list the folder but not create, rename or remove entries in it.
  fs::permissions(folder, static_cast<fs::perms>(0555));

  // Exit status the child uses to report that it could not give up root; the test then skips.
  constexpr int kCannotDropRoot = 100;
  const bool as_root = ::geteuid() == 0;
  const int status = run_in_child([&] {
    // Supplementary groups go first, then the group, then the user, because after setuid the
    // process may no longer change its groups. The last geteuid check catches a setuid that
    // reported success but left the process as root.
    if (as_root && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 ||
                    ::setuid(kNobody) != 0 || ::geteuid() == 0)) {
      return kCannotDropRoot;
    }
    // The outcome travels back as the child's exit status.
    return static_cast<int>(save_home_page_file(file, "abc"));
  });
  if (status == kCannotDropRoot) {
    GTEST_SKIP() << "running as root without the right to become nobody";
  }
  EXPECT_EQ(status, static_cast<int>(SaveOutcome::PermissionDenied));
  EXPECT_EQ(file_bytes(file), old);
  EXPECT_EQ(entries(folder), std::set<std::string>{"Home.txt"});
}

// A file size limit makes the write itself fail half way: the temporary file goes and the old
// file stays whole.
TEST_F(HomePageFileTest, FailedWriteRemovesTheTemporaryFile) {
  const std::string old = "http://old.example/\r\n";
  write_bytes(file_, old);
  const int status = run_in_child([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    // A 1-byte limit lets the file be created but stops the write of the new line, which is
    // longer.
    const rlimit one_byte{1, 1};
    if (::setrlimit(RLIMIT_FSIZE, &one_byte) != 0) {
      // Tells the parent that setrlimit failed; it then fails the WriteFailed check.
      return 100;
    }
    return static_cast<int>(save_home_page_file(file_, "http://new.example/"));
  });
  EXPECT_EQ(status, static_cast<int>(SaveOutcome::WriteFailed));
  EXPECT_EQ(file_bytes(file_), old);
  EXPECT_EQ(entries(root_), std::set<std::string>{"Home.txt"});
}

// A folder at the file's own place cannot be replaced: the save reports WriteFailed, keeps the
// folder and its content, and adds no entry beside it.
TEST_F(HomePageFileTest, DirectoryInTheWayFailsWithoutLeftovers) {
  fs::create_directory(file_);
  write_bytes(file_ / "inside", "keep");
  EXPECT_EQ(save_home_page_file(file_, "abc"), SaveOutcome::WriteFailed);
  EXPECT_EQ(file_bytes(file_ / "inside"), "keep");
  EXPECT_EQ(entries(root_), std::set<std::string>{"Home.txt"});
}

// The save replaces the link itself and never writes through it to a file elsewhere.
TEST_F(HomePageFileTest, SaveReplacesASymbolicLinkNotItsTarget) {
  const fs::path elsewhere = root_ / "elsewhere";
  fs::create_directory(elsewhere);
  const fs::path target = elsewhere / "target.txt";
  write_bytes(target, "target\r\n");
  const fs::path folder = root_ / "config";
  fs::create_directory(folder);
  const fs::path link = folder / "Home.txt";
  fs::create_symlink(target, link);

  // Reading does follow the link, so the target's line is read; only saving must not write through
  // it.
  EXPECT_EQ(read_home_page_file(link), "target");
  ASSERT_EQ(save_home_page_file(link, "abc"), SaveOutcome::Saved);
  // symlink_status looks at the entry itself, so a link still in place would fail here.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(link)));
  EXPECT_EQ(file_bytes(link), "abc\r\n");
  EXPECT_EQ(file_bytes(target), "target\r\n");
}

// An empty optional leaves XDG_CONFIG_HOME out of the environment entirely, unlike an empty value.
struct PathCase {
  const char* name;
  std::optional<std::string> xdg_config_home;
  fs::path expected;
};

class HomePagePathTest : public ::testing::TestWithParam<PathCase> {};

// GLib reads the environment once per process, so each case runs in a process of its own.
TEST_P(HomePagePathTest, FollowsTheEnvironment) {
  // HOME is always given so that the fallback path is known in advance.
  std::vector<std::string> environment = {"HOME=/home/someone"};
  if (GetParam().xdg_config_home) {
    environment.push_back("XDG_CONFIG_HOME=" + *GetParam().xdg_config_home);
  }
  const auto path = run_home_page_probe({"path"}, environment);
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(path->status, 0);
  EXPECT_EQ(fs::path(path->output), GetParam().expected);
}

// An empty XDG_CONFIG_HOME counts as unset: both fall back to HOME/.config.
INSTANTIATE_TEST_SUITE_P(Environment, HomePagePathTest,
                         ::testing::Values(PathCase{"ConfigSet", "/elsewhere/config",
                                                    "/elsewhere/config/brivane-web/Home.txt"},
                                           PathCase{"ConfigEmpty", "",
                                                    "/home/someone/.config/brivane-web/Home.txt"},
                                           PathCase{"ConfigUnset", std::nullopt,
                                                    "/home/someone/.config/brivane-web/Home.txt"}),
                         [](const auto& info) { return info.param.name; });

// The windows read and save through read_home_page and save_home_page, at the place the
// environment of their process names; two processes with two config folders keep two files.
TEST_F(HomePageFileTest, SaveAndReadUseTheCurrentEnvironment) {
  // Builds an environment whose config folder is root_/config. HOME points at a folder the cases
  // never expect the file in, because XDG_CONFIG_HOME is set.
  const auto in = [&](const char* config) {
    return std::vector<std::string>{"HOME=" + (root_ / "home").string(),
                                    "XDG_CONFIG_HOME=" + (root_ / config).string()};
  };
  const auto saved = run_home_page_probe({"save", kHomeUtf8}, in("first"));
  ASSERT_TRUE(saved.has_value());
  ASSERT_EQ(saved->status, static_cast<int>(SaveOutcome::Saved));
  EXPECT_EQ(file_bytes(root_ / "first" / "brivane-web" / "Home.txt"), kHomeCp932 + "\r\n");
  const auto read = run_home_page_probe({"read"}, in("first"));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->output, kHomeUtf8);

  // The second config folder starts with no file, so reading there gives empty text, and saving
  // there must leave the first file as it was.
  const auto elsewhere = run_home_page_probe({"read"}, in("second"));
  ASSERT_TRUE(elsewhere.has_value());
  EXPECT_EQ(elsewhere->output, "");
  const auto saved_elsewhere = run_home_page_probe({"save", "abc"}, in("second"));
  ASSERT_TRUE(saved_elsewhere.has_value());
  ASSERT_EQ(saved_elsewhere->status, static_cast<int>(SaveOutcome::Saved));
  EXPECT_EQ(file_bytes(root_ / "second" / "brivane-web" / "Home.txt"), "abc\r\n");
  EXPECT_EQ(file_bytes(root_ / "first" / "brivane-web" / "Home.txt"), kHomeCp932 + "\r\n");
}

}  // namespace
}  // namespace brivane::core
