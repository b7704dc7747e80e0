#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace brivane::core {

// Why a save did not happen. The old file is left exactly as it was in every case.
enum class SaveOutcome {
  Saved,
  NotEncodable,       // the text holds a character code page 932 cannot represent
  FolderUnavailable,  // the folder is missing and cannot be created, or is not a folder
  PermissionDenied,   // no right to write in the folder or to replace the file
  NoSpace,            // the disk or quota is full
  WriteFailed,        // any other I/O failure
};

// `$XDG_CONFIG_HOME/brivane-web/Home.txt`, or `~/.config/brivane-web/Home.txt` when
// XDG_CONFIG_HOME is unset or empty, as GLib found them when the program first asked.
std::filesystem::path home_page_path();

// The first line of the home page file as UTF-8. Never fails: a missing, empty, unreadable,
// oversized or undecodable file reads as empty text.
std::string read_home_page();
std::string read_home_page_file(const std::filesystem::path& file);

// Replaces the home page file with `text` as its one line (code page 932, CR LF). Writes a
// temporary file beside it and renames it over the old one, so a failure never leaves a cut
// or empty file. Creates the folder when missing.
SaveOutcome save_home_page(const std::string& text);
SaveOutcome save_home_page_file(const std::filesystem::path& file, const std::string& text);

// What the settings dialog tells the user when a save did not happen; empty for a save.
std::string_view save_failure_message(SaveOutcome outcome);

// A preset site of the settings dialog: the option that picks it and the address it puts in
// the dialog's box. None carries a scheme.
struct HomePreset {
  std::string_view option;
  std::string_view address;
};
std::span<const HomePreset> home_presets();

}  // namespace brivane::core
