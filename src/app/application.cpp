#include "application.h"

#include <EGL/egl.h>
#include <gdk/gdk.h>
#include <glib.h>
#include <gtkmm/application.h>
#include <gtkmm/init.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "form_style.h"
#include "freed_memory.h"
#include "graphics_device.h"
#include "input_method.h"
#include "no_display.h"
#include "windows.h"

namespace brivane::app {
namespace {

// GTK draws windows with OpenGL when it can. Without a GPU that OpenGL runs in software:
// measured here, it took twice as long to the first window and about 80 MB more than cairo,
// which draws these fixed forms just as well. A renderer the user chose with GSK_RENDERER
// always wins.
void choose_renderer() {
  if (core::machine_has_usable_gpu() || g_getenv("GSK_RENDERER") != nullptr) {
    return;
  }
  g_setenv("GSK_RENDERER", "cairo", TRUE);
}

// Without a GPU, drawing with cairo, nothing in this process draws with OpenGL: the toolkit draws
// with cairo and the pages are drawn in their own processes. Still, two libraries open OpenGL's
// software driver here at start, and the driver brings LLVM with it:
// - GTK tries OpenGL as it opens the display, EGL first and GLX after it: about 50 ms of this
//   process's CPU, and about 20 ms of each page process's, which open the display too and
//   inherit the flag that stops it. The toolkit's debugging flags the user set win.
// - WebKit opens the driver through EGL for the first page view: about 20 ms of this process's
//   CPU and 13 MiB of its memory. EGL reads its list of drivers once per process, at its first
//   call; it is made to read an empty one now, before any library asks, and the variable that
//   empties it is put back at once, so the page processes, which draw WebGL with the driver,
//   find theirs.
// Kept from both, the home page loads about 55 ms sooner and this process holds 13 MiB less
// (measured with the benchmark).
// The same holds whether the program chose cairo or the user did.
void keep_software_opengl_out() {
  if (core::machine_has_usable_gpu() || g_strcmp0(g_getenv("GSK_RENDERER"), "cairo") != 0) {
    return;
  }
  g_setenv("GDK_DEBUG", "gl-disable", FALSE);
  constexpr char kDriverFiles[] = "__EGL_VENDOR_LIBRARY_FILENAMES";
  const char* users = g_getenv(kDriverFiles);
  const std::optional<std::string> kept = users ? std::optional<std::string>(users) : std::nullopt;
  g_setenv(kDriverFiles, "/dev/null", TRUE);
  eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (kept) {
    g_setenv(kDriverFiles, kept->c_str(), TRUE);
  } else {
    g_unsetenv(kDriverFiles);
  }
}

std::optional<std::string_view> environment(const char* name) {
  const char* value = g_getenv(name);
  return value ? std::optional<std::string_view>(value) : std::nullopt;
}

// The exit status for a command line answered without a window; none when the program is to
// browse.
std::optional<int> answer_without_window(const core::CommandLine& line) {
  switch (line.request) {
    case core::CommandLine::Request::Help:
      std::cout << core::help_text();
      return 0;
    case core::CommandLine::Request::Version:
      std::cout << core::version_text();
      return 0;
    case core::CommandLine::Request::Refused:
      std::cerr << core::refused_option_message(line.refused_option);
      return core::kRefusedOptionStatus;
    case core::CommandLine::Request::Browse:
      break;
  }
  return std::nullopt;
}

}  // namespace

int run_browser(int argc, char** argv,
                const std::function<std::unique_ptr<engine::EngineFactory>()>& make_engines) {
  const auto line =
      core::read_command_line(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
  if (const auto status = answer_without_window(line)) {
    return *status;
  }

  // Only X11 lets the program put its windows where they belong; a pure Wayland session falls
  // back to Wayland, where the system places them.
  g_set_prgname("brivane-web");
  g_set_application_name("Brivane-Web");
  g_unsetenv("GDK_BACKEND");
  choose_renderer();
  keep_software_opengl_out();
  gdk_set_allowed_backends("x11,*");
  if (!gtk_init_check()) {
    std::cerr << core::no_display_message(environment("DISPLAY"), environment("WAYLAND_DISPLAY"));
    return 1;
  }
  if (line.addresses.size() > 1) {
    std::cerr << core::ignored_addresses_message(line.addresses.size() - 1);
  }

  // A second launch is a second, independent browser.
  auto application =
      Gtk::Application::create("org.brivane.Web", Gio::Application::Flags::NON_UNIQUE);
  // The style adds the program's icons to the icon theme and loads the theme on a worker thread,
  // while the input method is probed here, before any other process starts. The toolkit would
  // add the same icons again on the application's start, and the theme would load again.
  application->unset_resource_base_path();
  ui::install_form_style();
  ui::keep_candidates_at_caret();
  FreedMemory freed_memory;
  std::unique_ptr<Windows> windows;
  application->signal_activate().connect([&] {
    // The windows are not added to the application: the program's own rule decides when it
    // ends, and hidden windows must not keep it running.
    application->hold();
    windows = std::make_unique<Windows>(make_engines(), [&] { application->release(); });
    windows->signal_work_done().connect(sigc::mem_fun(freed_memory, &FreedMemory::after_work));
    if (!line.addresses.empty()) {
      windows->open_next_main_window_at(line.addresses.front());
    }
    windows->show(core::WindowKind::Main);
  });
  // The command line has been read; the application is given none, which would take the
  // addresses for file names.
  const int status = application->run(0, nullptr);
  windows.reset();
  return status;
}

}  // namespace brivane::app
