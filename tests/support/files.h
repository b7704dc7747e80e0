#pragma once

#include <glib.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "support/scratch.h"

// Small helpers for tests that look at real files in temporary folders.
namespace brivane::testing {

// A new, empty folder inside the test's scratch folder, removed with all it holds (read-only
// folders too) when the object goes.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (scratch() / "folder.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      ADD_FAILURE() << "cannot make a folder in " << scratch();
    }
    path_ = pattern;
  }
  ~TempFolder() { remove_tree(path_); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Removes `path` and all it holds, which must lie in the test's scratch folder: for the places
// GLib names after HOME and the XDG folders, which the test cannot choose.
inline void remove_in_scratch(const std::filesystem::path& path) {
  ASSERT_TRUE(in_scratch(path)) << path << " is outside the test's own folder";
  remove_tree(path);
}

inline std::string file_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.flush()) << file;
}

// The names in `folder` (none when it is missing), to show that nothing was left behind.
inline std::set<std::string> entries(const std::filesystem::path& folder) {
  std::set<std::string> names;
  std::error_code missing;
  for (const auto& entry : std::filesystem::directory_iterator(folder, missing)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// `text` (UTF-8) in `charset`, as a page or file written in it holds it.
inline std::string encoded(const std::string& text, const char* charset) {
  gsize written = 0;
  gchar* bytes = g_convert(text.data(), static_cast<gssize>(text.size()), charset, "UTF-8", nullptr,
                           &written, nullptr);
  if (bytes == nullptr) {
    ADD_FAILURE() << "cannot write the text in " << charset;
    return {};
  }
  std::string result(bytes, written);
  g_free(bytes);
  return result;
}

// Bytes this process has passed through read() so far.
inline std::uint64_t bytes_read_so_far() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") {
      return value;
    }
  }
  ADD_FAILURE() << "no rchar in /proc/self/io";
  return 0;
}

}  // namespace brivane::testing
