#pragma once

#include <gio/gio.h>
#include <sigc++/functors/slot.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gobject_handles.h"
#include "program_script.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitContextMenu WebKitContextMenu;
typedef struct _WebKitHitTestResult WebKitHitTestResult;
typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _JSCValue JSCValue;

namespace brivane::engine {

// Makes a menu WebKit proposes for a page one of the program's own: each item that works here
// gets its Japanese name and keeps what it does, whether it can be chosen now and its check
// mark. The rest goes: opening in a new window (every window has one page, and WebKit's new
// window would be a view nobody shows), the inspector, and WebKit's extras that have no name
// to give in Japanese; separators left at either end or next to each other go too.
void make_japanese_menu(WebKitContextMenu* menu);

// The menu of a page view (a right click, or the menu key): Japanese, with only items that
// work here (make_japanese_menu). Over selected text it also offers the searches the window
// gives, one item each, and reports the one chosen with the selected words. A download chosen
// from it counts as the user's own, as one started by a click on the page does, and so does a
// link chosen to be opened, whatever window its page names.
class PageMenu {
 public:
  struct Choices {
    // The user chose search `index` (of those given to set_searches()) for `words`, never
    // empty (see core::words_from_selection).
    sigc::slot<void(std::size_t index, const std::string& words)> search;
    // The user chose to save what the menu was opened on: the download about to start is theirs.
    sigc::slot<void()> download;
  };

  PageMenu(WebKitWebView* view, Choices choices);
  ~PageMenu();

  PageMenu(const PageMenu&) = delete;
  PageMenu& operator=(const PageMenu&) = delete;

  // The names of the searches the menu offers over selected text, in order.
  void set_searches(std::vector<std::string> names) { searches_ = std::move(names); }
  // The user pressed a mouse button or a key on the page: the selection the page reports next
  // is the one a menu opened now is about.
  void user_pressed() {
    selected_.clear();
    opened_link_.clear();
  }
  // Whether the page asks for a new window for `address` because the user chose to open that
  // link from the menu just now. Tells so once.
  bool take_opened_link(std::string_view address);

 private:
  struct Listened;

  void add_searches(WebKitContextMenu* menu);
  void listen(GAction* action, GCallback handler);

  static gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, WebKitHitTestResult* hit,
                                  gpointer self);
  static void on_selection_reported(WebKitUserContentManager*, JSCValue* text, gpointer self);
  static void on_search_chosen(GSimpleAction*, GVariant* index, gpointer self);
  static void on_download_chosen(GSimpleAction*, GVariant*, gpointer self);
  static void on_open_link_chosen(GSimpleAction*, GVariant*, gpointer self);

  ProgramScript selection_reporter_;  // reports the words selected as the menu opens
  SignalHandlers view_handlers_;
  Choices choices_;
  std::vector<std::string> searches_;
  std::string selected_;     // the words the page last reported selected
  std::string menu_words_;   // the selected words of the menu last opened
  std::string menu_link_;    // the link the menu last opened is about, if any
  std::string opened_link_;  // the link the user chose to open
  std::chrono::steady_clock::time_point opened_at_;
  // The actions of the menu last opened that this listens to, until the next menu opens.
  std::vector<std::unique_ptr<Listened>> listened_;
};

}  // namespace brivane::engine
