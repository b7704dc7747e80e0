#pragma once

#include <gtkmm/eventcontrollerlegacy.h>
#include <sigc++/trackable.h>

#include <chrono>
#include <functional>

#include "added_controller.h"

typedef struct _WebKitWebView WebKitWebView;

namespace brivane::engine {

// What a page asks for this soon after the user's click or key on it counts as the user's.
inline constexpr std::chrono::seconds kUserInputCountsFor{1};

// Notes the user's own clicks and keys on the page, before the page sees them. The parts that
// let a page do something only on the user's behalf (print, open a link in another program)
// ask it when that was; `pressed` is told of each one, for the parts that start afresh then.
class UserInput : public sigc::trackable {
 public:
  using Clock = std::chrono::steady_clock;

  UserInput(WebKitWebView* view, std::function<void()> pressed);

  // When the user last clicked or pressed a key on the page.
  Clock::time_point last() const { return last_; }
  // Whether that was within kUserInputCountsFor.
  bool just_now() const { return Clock::now() - last_ < kUserInputCountsFor; }

 private:
  bool on_event(const Glib::RefPtr<const Gdk::Event>& event);

  std::function<void()> pressed_;
  Clock::time_point last_{};
  AddedController<Gtk::EventControllerLegacy> controller_;
};

}  // namespace brivane::engine
