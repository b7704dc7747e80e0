#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace brivane::testing {

// Runs home_page_probe (home_page_probe.cpp) with `args` and `environment` and nothing else;
// nothing when it does not finish within ten seconds, as a read stuck on a FIFO would not.
inline std::optional<Finished> run_home_page_probe(const std::vector<std::string>& args,
                                                   const std::vector<std::string>& environment) {
  std::vector<std::string> argv = {BRIVANE_HOME_PAGE_PROBE};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_program(argv, environment, std::chrono::seconds(10));
}

}  // namespace brivane::testing
