#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>

#include "gobject_handles.h"
#include "user_input.h"

typedef struct _WebKitWebView WebKitWebView;

namespace brivane::engine {

// Links for other programs ("mailto:", "tel:" ...; see core::is_for_another_program): the
// engine shows no page for them, so they are never loaded. The user's own click or key on such
// a link, or the address typed, hands it to the desktop's program for it, once for that click;
// a page that asks on its own, or again on the same click, gets nothing, and shows nothing
// either. When no program takes it, `not_opened` is told.
class ExternalLinks {
 public:
  ExternalLinks(WebKitWebView* view, const UserInput& input,
                std::function<void(const std::string&)> not_opened);
  // A launch still under way tells nobody.
  ~ExternalLinks();

  ExternalLinks(const ExternalLinks&) = delete;
  ExternalLinks& operator=(const ExternalLinks&) = delete;

  // Whether the page's request for `address` is for another program, then opened by it when
  // the user's last click or key on the page was just now and `user_gesture` says the request
  // came from it.
  bool take(const char* address, bool user_gesture);
  // The user asked for `address` themselves (typed it): whether it is for another program,
  // then opened by it.
  bool take_asked(const std::string& address);

 private:
  struct Launch;
  void open(const std::string& address);
  static void on_launched(GObject*, GAsyncResult* result, gpointer launch);

  WebKitWebView* view_;
  const UserInput& input_;
  std::function<void(const std::string&)> not_opened_;
  GObjectPtr<GCancellable> alive_;             // cancelled when this goes
  UserInput::Clock::time_point input_used_{};  // the user input that opened the last one
};

}  // namespace brivane::engine
