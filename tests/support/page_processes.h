#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace brivane::testing {

// The page processes this test program started (WebKit's web processes among its descendants,
// through the sandbox's own processes).
inline std::set<int> page_processes() {
  namespace fs = std::filesystem;
  std::map<int, int> parent;
  std::set<int> pages;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // "pid (command) state ppid ...": the command may hold spaces and parentheses.
    const auto end = line.rfind(')');
    if (end == std::string::npos) {
      continue;
    }
    std::istringstream rest(line.substr(end + 1));
    char state = 0;
    int ppid = 0;
    rest >> state >> ppid;
    const int pid = std::stoi(name);
    parent[pid] = ppid;
    if (line.find("(WebKitWebProces") != std::string::npos) {
      pages.insert(pid);
    }
  }
  std::set<int> ours;
  for (int page : pages) {
    for (int up = parent[page]; up > 1; up = parent.count(up) ? parent[up] : 0) {
      if (up == ::getpid()) {
        ours.insert(page);
        break;
      }
    }
  }
  return ours;
}

// The page processes started since `before` was taken, and still running.
inline std::set<int> started_since(const std::set<int>& before) {
  std::set<int> now = page_processes();
  for (int pid : before) {
    now.erase(pid);
  }
  return now;
}

}  // namespace brivane::testing
