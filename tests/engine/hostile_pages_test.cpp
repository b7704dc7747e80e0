// Pages that try what a page may not: open other pages on their own or from a frame of another
// site, reach local files, keep the address box on a page that is not shown, or hold the
// window with dialogs, endless scripts and print requests; and what the user does to a page:
// find in it, zoom it. Real WebKit views against servers on 127.0.0.1, with real clicks from
// the test's own X display.
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/window.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "support/engine_in_window.h"
#include "support/main_loop.h"
#include "support/page_server.h"
#include "support/page_view.h"
#include "webkit_engines.h"

namespace brivane::engine {
namespace {

using namespace std::chrono_literals;
using testing::holds_for;
using testing::html_page;
using testing::PageServer;
using testing::run_until;

// A button filling the top-left 400 x 300 pixels of the page. A click titles the page
// "clicked", then runs `onclick`.
std::string button_page(const std::string& title, const std::string& onclick) {
  return html_page(title,
                   "<style>body{margin:0}button{position:fixed;left:0;top:0;width:400px;"
                   "height:300px}</style><button onclick=\"document.title='clicked';" +
                       onclick + "\">go</button>");
}

// Clicks the test's own X display at (x, y); the window lies at the top-left corner.
void click_at(int x, int y) {
  const std::string command =
      "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1";
  gint status = 0;
  ASSERT_TRUE(g_spawn_command_line_sync(command.c_str(), nullptr, nullptr, &status, nullptr) &&
              g_spawn_check_wait_status(status, nullptr))
      << command;
}

// Presses `key` on the test's own X display, with the pointer over the window, which then has
// the keyboard.
void press_key(const std::string& key) {
  const std::string command = "xdotool mousemove 400 300 key " + key;
  gint status = 0;
  ASSERT_TRUE(g_spawn_command_line_sync(command.c_str(), nullptr, nullptr, &status, nullptr) &&
              g_spawn_check_wait_status(status, nullptr))
      << command;
}

class ServedPageTest : public testing::EngineInWindow {
 protected:
  void SetUp() override {
    EngineInWindow::SetUp();
    server_.on("/start", {html_page("start")});
  }

  void open(const std::string& path, const std::string& page_title) {
    engine_->navigate(server_.url(path));
    ASSERT_TRUE(shows(page_title)) << path;
  }

  // Clicks the page until `done` holds: a page just loaded takes input only once it is drawn,
  // which on a busy machine can take a while.
  bool click_until(const std::function<bool()>& done) {
    for (int tries = 0; tries < 10; ++tries) {
      click_at(200, 150);
      if (run_until(done, 1s)) {
        return true;
      }
    }
    return false;
  }

