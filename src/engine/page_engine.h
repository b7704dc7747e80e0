#pragma once

#include <gtkmm/widget.h>
#include <sigc++/signal.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

  // Find, zoom and print, as the browser keys ask for them.
  // Opens the find bar over the page.
  virtual void find_in_page() = 0;
  // Goes to the next (or previous) match of the find bar's words.
  virtual void find_next(bool forward) = 0;
  // Zooms the page `steps` steps in (> 0) or out (< 0); 0 goes back to 100 %.
  virtual void zoom(int steps) = 0;
  // Prints the page through the print dialog.
  virtual void print() = 0;

  // Shows `html`, one of the program's own pages (notice_pages.h), in place of the page, as the
  // page at `address`: location_url() then gives `address`, and an empty address leaves the
  // view counting as blank. Nothing is fetched from `address`.
  virtual void show_notice_page(const std::string& html, const std::string& address) = 0;

  // The user is about to load `address` here: a view that has shown nothing starts its page
  // process now, so the page does not wait for it; the host's name is looked up and a
  // connection to its server opened ahead, so the request does not wait for them either.
  // Nothing on screen changes, the view's history stays as it was, and nothing but the
  // connection leaves: no request, no words.
  virtual void prepare_for(const std::string& address) = 0;

  // Whether the view's page process has answered since prepare_for(): a load asked for now
  // leaves at once, with no process to wait for.
  virtual bool page_process_answered() const = 0;

  // The searches the page's menu offers over selected text, in this order, one item each under
  // its name. The window owns the searches; the engine only shows them and reports the choice.
  virtual void set_selection_searches(std::vector<std::string> names) = 0;

  // The address of the page shown; empty while the view is blank.
  virtual std::string location_url() const = 0;
  // The address the user asked to load, from the moment they asked until that load commits or
  // ends without a page (failed, stopped, replaced); empty otherwise.
  virtual std::string requested_url() const = 0;
  // Where the view stands, as signal_location_changed() tells it: the address the user asked
  // for while its load is on its way, so that a second Enter or Go on a slow line asks for it
  // again, and otherwise the page shown.
  std::string address_shown() const {
    std::string requested = requested_url();
    return requested.empty() ? location_url() : requested;
  }

  // Raised with address_shown() at every step of a load and whenever that address changes:
  // the user asks for a page, it commits, fails or is stopped, the page moves within itself.
  sigc::signal<void(const std::string&)>& signal_location_changed() { return location_changed_; }
  // Raised when the pointer comes over a link, with the link's address, and when it leaves the
  // link, with none.
  sigc::signal<void(const std::optional<std::string>&)>& signal_link_hovered() {
    return link_hovered_;
  }
  // Raised when a load has left for the network: the engine's checks of it are done and its
  // request is on its way (or it comes from the cache).
  sigc::signal<void()>& signal_load_started() { return load_started_; }
  // Raised while a page loads, each time more of it has arrived: how much, as the engine
  // estimates it, from 0 to 1.
  sigc::signal<void(double)>& signal_load_progress() { return load_progress_; }
  // Raised when the view stops loading: the page arrived, failed or was stopped. The view may
  // go on from a load to the next one without stopping.
  sigc::signal<void()>& signal_load_finished() { return load_finished_; }

  // Raised when Tab or Shift+Tab walked off the end of the page's own links and fields, so the
  // window's next control in that direction takes the focus. Carries whether it was forwards.
  sigc::signal<void(bool)>& signal_focus_leaves_page() { return focus_leaves_page_; }

  // Raised when the user chose one of the searches of set_selection_searches() from the page's
  // menu. Carries its place in that list and the words selected on the page, white space run
  // together (see core::words_from_selection), never empty.
  sigc::signal<void(std::size_t, const std::string&)>& signal_search_selection() {
    return search_selection_;
  }

  // The widget that draws the page. It is made managed: the widget tree it is put in owns it.
  // The engine keeps alive what it uses, so the engine and that tree may go in either order.
  virtual Gtk::Widget& widget() = 0;

 protected:
  sigc::signal<void(const std::string&)> location_changed_;
  sigc::signal<void(const std::optional<std::string>&)> link_hovered_;
  sigc::signal<void()> load_started_;
  sigc::signal<void(double)> load_progress_;
  sigc::signal<void()> load_finished_;
  sigc::signal<void(bool)> focus_leaves_page_;
  sigc::signal<void(std::size_t, const std::string&)> search_selection_;
};

// Makes the windows' page engines.
class EngineFactory {
 public:
  virtual ~EngineFactory() = default;

  virtual std::unique_ptr<Engine> make() = 0;
};

}  // namespace brivane::engine
