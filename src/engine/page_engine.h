#pragma once

#include <gtkmm/widget.h>
#include <sigc++/signal.h>

#include <functional>
#include <memory>
#include <string>

namespace brivane::engine {

// The page engine behind a browser window's page view: exactly the operations the windows use.
// Every call returns at once; nothing waits for a page to load.
class Engine {
 public:
  virtual ~Engine() = default;

  // Starts loading `address`, a finished address (see core::address_to_load).
  virtual void navigate(const std::string& address) = 0;
  virtual void go_back() = 0;
  virtual void go_forward() = 0;
  virtual void stop() = 0;
  virtual void refresh() = 0;

  // Shows `html`, one of the program's own pages (notice_pages.h), in place of the page, as the
  // page at `address`: location_url() then gives `address`, and an empty address leaves the
  // view counting as blank. Nothing is fetched from `address`. An engine that has no pages of
  // its own leaves the view as it is.
  virtual void show_notice_page([[maybe_unused]] const std::string& html,
                                [[maybe_unused]] const std::string& address) {}

  // The address of the page shown; empty while the view is blank.
  virtual std::string location_url() const = 0;

  // Raised whenever the page's status would change: every load event, every change of
  // the page address, and the pointer moving over or off a link. Carries the status text.
  sigc::signal<void(const std::string&)>& signal_status_text_change() {
    return status_text_change_;
  }

  // The widget that draws the page. It is made managed: the widget tree it is put in owns it.
  // The engine keeps alive what it uses, so the engine and that tree may go in either order.
  virtual Gtk::Widget& widget() = 0;

 protected:
  sigc::signal<void(const std::string&)> status_text_change_;
};

using EngineFactory = std::function<std::unique_ptr<Engine>()>;

}  // namespace brivane::engine