  PageServer other_site_;  // another port: another origin
};

// What a page asks for and whether the user clicked; the page it wanted must never load, and
// the page stays where it was.
struct RefusedWindowCase {
  const char* name;
  std::string onclick;  // run on the user's click
  std::string on_load;  // run by the page on its own
};

TEST_F(ServedPageTest, NewWindowsThePageMayNotOpenNeverLoad) {
  const std::string passwd = "window.open('file:///etc/passwd')";
  const RefusedWindowCase cases[] = {
      {"on its own", "", "setTimeout(() => window.open('/popped'), 50)"},
      {"a local file on its own", "", "setTimeout(() => " + passwd + ", 50)"},
      {"a local file on a click", passwd, ""},
      {"a folder listing", "window.open('file:///')", ""},
      {"a data page running script",
       "window.open('data:text/html,<script>document.title=1<\\/script>')", ""},
      {"the engine's own pages", "window.open('webkit://gpu')", ""},
      {"a script address", "window.open('javascript:document.title=1')", ""},
  };
  int n = 0;
  for (const auto& [name, onclick, on_load] : cases) {
    const std::string path = "/refused" + std::to_string(++n);
    std::string page = button_page(path.substr(1), onclick);
    if (!on_load.empty()) {
      page += "<script>" + on_load + "</script>";
    }
    server_.on(path, {page});
    open(path, path.substr(1));
    const std::string shown_title = onclick.empty() ? path.substr(1) : "clicked";
    if (!onclick.empty()) {
      ASSERT_TRUE(click_until([&] { return title() == "clicked"; })) << name;
    }
    EXPECT_TRUE(holds_for(
        [&] {
          return title() == shown_title && engine_->location_url() == server_.url(path) &&
                 server_.requests("/popped") == 0;
        },
        1500ms))
        << name << ": \"" << title() << "\" at " << engine_->location_url() << ", /popped asked "
        << server_.requests("/popped") << " times";
  }
}

// A script the program runs in the page is no click of the user's: the user's own click or key
// on the page opens a new window's page, here in the same view.
TEST_F(ServedPageTest, ANewWindowTheUserClickedForOpensInTheSameView) {
  const struct {
    const char* name;
    std::string body;
  } cases[] = {
      {"window.open", button_page("opener", "window.open('/popped')")},
      {"a link for a new window",
       html_page("opener",
                 "<style>body{margin:0}a{display:block;width:400px;height:300px}</style>"
                 "<a href='/popped' target='_blank'>open</a>")},
  };
  for (const auto& [name, body] : cases) {
    server_.on("/opener", {body});
    open("/opener", "opener");
    const int before = server_.requests("/popped");
    EXPECT_TRUE(click_until([&] { return server_.requests("/popped") > before; })) << name;
    EXPECT_TRUE(shows("popped", 10s)) << name;
    EXPECT_EQ(engine_->location_url(), server_.url("/popped")) << name;
    EXPECT_EQ(server_.requests("/popped"), before + 1) << name;
    // Back returns to the page that opened it.
    engine_->go_back();
    EXPECT_TRUE(run_until([&] { return engine_->location_url() == server_.url("/opener"); }))
        << name;
  }
}

// Enter on a link of the page is the user's choice as much as a click on it.
TEST_F(ServedPageTest, ALinkForANewWindowChosenWithTheKeyboardOpensInTheSameView) {
  server_.on("/opener", {html_page("opener",
                                   "<a href='/popped' target='_blank' onfocus=\"document.title="
                                   "'focused'\">open</a><script>"
                                   "document.querySelector('a').focus()</script>")});
  open("/opener", "focused");
  gtk_widget_grab_focus(GTK_WIDGET(view()));
  for (int tries = 0; tries < 10 && server_.requests("/popped") == 0; ++tries) {
    press_key("Return");
    run_until([&] { return server_.requests("/popped") > 0; }, 1s);
  }
  EXPECT_TRUE(shows("popped", 10s));
  EXPECT_EQ(engine_->location_url(), server_.url("/popped"));
}

// A frame of another site may not move the page around it, neither by its location (which
// WebKit refuses) nor by opening a window.
TEST_F(ServedPageTest, AFrameOfAnotherSiteCannotOpenAPageInTheWindow) {
  other_site_.on("/frame",
                 {button_page("frame", "parent.postMessage('clicked', '*'); window.open('" +
                                           server_.url("/popped") + "')")});
  server_.on("/framed", {html_page("framed",
                                   "<style>body{margin:0}iframe{border:0}</style>"
                                   "<iframe src='" +
                                       other_site_.url("/frame") +
                                       "' width=400 height=300></iframe><script>"
                                       "addEventListener('message', e => "
                                       "document.title = 'frame ' + e.data)"
                                       "</script>")});
  open("/framed", "framed");
  ASSERT_TRUE(run_until([&] { return other_site_.requests("/frame") == 1; }));
  // The frame tells the page around it when the click has reached it.
  ASSERT_TRUE(click_until([&] { return title() == "frame clicked"; }));
  EXPECT_TRUE(holds_for(
      [&] {
        return title() == "frame clicked" && server_.requests("/popped") == 0 &&
               engine_->location_url() == server_.url("/framed");
      },
      1500ms))
      << "\"" << title() << "\" at " << engine_->location_url() << ", /popped asked "
      << server_.requests("/popped") << " times";
}

// A frame of the page's own site, sandboxed or not, has a click of its own, not the page's: it
// may not use it to replace the page around it, by a script or by a link for a new window.
TEST_F(ServedPageTest, AFrameOfTheSameSiteCannotOpenAPageInTheWindow) {
  const std::string frame_body =
      "<style>body{margin:0}a{display:block;width:400px;height:300px}</style>"
      "<a href='/popped' "
      "target='_blank'>open</a><script>document.querySelector('a').addEventListener('click', e => {"
      "parent.postMessage('clicked', '*');"
      "if (location.hash !== '#link') { e.preventDefault(); window.open('/popped'); }})"
      "</script>";
  server_.on("/frame", {html_page("frame", frame_body)});
  const std::string srcdoc = html_page("frame", frame_body);
  std::string quoted_srcdoc;
  for (const char c : srcdoc) {
    quoted_srcdoc += c == '\'' ? std::string("&#39;") : std::string(1, c);
  }
  const struct {
    const char* name;
    std::string frame;  // attributes of the iframe
  } cases[] = {
      {"a sandboxed frame of its own text, by script",
       "sandbox='allow-scripts allow-popups' srcdoc='" + quoted_srcdoc + "'"},
      {"a sandboxed frame of its own address, by script",
       "sandbox='allow-scripts allow-popups' src='/frame'"},
      {"a sandboxed frame of its own address, by a link",
       "sandbox='allow-scripts allow-popups' src='/frame#link'"},
      {"a plain frame of the same site, by script", "src='/frame'"},
  };
  int n = 0;
  for (const auto& [name, frame] : cases) {
    const std::string path = "/sandboxing" + std::to_string(++n);
    server_.on(path, {html_page(path.substr(1),
                                "<style>body{margin:0}iframe{border:0}</style><iframe " + frame +
                                    " width=400 height=300></iframe><script>"
                                    "addEventListener('message', e => "
                                    "document.title = 'frame ' + e.data)</script>")});
    open(path, path.substr(1));
    // The frame tells the page around it when the click has reached it.
    ASSERT_TRUE(click_until([&] { return title() == "frame clicked"; })) << name;
    EXPECT_TRUE(holds_for(
        [&] {
          return title() == "frame clicked" && server_.requests("/popped") == 0 &&
                 engine_->location_url() == server_.url(path);
        },
        1500ms))
        << name << ": \"" << title() << "\" at " << engine_->location_url() << ", /popped asked "
        << server_.requests("/popped") << " times";
  }
}

// A program of the desktop's for "mailto:" and "tel:" links, which notes each link it is given.
class StandInLauncher {
 public:
  StandInLauncher() {
    const std::string data = g_get_user_data_dir();
    const std::string applications = data + "/applications";
    g_mkdir_with_parents(applications.c_str(), 0700);
    const std::string script = data + "/stand-in-launcher.sh";
    write(script, "#!/bin/sh\necho \"$1\" >> '" + log_ + "'\n");
    g_chmod(script.c_str(), 0700);
    write(applications + "/stand-in-launcher.desktop",
          "[Desktop Entry]\nType=Application\nName=Stand-in\nExec=" + script +
              " %u\nMimeType=x-scheme-handler/mailto;x-scheme-handler/tel;\n");
    const std::string config = g_get_user_config_dir();
    g_mkdir_with_parents(config.c_str(), 0700);
    write(config + "/mimeapps.list",
          "[Default Applications]\nx-scheme-handler/mailto=stand-in-launcher.desktop\n"
          "x-scheme-handler/tel=stand-in-launcher.desktop\n");
    write(log_, "");
  }

