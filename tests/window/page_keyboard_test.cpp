// The keyboard inside a real page: Tab and Shift+Tab walk the page's own fields and links, and
// leave it for the window's controls in the table's order. Real WebKit in a real window, keys
// pressed on the test's own X display.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "home_page_file.h"
#include "support/main_loop.h"
#include "support/page_server.h"
#include "support/page_view.h"
#include "support/window_test.h"
#include "support/xdotool.h"
#include "webkit_engines.h"

namespace brivane {
namespace {

using namespace std::chrono_literals;
using core::WindowKind;
using testing::xdotool;

// Two fields and a link; the title tells what the fields hold and which element has the focus.
const std::string kFormPage = testing::html_page(
    "form",
    "<input id=first><input id=second><a id=link href='/next'>next</a><script>"
    "const show = () => document.title = first.value + '|' + second.value + '|' +"
    "  (document.activeElement ? document.activeElement.id : '');"
    "for (const e of [first, second, link]) { e.addEventListener('focus', show);"
    "  e.addEventListener('input', show); }"
    "addEventListener('blur', () => document.title = first.value + '|' + second.value + '|out');"
    "</script>");

// Every widget of `type` inside `root`, in the order of the widget tree.
void find_all(GtkWidget* root, GType type, std::vector<GtkWidget*>& found) {
  for (GtkWidget* child = gtk_widget_get_first_child(root); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    if (G_TYPE_CHECK_INSTANCE_TYPE(child, type)) {
      found.push_back(child);
    }
    find_all(child, type, found);
  }
}

class PageKeyboardTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    server_.on("/form", {kFormPage});
    ASSERT_EQ(core::save_home_page(server_.url("/form")), core::SaveOutcome::Saved);
    open_windows(engine::make_webkit_engines());
    shown(WindowKind::Main);
    ASSERT_TRUE(testing::run_until([&] { return title() == "form"; }));
    ASSERT_TRUE(focus_window(main()));
  }

  ui::BrowserWindow& main() { return window(WindowKind::Main); }
  std::string title() {
    GObject* view = testing::page_view_in(main().engine().widget().gobj());
    gchar* value = nullptr;
    g_object_get(view, "title", &value, nullptr);
    std::string text = value != nullptr ? value : "";
    g_free(value);
    return text;
  }
  bool focus_on(const char* control) {
    Gtk::Widget* focused = main().get_focus();
    Gtk::Widget& wanted = main().controls().widget(control);
    return focused != nullptr && (focused == &wanted || focused->is_ancestor(wanted));
  }
  // Presses `keys` and waits until the page's title is `expected`.
  bool keys_then_title(const std::string& keys, const std::string& expected) {
    EXPECT_TRUE(xdotool("key --clearmodifiers --delay 50 " + keys)) << keys;
    return testing::run_until([&] { return title() == expected; }, 10s);
  }
  bool type_then_title(const std::string& text, const std::string& expected) {
    EXPECT_TRUE(xdotool("type --delay 50 " + text)) << text;
    return testing::run_until([&] { return title() == expected; }, 10s);
  }

  testing::PageServer server_;
};

TEST_F(PageKeyboardTest, TabWalksThePageThenLeavesItForTheNextControlAndComesBack) {
  ASSERT_TRUE(main().controls().widget("WebBrowser1").grab_focus());
  // The page's first Tab reaches its first field.
  ASSERT_TRUE(keys_then_title("Tab", "||first")) << title();
  ASSERT_TRUE(type_then_title("abc", "abc||first")) << title();
  ASSERT_TRUE(keys_then_title("Tab", "abc||second")) << title();
  ASSERT_TRUE(type_then_title("def", "abc|def|second")) << "typed text lands in the second field";
  ASSERT_TRUE(keys_then_title("Tab", "abc|def|link")) << title();

  // Past the link, the page lets go: the next control after the page in the table is Back.
  EXPECT_TRUE(xdotool("key --clearmodifiers Tab"));
  EXPECT_TRUE(testing::run_until([&] { return focus_on("Command1"); }, 10s))
      << "focus on " << (main().get_focus() ? main().get_focus()->get_name() : "nothing");
  EXPECT_TRUE(main().get_focus_visible()) << "the focus ring shows on the control";

  // Shift+Tab from Back goes back into the page.
  EXPECT_TRUE(xdotool("key --clearmodifiers shift+Tab"));
  EXPECT_TRUE(testing::run_until([&] { return focus_on("WebBrowser1"); }, 10s));
  // Nothing typed was lost on the way.
  EXPECT_EQ(title().substr(0, 8), "abc|def|");
}

