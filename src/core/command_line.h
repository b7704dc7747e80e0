#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brivane::core {

// What the program was asked for on its command line.
struct CommandLine {
  enum class Request {
    Browse,   // open the windows; the first address, if any, instead of the home page
    Help,     // print help_text() and end
    Version,  // print version_text() and end
    Refused,  // an option the program does not know: print refused_option_message() and end
  };
  Request request = Request::Browse;
  // The addresses in the order given, in UTF-8, as typed (the typed-address rule applies),
  // except that an absolute file path becomes its file: URL.
  std::vector<std::string> addresses;
  // The first option the program does not know, as given (for Refused).
  std::string refused_option;
};

// Exit status after an option the program does not know, as other command-line programs use.
inline constexpr int kRefusedOptionStatus = 2;

// Reads the arguments that follow the program's name with GLib's option parser: "--help" (or
// "-h") and "--version"; every other argument is an address, also after "--". An option the
// program does not know wins over everything else; help wins over the version. Arguments that
// are not UTF-8 are taken in the locale's character set.
CommandLine read_command_line(const std::vector<std::string>& arguments);

// What the program prints for --help and --version on standard output, and on standard error
// for an option it does not know and for addresses beyond the first; Japanese, then English.
std::string help_text();
std::string version_text();
std::string refused_option_message(std::string_view option);
std::string ignored_addresses_message(std::size_t ignored);

}  // namespace brivane::core