  // The links it was given, one a line.
  std::string given() const {
    gchar* text = nullptr;
    if (!g_file_get_contents(log_.c_str(), &text, nullptr, nullptr)) {
      return "";
    }
    std::string lines = text;
    g_free(text);
    return lines;
  }

 private:
  static void write(const std::string& path, const std::string& text) {
    ASSERT_TRUE(g_file_set_contents(path.c_str(), text.c_str(), -1, nullptr)) << path;
  }

  std::string log_ = std::string(g_get_user_data_dir()) + "/launched.txt";
};

// A click on a link for another program hands it to the desktop's program for it, with no
// error page; a page asking on its own hands nothing out and shows nothing.
TEST_F(ServedPageTest, LinksForOtherProgramsGoToTheDesktopOnlyOnTheUsersClick) {
  StandInLauncher launcher;
  const struct {
    const char* name;
    std::string body;
    const char* given;  // what the desktop's program gets; none: nothing
  } cases[] = {
      {"a mail link clicked",
       "<a href='mailto:someone@example.jp' onclick=\"document.title='clicked'\">mail</a>",
       "mailto:someone@example.jp\n"},
      {"a telephone link for a new window clicked",
       "<a href='tel:+81-3-1234-5678' target=_blank onclick=\"document.title='clicked'\">"
       "call</a>",
       "tel:+81-3-1234-5678\n"},
      {"a mail link the page follows by itself",
       "<a onclick=\"document.title='clicked'\">mail</a><script>"
       "setTimeout(() => location.href = 'mailto:self@example.jp', 1500)</script>",
       nullptr},
      {"ten mail links for one click",
       "<a onclick=\"document.title='clicked'; for (let i = 0; i < 10; ++i) "
       "window.open('mailto:many' + i + '@example.jp')\">mail</a>",
       "mailto:many0@example.jp\n"},
  };
  int n = 0;
  for (const auto& [name, body, given] : cases) {
    const std::string before = launcher.given();
    const std::string path = "/external" + std::to_string(++n);
    server_.on(path, {html_page(path.substr(1),
                                "<style>body{margin:0}a{display:block;width:400px;"
                                "height:300px}</style>" +
                                    body)});
    open(path, path.substr(1));
    ASSERT_TRUE(click_until([&] { return title() == "clicked"; })) << name;
    if (given != nullptr) {
      EXPECT_TRUE(run_until([&] { return launcher.given() == before + given; }, 10s))
          << name << ": given " << launcher.given();
    }
    // Nothing more goes to the desktop, and no error page comes.
    const std::string all_given = before + (given != nullptr ? given : "");
    EXPECT_TRUE(holds_for(
        [&] {
          return launcher.given() == all_given && title() == "clicked" &&
                 engine_->location_url() == server_.url(path);
        },
        2500ms))
        << name << ": given " << launcher.given() << "; \"" << title() << "\" at "
        << engine_->location_url();
  }
}

// An address for another program typed by the user goes to the desktop's program for it; when
// none takes it, a notice over the page says so, and the page stays.
TEST_F(ServedPageTest, ATypedLinkForAnotherProgramGoesToTheDesktopOrSaysWhyNot) {
  StandInLauncher launcher;
  open("/start", "start");
  engine_->navigate("mailto:typed@example.jp");
  EXPECT_TRUE(run_until([&] { return launcher.given() == "mailto:typed@example.jp\n"; }, 10s))
      << launcher.given();

  // No program of this test's desktop takes "brivane-test:" links.
  engine_->navigate("brivane-test:nothing");
  EXPECT_TRUE(run_until(
      [&] {
        return testing::text_in(engine_->widget().gobj())
                   .find("「brivane-test:」のリンクを開くアプリケーションがありません") !=
               std::string::npos;
      },
      10s));
  EXPECT_EQ(title(), "start");
  EXPECT_EQ(engine_->location_url(), server_.url("/start"));
  EXPECT_EQ(launcher.given(), "mailto:typed@example.jp\n");
}

// A load that never commits leaves the address of the page still on screen, however the page
// or the user ends it.
TEST_F(ServedPageTest, ALoadStoppedBeforeItCommitsLeavesTheShownAddress) {
  open("/start", "start");
  engine_->navigate(server_.url("/slow"));
  ASSERT_TRUE(run_until([&] { return server_.requests("/slow") == 1; }));
  engine_->stop();
  ASSERT_TRUE(run_until([&] { return !loading(); }));
  EXPECT_TRUE(holds_for(
      [&] { return engine_->location_url() == server_.url("/start") && title() == "start"; },
      300ms))
      << "\"" << title() << "\" at " << engine_->location_url();

  // The page itself starts a load and stops it before anything arrives.
  server_.on("/faker",
             {button_page("faker", "location.href='/slow'; setTimeout(() => window.stop(), 10)")});
  open("/faker", "faker");
  ASSERT_TRUE(click_until([&] { return server_.requests("/slow") >= 2; }));
  EXPECT_TRUE(holds_for([&] { return engine_->location_url() == server_.url("/faker"); }, 500ms))
      << engine_->location_url();
  server_.finish_slow_pages();
}

// Pages that would hold the window; each time the user's next navigation must get through
// within a few seconds. A dialog loop holds the window once its dialog is up; another page adds
// " holds" to its title, then starts its loop on the next turn (the title reaches the window
// only while the page's script lets go).
TEST_F(ServedPageTest, APageThatHoldsTheWindowNeverBlocksTheUsersNextPage) {
  const struct {
    const char* name;
    std::string script;
    bool dialog;
  } cases[] = {
      {"an alert loop", "setTimeout(() => { for (;;) alert('again'); }, 50)", true},
      {"a confirm loop", "setTimeout(() => { for (;;) confirm('again?'); }, 50)", true},
      {"a prompt loop", "setTimeout(() => { for (;;) prompt('again?'); }, 50)", true},
      {"a busy script", "setTimeout(() => holds(() => { for (;;) {} }), 50)", false},
      {"a print loop", "setTimeout(() => holds(() => { for (;;) print(); }), 50)", false},
  };
  int n = 0;
  for (const auto& [name, script, dialog] : cases) {
    const std::string path = "/holder" + std::to_string(++n);
    server_.on(path, {html_page(path.substr(1),
                                "<script>const holds = then => { document.title += ' holds';"
                                " setTimeout(then); };" +
                                    script + "</script>")});
    engine_->navigate(server_.url(path));
    ASSERT_TRUE(run_until([&] {
      return dialog
                 ? title() == path.substr(1) && testing::page_dialog_shown(engine_->widget().gobj())
                 : title() == path.substr(1) + " holds";
    })) << name;

    const auto asked = std::chrono::steady_clock::now();
    engine_->navigate(server_.url("/start"));
    EXPECT_TRUE(shows("start", 15s)) << name;
    const auto took = std::chrono::steady_clock::now() - asked;
    EXPECT_LT(took, 8s) << name;
    EXPECT_EQ(engine_->location_url(), server_.url("/start")) << name;
    std::cout << name << ": the next page after "
              << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms\n";
  }
}

// Dialogs beyond the limit are answered unseen, so a page asking again and again goes on
// without the user. The test stands in for the user: it cancels each dialog shown, with its
// button or with Escape; neither lifts the limit, only the user's next page does.
TEST_F(ServedPageTest, AFloodOfDialogsIsCutOffAfterThreeUntilTheUserNavigates) {
  const std::string asker =
      "<script>setTimeout(() => { let yes = 0;"
      "for (let i = 0; i < 50; ++i) { if (confirm('again?')) ++yes; alert('and'); }"
      "document.title = location.pathname + ' ' + yes; }, 50)</script>";
  server_.on("/asker", {html_page("asker", asker)});
  server_.on("/asker2", {html_page("asker2", asker)});
  GtkWidget* frame = GTK_WIDGET(engine_->widget().gobj());
  for (const bool with_escape : {false, true}) {
    SCOPED_TRACE(with_escape ? "closed with Escape" : "closed with a button");
    int shown = 0;
    const auto answer_until = [&](const std::string& done) {
      return run_until(
          [&] {
            // Each dialog counted once: the next one comes only after it is answered.
            if (with_escape && testing::page_dialog_shown(frame)) {
              ++shown;
              press_key("Escape");
              EXPECT_TRUE(run_until([&] { return !testing::page_dialog_shown(frame); }, 5s));
            } else if (testing::answer_page_dialog(frame, false)) {
              ++shown;
            }
            return title() == done;
          },
          20s);
    };
    engine_->navigate(server_.url("/asker"));
    EXPECT_TRUE(answer_until("/asker 0")) << title();
    EXPECT_EQ(shown, 3);

    // The user's next page may ask again, three times.
    engine_->navigate(server_.url("/asker2"));
    EXPECT_TRUE(answer_until("/asker2 0")) << title();
    EXPECT_EQ(shown, 6);
  }
}

// --- Find and zoom ------------------------------------------------------------------------

GtkWidget* first_of_type(GtkWidget* widget, GType type) {
  if (G_TYPE_CHECK_INSTANCE_TYPE(widget, type)) {
    return widget;
  }
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    if (GtkWidget* found = first_of_type(child, type)) {
      return found;
    }
  }
  return nullptr;
}

TEST_F(ServedPageTest, FindCountsAndSelectsMatchesAndSaysWhenThereAreNone) {
  // The page shows what is selected in its title.
  server_.on("/fruit", {html_page("fruit",
                                  "<p>りんご バナナ りんご みかん りんご</p><script>"
                                  "setInterval(() => document.title = 'fruit:' + "
                                  "getSelection().toString(), 50)</script>")});
  open("/fruit", "fruit:");
  engine_->find_in_page();
  GtkWidget* words = first_of_type(GTK_WIDGET(engine_->widget().gobj()), GTK_TYPE_ENTRY);
  ASSERT_NE(words, nullptr);
  EXPECT_TRUE(gtk_widget_get_visible(gtk_widget_get_parent(words)));
  const auto status = [&] {
    GtkWidget* label = first_of_type(gtk_widget_get_parent(words), GTK_TYPE_LABEL);
    return std::string(gtk_label_get_text(GTK_LABEL(label)));
  };

  gtk_editable_set_text(GTK_EDITABLE(words), "りんご");
  EXPECT_TRUE(run_until([&] { return status() == "3 件"; }, 10s)) << status();
  EXPECT_TRUE(run_until([&] { return title() == "fruit:りんご"; }, 10s)) << title();

  gtk_editable_set_text(GTK_EDITABLE(words), "ぶどう");
  EXPECT_TRUE(run_until([&] { return status() == "見つかりません"; }, 10s)) << status();
}

TEST_F(ServedPageTest, ZoomScalesThePageInStepsAndBack) {
  server_.on("/wide", {html_page("wide",
                                 "<script>setInterval(() => document.title = 'w' + innerWidth,"
                                 " 50)</script>")});
  open("/wide", "w800");
  engine_->zoom(1);
  EXPECT_TRUE(run_until([&] { return title() == "w727"; }, 10s)) << title();  // 110 %
  engine_->zoom(2);
  EXPECT_TRUE(run_until([&] { return title() == "w601"; }, 10s)) << title();  // 133 %
  engine_->zoom(-1);
  EXPECT_TRUE(run_until([&] { return title() == "w666"; }, 10s)) << title();  // 120 %
  engine_->zoom(0);
  EXPECT_TRUE(run_until([&] { return title() == "w800"; }, 10s)) << title();
  // The engine's own widget keeps its size: only the page zooms.
  EXPECT_EQ(gtk_widget_get_width(GTK_WIDGET(engine_->widget().gobj())), 800);
}

}  // namespace
}  // namespace brivane::engine