// A page's alerts closed with Escape, which the window also takes for Stop, count as those
// closed with Enter: after three, the page's further alerts are answered unseen and it goes on.
TEST_F(PageKeyboardTest, AlertsClosedWithEscapeEndTheFloodAfterThreeAsEnterDoes) {
  server_.on("/alerts", {testing::html_page("alerts",
                                            "<script>setTimeout(() => { for (let i = 1; i <= 5;"
                                            " ++i) alert('alert ' + i); document.title = "
                                            "'done'; }, 100)</script>")});
  GtkWidget* page_area = main().engine().widget().gobj();
  for (const char* key : {"Escape", "Return"}) {
    main().load(server_.url("/alerts"));
    for (int shown = 1; shown <= 3; ++shown) {
      const std::string message = "alert " + std::to_string(shown);
      ASSERT_TRUE(testing::run_until(
          [&] {
            const GtkWidget* dialog = testing::shown_page_dialog(page_area);
            return dialog != nullptr && testing::text_in(dialog).find(message) != std::string::npos;
          },
          10s))
          << key << ": " << message << " not shown";
      ASSERT_TRUE(xdotool(std::string("key --clearmodifiers ") + key));
    }
    EXPECT_TRUE(testing::run_until([&] { return title() == "done"; }, 10s))
        << key << ": the page still waits; " << title();
    EXPECT_FALSE(testing::page_dialog_shown(page_area)) << key;
  }
}

// Escape, or the user's next page, answers the login as cancelled: no password is sent.
TEST_F(PageKeyboardTest, EscapeCancelsTheLogin) {
  server_.require_login("/private", "taro", "secret");
  main().load(server_.url("/private"));
  GtkWidget* page_area = main().engine().widget().gobj();
  ASSERT_TRUE(testing::run_until([&] { return testing::page_dialog_shown(page_area); }));
  ASSERT_TRUE(xdotool("key --clearmodifiers Escape"));
  EXPECT_TRUE(testing::run_until([&] { return !testing::page_dialog_shown(page_area); }, 10s));
  EXPECT_EQ(server_.request_header("/private", "Authorization"), std::nullopt);
}

// A page behind a login: the program asks for the user name and password over the page, in
// Japanese, naming the host and its port, and the keyboard works there as in any dialog.
TEST_F(PageKeyboardTest, TabWalksTheLoginDialogAndEnterLogsIn) {
  server_.require_login("/private", "taro", "secret");
  main().load(server_.url("/private"));
  GtkWidget* page_area = main().engine().widget().gobj();
  std::vector<GtkWidget*> boxes;
  ASSERT_TRUE(testing::run_until([&] {
    std::vector<GtkWidget*> all;
    find_all(page_area, GTK_TYPE_ENTRY, all);
    boxes.clear();
    std::copy_if(all.begin(), all.end(), std::back_inserter(boxes), gtk_widget_get_mapped);
    return boxes.size() == 2;
  })) << "no login dialog with a user name and a password box";
  const std::string said = testing::text_in(testing::shown_page_dialog(page_area));
  EXPECT_NE(said.find("127.0.0.1:" + std::to_string(server_.port()) + " へのログイン"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("ユーザー名"), std::string::npos) << said;
  EXPECT_NE(said.find("パスワード"), std::string::npos) << said;
  EXPECT_FALSE(gtk_entry_get_visibility(GTK_ENTRY(boxes[1]))) << "the password is not shown";
  // The dialog starts in the user name box, as a click there would.
  const auto focus_in = [&](GtkWidget* box) {
    Gtk::Widget* focused = main().get_focus();
    return focused != nullptr &&
           (focused->gobj() == box || gtk_widget_is_ancestor(focused->gobj(), box));
  };
  if (!focus_in(boxes[0])) {
    ASSERT_TRUE(gtk_widget_grab_focus(boxes[0]));
  }

  ASSERT_TRUE(xdotool("type --delay 50 taro"));
  ASSERT_TRUE(xdotool("key --clearmodifiers Tab"));
  ASSERT_TRUE(testing::run_until([&] { return focus_in(boxes[1]); }, 10s))
      << "Tab left the user name box for "
      << (main().get_focus() ? G_OBJECT_TYPE_NAME(main().get_focus()->gobj()) : "nothing");
  ASSERT_TRUE(xdotool("type --delay 50 secret"));
  ASSERT_TRUE(testing::run_until(
      [&] { return std::string(gtk_editable_get_text(GTK_EDITABLE(boxes[1]))) == "secret"; }, 10s));
  EXPECT_STREQ(gtk_editable_get_text(GTK_EDITABLE(boxes[0])), "taro");

  // Enter logs in: the page behind the login comes, and the window does not go back.
  ASSERT_TRUE(xdotool("key --clearmodifiers Return"));
  EXPECT_TRUE(testing::run_until([&] { return title() == "private"; }, 10s)) << title();
  // "taro:secret" in base 64.
  EXPECT_EQ(server_.request_header("/private", "Authorization"), "Basic dGFybzpzZWNyZXQ=");
  EXPECT_EQ(main().engine().location_url(), server_.url("/private"));
}

}  // namespace
}  // namespace brivane
