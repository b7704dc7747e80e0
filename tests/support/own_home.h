#pragma once

#include <glib.h>
#include <glib/gstdio.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace brivane::testing {

// Gives a test program a throw-away HOME and XDG folders before anything reads them, and no
// proxy, so that running it by hand never touches the user's files and sends nothing off the
// machine. Everything is removed when it goes. Make it first thing in main(): GLib keeps the
// folders it sees first.
class OwnHome {
 public:
  OwnHome() {
    gchar* root = g_dir_make_tmp("brivane-test-XXXXXX", nullptr);
    if (root == nullptr) {
      std::abort();
    }
    root_ = root;
    g_free(root);
    const std::pair<const char*, const char*> folders[] = {
        {"HOME", "home"},
        {"XDG_CONFIG_HOME", "config"},
        {"XDG_DATA_HOME", "data"},
        {"XDG_CACHE_HOME", "cache"},
        {"XDG_STATE_HOME", "state"},
        {"XDG_RUNTIME_DIR", "runtime"},
    };
    for (const auto& [variable, name] : folders) {
      const std::filesystem::path folder = root_ / name;
      g_mkdir(folder.c_str(), 0700);
      g_setenv(variable, folder.c_str(), TRUE);
    }
    for (const char* proxy : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy",
                              "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
      g_unsetenv(proxy);
    }
  }

  ~OwnHome() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  OwnHome(const OwnHome&) = delete;
  OwnHome& operator=(const OwnHome&) = delete;

 private:
  std::filesystem::path root_;
};

}  // namespace brivane::testing
