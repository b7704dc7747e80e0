#include "command_line.h"

#include <glib.h>
#include <glibmm/convert.h>
#include <glibmm/optioncontext.h>
#include <glibmm/optionentry.h>
#include <glibmm/optiongroup.h>

#include <memory>

namespace brivane::core {
namespace {

// Command-line arguments come in the locale's character set; on current systems that is
// UTF-8 already. What cannot be converted keeps its valid parts.
std::string to_utf8(const std::string& argument) {
  if (g_utf8_validate(argument.data(), static_cast<gssize>(argument.size()), nullptr)) {
    return argument;
  }
  try {
    return Glib::locale_to_utf8(argument);
  } catch (const Glib::ConvertError&) {
    const std::unique_ptr<char, decltype(&g_free)> valid(
        g_utf8_make_valid(argument.data(), static_cast<gssize>(argument.size())), &g_free);
    return valid.get();
  }
}

Glib::OptionEntry entry(const char* long_name, char short_name = '\0') {
  Glib::OptionEntry entry;
  entry.set_long_name(long_name);
  entry.set_short_name(short_name);
  return entry;
}

}  // namespace

CommandLine read_command_line(const std::vector<std::string>& arguments) {
  // The program's own help replaces GLib's, which would be in the locale's language alone.
  // Options GLib does not know are left in the argument list, where they are found below.
  Glib::OptionContext context;
  context.set_help_enabled(false);
  context.set_ignore_unknown_options(true);
  Glib::OptionGroup options("brivane-web", "", "");
  bool help = false;
  bool version = false;
  // Raw bytes: a string entry would refuse text that is not in the locale's character set.
  std::vector<std::string> addresses;
  options.add_entry(entry("help", 'h'), help);
  options.add_entry(entry("version"), version);
  options.add_entry_filename(entry(G_OPTION_REMAINING), addresses);
  context.set_main_group(options);

  std::vector<std::string> copies{"brivane-web"};
  copies.insert(copies.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& copy : copies) {
    argv.push_back(copy.data());
  }
  argv.push_back(nullptr);
  int argc = static_cast<int>(copies.size());
  char** left = argv.data();

  // None of the entries takes a value, so GLib has nothing to refuse: parsing cannot fail.
  context.parse(argc, left);
  CommandLine line;
  if (argc > 1) {
    line.request = CommandLine::Request::Refused;
    line.refused_option = to_utf8(left[1]);
  } else if (help) {
    line.request = CommandLine::Request::Help;
  } else if (version) {
    line.request = CommandLine::Request::Version;
  }
  for (const auto& address : addresses) {
    // Launchers may give a local file as its path in place of a file: URL; no typed address
    // starts with a slash.
    const bool local_path = !address.empty() && address.front() == '/';
    line.addresses.push_back(local_path ? Glib::filename_to_uri(address).raw() : to_utf8(address));
  }
  return line;
}

std::string help_text() {
  return "使い方: brivane-web [オプション] [アドレス]\n"
         "アドレスを指定すると、ホームページの代わりにそのページをメインウィンドウに開きます。\n"
         "  -h, --help  この説明を表示して終了します\n"
         "  --version   バージョンを表示して終了します\n"
         "\n"
         "Usage: brivane-web [OPTION] [ADDRESS]\n"
         "Opens ADDRESS in the main window instead of the home page.\n"
         "  -h, --help  show this help and exit\n"
         "  --version   show the version and exit\n";
}

std::string version_text() {
  return "Brivane-Web " BRIVANE_VERSION "\n";
}

std::string refused_option_message(std::string_view option) {
  const std::string quoted(option);
  return "Brivane-Web: 「" + quoted +
         "」というオプションはありません。使い方は brivane-web --help で表示されます。\n"
         "Brivane-Web: unknown option '" +
         quoted + "'. Run brivane-web --help for usage.\n";
}

std::string ignored_addresses_message(std::size_t ignored) {
  const std::string count = std::to_string(ignored);
  return "Brivane-Web: 開くアドレスは最初の一つだけです。残りの " + count +
         " 個は開きません。\n"
         "Brivane-Web: only the first address is opened; the other " +
         count + (ignored == 1 ? " is" : " are") + " ignored.\n";
}

}  // namespace brivane::core
