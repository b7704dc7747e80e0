#pragma once

#include <gio/gio.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace brivane::testing {

// Takes the place of the system's name resolver for the program's own lookups while it lives,
// so that a test decides where names lead without asking any DNS server or reading the
// machine's hosts file. A name in `answers` resolves to its addresses; a name in `silent`
// never answers until its lookup is cancelled; any other name is not found.
class StandInResolver {
 public:
  StandInResolver();
  ~StandInResolver();

  StandInResolver(const StandInResolver&) = delete;
  StandInResolver& operator=(const StandInResolver&) = delete;

  std::map<std::string, std::vector<std::string>> answers;
  std::set<std::string> silent;

  std::vector<std::string> asked;      // every name looked up, in order
  std::vector<std::string> cancelled;  // the silent names whose lookups were cancelled

 private:
  GResolver* previous_;
  GResolver* resolver_;
};

}  // namespace brivane::testing
