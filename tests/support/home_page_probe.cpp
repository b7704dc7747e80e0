#include <iostream>
#include <string>

#include "home_page_file.h"

// Calls the home page file functions the windows use, in a process of its own, so that a test
// can give them an environment of its choosing: GLib reads HOME and XDG_CONFIG_HOME once per
// process.
//   home_page_probe path        prints home_page_path()
//   home_page_probe read        prints read_home_page()
//   home_page_probe save TEXT   saves TEXT with save_home_page(); exits with the outcome
int main(int argc, char** argv) {
  using namespace brivane::core;
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "path" && argc == 2) {
    std::cout << home_page_path().string();
    return 0;
  }
  if (command == "read" && argc == 2) {
    std::cout << read_home_page();
    return 0;
  }
  if (command == "save" && argc == 3) {
    return static_cast<int>(save_home_page(argv[2]));
  }
  std::cerr << "usage: home_page_probe path | read | save TEXT\n";
  return 100;
}
