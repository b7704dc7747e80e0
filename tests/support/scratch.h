#pragma once

#include <filesystem>

// Every test program's own temporary folder, which holds its HOME, XDG folders and TMPDIR.
namespace brivane::testing {

// Makes a new temporary folder and points HOME, every XDG folder and TMPDIR into it, clears the
// proxies and the desktop session's bus and Wayland display, chooses GTK's own input method,
// and names the folder in BRIVANE_TEST_SCRATCH. Runs first in main: GLib keeps the folders it
// reads first, so nothing may read them before. The folder is removed when the program ends,
// also when it is killed.
void isolate_process();

// The folder isolate_process() made.
std::filesystem::path scratch();

// Whether `path` lies inside scratch(), so that a test may remove or change it freely.
bool in_scratch(const std::filesystem::path& path);

// Removes `folder` with everything in it, read-only folders too.
void remove_tree(const std::filesystem::path& folder);

}  // namespace brivane::testing
