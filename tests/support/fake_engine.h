#pragma once

#include <gtkmm/drawingarea.h>
#include <gtkmm/window.h>

#include <string>
#include <vector>

#include "page_engine.h"

namespace brivane::testing {

// A page engine that only records what the window asked of it, for window-logic tests.
class FakeEngine : public engine::Engine {
 public:
  void navigate(const std::string& address) override {
    calls.push_back("navigate " + address);
    const auto* window = dynamic_cast<const Gtk::Window*>(view_.get_root());
    shown_at_navigate.push_back(window && window->get_visible());
    in_window_at_navigate.push_back(window != nullptr);
    if (loads_start) {
      load_started_.emit();
    }
  }
  void go_back() override { calls.push_back("back"); }
  void go_forward() override { calls.push_back("forward"); }
  void stop() override { calls.push_back("stop"); }
  void refresh() override { calls.push_back("refresh"); }
  void find_in_page() override { calls.push_back("find"); }
  void find_next(bool forward) override {
    calls.push_back(forward ? "find next" : "find previous");
  }
  void zoom(int steps) override { calls.push_back("zoom " + std::to_string(steps)); }
  void print() override { calls.push_back("print"); }
  void show_notice_page(const std::string& html, const std::string& address) override {
    calls.push_back("notice " + address);
    notice_html = html;
    if (loads_start) {
      load_started_.emit();
    }
  }
  void prepare_for(const std::string& address) override { calls.push_back("prepare " + address); }
  bool page_process_answered() const override { return process_answered; }
  void set_selection_searches(std::vector<std::string> names) override {
    selection_searches = std::move(names);
  }
  std::string location_url() const override { return location; }
  std::string requested_url() const override { return requested; }
  Gtk::Widget& widget() override { return view_; }

  // Pretends the page at `address` reached a step of its load, as the engine tells it: with
  // the address asked for while one is on its way (`requested`).
  void report(const std::string& address) {
    location = address;
    location_changed_.emit(address_shown());
  }

  // Pretends the user chose search `index` from the page's menu over the selected `words`.
  void choose_selection_search(std::size_t index, const std::string& words) {
    search_selection_.emit(index, words);
  }

  FakeEngine() : view_(*Gtk::make_managed<Gtk::DrawingArea>()) { view_.set_focusable(true); }

  // Whether a load leaves at once, as on a quick line; otherwise it never does, as when the page
  // process does not answer.
  bool loads_start = true;
  // Whether the page process has answered, so that a load leaves at once.
  bool process_answered = true;
  std::vector<std::string> calls;
  std::vector<bool> shown_at_navigate;      // whether the window was on screen at each navigate
  std::vector<bool> in_window_at_navigate;  // whether the page view was in a window yet
  std::string location;
  std::string requested;
  std::string notice_html;  // the last page of the program's own that it was asked to show
  std::vector<std::string> selection_searches;  // what the page's menu offers over selected text

 private:
  Gtk::DrawingArea& view_;  // managed: the window's widget tree owns it
};

// Makes fake engines.
class FakeEngines : public engine::EngineFactory {
 public:
  std::unique_ptr<engine::Engine> make() override { return std::make_unique<FakeEngine>(); }
};

inline std::unique_ptr<FakeEngines> fake_engines() {
  return std::make_unique<FakeEngines>();
}

}  // namespace brivane::testing
