// The bare engine the benchmarks compare Brivane-Web with: plain windows of Brivane-Web's main
// client size, each holding nothing but one WebKitWebView.
//
//   brivane-reference [--views N] [--related] [--later URL]... URL...
//
// At start, N windows open (default: one per URL given); window i loads the i-th URL, and the
// last URL also serves the windows beyond the list. Each SIGUSR2 opens one more window loading
// the next --later URL, the way a browser opens a results window on a click. With --related
// every view after the first shares the first view's web process (the `related-view`
// property); without it each view is independent and WebKit gives it a web process of its own.
#include <glib-unix.h>
#include <gtkmm/application.h>
#include <gtkmm/window.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kClientWidth = 1016;
constexpr int kClientHeight = 713;

struct Options {
  int views = 0;
  bool related = false;
  std::vector<std::string> urls;
  std::deque<std::string> later;
};

[[noreturn]] void usage(std::string_view problem) {
  std::cerr << "brivane-reference: " << problem
            << "\nusage: brivane-reference [--views N] [--related] [--later URL]... URL...\n";
  std::exit(2);
}

Options parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        usage(std::string(argument) + " needs a value");
      }
      return argv[++i];
    };
    if (argument == "--views") {
      const std::string count = value();
      char* end = nullptr;
      const long parsed = std::strtol(count.c_str(), &end, 10);
      if (end == count.c_str() || *end != '\0' || parsed < 1 || parsed > 64) {
        usage("--views takes a number from 1 to 64");
      }
      options.views = static_cast<int>(parsed);
    } else if (argument == "--related") {
      options.related = true;
    } else if (argument == "--later") {
      options.later.push_back(value());
    } else if (argument.starts_with("--")) {
      usage("unknown option " + std::string(argument));
    } else {
      options.urls.emplace_back(argument);
    }
  }
  if (options.urls.empty()) {
    usage("no URL to load");
  }
  if (options.views == 0) {
    options.views = static_cast<int>(options.urls.size());
  }
  return options;
}

class Browser {
 public:
  Browser(Gtk::Application& application, bool related)
      : application_(application), related_(related) {}

  void open(const std::string& url) {
    auto* view = WEBKIT_WEB_VIEW(
        related_ && first_view_ != nullptr
            ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", first_view_, nullptr)
            : g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session",
                           webkit_network_session_get_default(), nullptr));
    if (first_view_ == nullptr) {
      first_view_ = view;
    }
    auto window = std::make_unique<Gtk::Window>();
    window->set_title("Brivane reference");
    window->set_default_size(kClientWidth, kClientHeight);
    // The window takes the view's floating reference and owns it from here on.
    gtk_window_set_child(window->gobj(), GTK_WIDGET(view));
    webkit_web_view_load_uri(view, url.c_str());
    application_.add_window(*window);
    window->present();
    windows_.push_back(std::move(window));
  }

 private:
  Gtk::Application& application_;
  bool related_;
  WebKitWebView* first_view_ = nullptr;
  std::vector<std::unique_ptr<Gtk::Window>> windows_;
};

}  // namespace

int main(int argc, char** argv) {
  Options options = parse(argc, argv);
  auto application =
      Gtk::Application::create("org.brivane.Reference", Gio::Application::Flags::NON_UNIQUE);
  Browser browser(*application, options.related);

  application->signal_activate().connect([&] {
    for (int i = 0; i < options.views; ++i) {
      browser.open(options.urls[std::min<std::size_t>(i, options.urls.size() - 1)]);
    }
  });
  // The signal source is attached to the main loop that run() drives.
  std::pair<Options*, Browser*> state{&options, &browser};
  g_unix_signal_add(
      SIGUSR2,
      [](gpointer data) -> gboolean {
        auto& [options, browser] = *static_cast<std::pair<Options*, Browser*>*>(data);
        if (options->later.empty()) {
          std::cerr << "brivane-reference: SIGUSR2 but no --later URL left\n";
        } else {
          browser->open(options->later.front());
          options->later.pop_front();
        }
        return G_SOURCE_CONTINUE;
      },
      &state);
  return application->run(1, argv);
}
