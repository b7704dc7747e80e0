/*
 * Tests the home-page settings dialog, which each browser window opens with its "Command8" button
 * and which reads and writes the home page file. Each test starts with no such file, because SetUp
 * deletes its folder. The helpers find the dialog anew on every call, so they return nullptr once
 * it has closed. The tests cover loading the file, the preset options, saving in code page 932
 * with a trailing CRLF, closing without saving, reusing a dialog that is already open, and saves
 * that fail on encoding or folder permissions. Only the Home button acts on a saved address.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "home_page_file.h"
#include "settings_dialog.h"
#include "support/files.h"
#include "support/main_loop.h"
#include "support/ordinary_user.h"
#include "support/window_test.h"

namespace brivane {
namespace {

using core::WindowKind;
namespace fs = std::filesystem;
using testing::file_bytes;

class SettingsDialogTest : public testing::WindowTest {
 protected:
  // Deletes the file's folder so no test sees a file left by an earlier one, then shows Main so
  // its controls exist.
  void SetUp() override {
    testing::remove_in_scratch(core::home_page_path().parent_path());
    windows->show(WindowKind::Main);
  }
  // Restores the owner's permission bits after the base teardown, so a folder left read-only can
  // still be removed. The error_code overload keeps a missing folder from throwing.
  void TearDown() override {
    WindowTest::TearDown();
    fs::permissions(core::home_page_path().parent_path(), fs::perms::owner_all,
                    fs::perm_options::add, error_);
  }

  // dynamic_cast gives nullptr when no HomeSettings window is open, and also when the window found
  // is not a SettingsDialog.
  ui::SettingsDialog* dialog() {
    return dynamic_cast<ui::SettingsDialog*>(windows->find(WindowKind::HomeSettings));
  }
  // EXPECT_NE is used because gtest's ASSERT macros only compile in functions returning void.
  ui::SettingsDialog& open_from(WindowKind kind) {
    testing::click(controls(kind).button("Command8"));
    EXPECT_NE(dialog(), nullptr);
    return *dialog();
  }
  Gtk::Entry& address_box() { return dialog()->controls().entry("Text1"); }
  // Draining the main loop lets the work that the click queued, such as closing the dialog, finish
  // before the test checks anything.
  void save() {
    testing::click(dialog()->controls().button("Command1"));
    testing::drain_main_loop();
  }
  std::string message() { return dialog()->controls().label("SaveError").get_text(); }
  // Binary mode keeps the "\r\n" in the given bytes exactly as written.
  void write_file(const std::string& bytes) {
    fs::create_directories(core::home_page_path().parent_path());
    std::ofstream(core::home_page_path(), std::ios::binary) << bytes;
  }

  std::error_code error_;
};

TEST_F(SettingsDialogTest, EverySettingsButtonShowsTheOneDialogWhichLoadsTheFile) {
  write_file("www.example.test/\r\n");
  for (WindowKind kind : {WindowKind::Main, WindowKind::Results, WindowKind::Translation}) {
    windows->show(kind);
    auto& dialog = open_from(kind);
    EXPECT_TRUE(dialog.get_visible()) << core::window_kind_name(kind);
    EXPECT_EQ(address_box().get_text(), "www.example.test/");
    for (const char* option : {"Option1", "Option2", "Option3", "Option5"}) {
      EXPECT_FALSE(dialog.controls().option(option).get_active()) << option;
    }
    EXPECT_TRUE(windows->browser(kind).get_visible()) << "the browser window stays usable";
    dialog.close();
    testing::drain_main_loop();
    // The dialog is gone only after the loop is drained following close().
    EXPECT_EQ(this->dialog(), nullptr);
  }
}

TEST_F(SettingsDialogTest, WithoutAFileTheBoxIsEmpty) {
  open_from(WindowKind::Main);
  EXPECT_EQ(address_box().get_text(), "");
  EXPECT_EQ(message(), "");
}

// Choosing a preset overwrites the typed text, and saving writes the preset followed by CRLF.
TEST_F(SettingsDialogTest, PresetsReplaceTheWholeBoxAndSaveAsTheirFixedForms) {
  const struct {
    const char* option;
    const char* address;
  } presets[] = {
      {"Option1", "www.yahoo.co.jp/"},
      {"Option2", "kids.yahoo.co.jp/"},
      {"Option3", "www.google.co.jp"},
      {"Option5", "www.k5.dion.ne.jp/~calvetto/"},
  };
  for (const auto& [option, address] : presets) {
    open_from(WindowKind::Main);
    address_box().set_text("typed by the user");
    dialog()->controls().option(option).activate();
    EXPECT_EQ(address_box().get_text(), address) << option;
    save();
    EXPECT_EQ(dialog(), nullptr) << "a successful save closes the dialog";
    EXPECT_EQ(file_bytes(core::home_page_path()), std::string(address) + "\r\n");
  }
}

// An empty box writes only CRLF, and spaces and quotes are kept as typed. read_home_page returns
// exactly what was typed.
TEST_F(SettingsDialogTest, SaveWritesTheBoxTextUnchangedInCodePage932) {
  const struct {
    const char* typed;
    std::string bytes;
  } cases[] = {
      {"http://www.example.test/", "http://www.example.test/\r\n"},
      {"", "\r\n"},
      {" spaced, \"quoted\" ", " spaced, \"quoted\" \r\n"},
      {"ホーム.example/①", "\x83\x7a\x81\x5b\x83\x80.example/\x87\x40\r\n"},
  };
  for (const auto& [typed, bytes] : cases) {
    open_from(WindowKind::Translation);
    address_box().set_text(typed);
    save();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(file_bytes(core::home_page_path()), bytes) << typed;
    EXPECT_EQ(core::read_home_page(), typed);
  }
}

TEST_F(SettingsDialogTest, SavingChangesNoBrowserWindowUntilHomeIsClicked) {
  auto& main_engine = engine(WindowKind::Main);
  main_engine.calls.clear();
  open_from(WindowKind::Main);
  address_box().set_text("new.example.test");
  save();
  EXPECT_TRUE(main_engine.calls.empty());
  testing::click(controls(WindowKind::Main).button("Command6"));
  EXPECT_EQ(main_engine.calls, std::vector<std::string>{"navigate http://new.example.test"});
}

TEST_F(SettingsDialogTest, TheCloseBoxWritesNothingAndReopeningReadsTheFileAgain) {
  write_file("old.example.test\r\n");
  open_from(WindowKind::Main);
  address_box().set_text("discarded typing");
  dialog()->close();
  testing::drain_main_loop();
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(file_bytes(core::home_page_path()), "old.example.test\r\n");

  open_from(WindowKind::Main);
  EXPECT_EQ(address_box().get_text(), "old.example.test");
}

// A second open from another window returns the same dialog and does not reload the file that
// changed meanwhile.
TEST_F(SettingsDialogTest, ShowingTheOpenDialogAgainKeepsWhatWasTyped) {
  auto& first = open_from(WindowKind::Main);
  address_box().set_text("half typed");
  write_file("changed.meanwhile\r\n");
  auto& again = open_from(WindowKind::Translation);
  EXPECT_EQ(&first, &again);
  EXPECT_EQ(address_box().get_text(), "half typed");
}

TEST_F(SettingsDialogTest, AFailedSaveKeepsTheDialogTheTextAndTheOldFile) {
  write_file("old.example.test\r\n");
  open_from(WindowKind::Main);

  // The emoji has no code page 932 form, so this save fails.
  address_box().set_text("絵文字😀.example");
  save();
  ASSERT_NE(dialog(), nullptr) << "the dialog stays open";
  EXPECT_EQ(address_box().get_text(), "絵文字😀.example");
  EXPECT_NE(message().find("保存されていません"), std::string::npos) << message();
  EXPECT_EQ(file_bytes(core::home_page_path()), "old.example.test\r\n");

  const auto folder = core::home_page_path().parent_path();
  // The folder keeps read and execute bits for everyone but loses write, so the file can be read
  // but nothing can be created beside it.
  testing::let_others_reach(folder);
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
  address_box().set_text("readonly.example.test");
  {
    // The save runs as an ordinary user, for whom the missing write bits take effect.
    testing::AsOrdinaryUser ordinary;
    save();
  }
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(address_box().get_text(), "readonly.example.test");
  EXPECT_EQ(message(),
            std::string(core::save_failure_message(core::SaveOutcome::PermissionDenied)));
  EXPECT_EQ(file_bytes(core::home_page_path()), "old.example.test\r\n");
  // A count of 1 means only the home page file remains.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
      << "no temporary file is left behind";

  // With the owner's write bit back, the same text saves and the dialog closes.
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
  save();
  EXPECT_EQ(dialog(), nullptr) << "once the folder is writable again the save goes through";
  EXPECT_EQ(file_bytes(core::home_page_path()), "readonly.example.test\r\n");
}

}  // namespace
}  // namespace brivane
