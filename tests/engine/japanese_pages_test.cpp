// Pages for Japanese readers in the real engine, against pages served on 127.0.0.1: the
// character sets of labeled and unlabeled pages, the languages pages are asked in, the faces
// they are drawn in, and the program's own pages when a page cannot be loaded.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/init.h>
#include <gtkmm/window.h>
#include <libsoup/soup.h>
#include <webkit/webkit.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/main_loop.h"
#include "support/own_home.h"
#include "support/page_server.h"
#include "support/page_view.h"
#include "webkit_engine.h"

namespace brivane::engine {
namespace {

using namespace std::chrono_literals;
using brivane::testing::PageServer;
using brivane::testing::Reply;
using brivane::testing::run_for;
using brivane::testing::run_until;

// `text` (UTF-8) in `charset`, as a page written in it holds it.
std::string encoded(const std::string& text, const char* charset) {
  gsize written = 0;
  gchar* bytes = g_convert(text.data(), static_cast<gssize>(text.size()), charset, "UTF-8", nullptr,
                           &written, nullptr);
  if (bytes == nullptr) {
    ADD_FAILURE() << "cannot write the text in " << charset;
    return {};
  }
  std::string result(bytes, written);
  g_free(bytes);
  return result;
}

// A page engine in a real window, the way a browser window holds it, that counts the loads its
// view commits.
class JapanesePagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_ = make_webkit_engine();
    window_.set_default_size(800, 600);
    window_.set_child(engine_->widget());
    window_.present();
    view_ = WEBKIT_WEB_VIEW(testing::page_view_in(engine_->widget().gobj()));
    ASSERT_NE(view_, nullptr);
    g_signal_connect(view_, "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, int* commits) {
                       if (event == WEBKIT_LOAD_COMMITTED) {
                         ++*commits;
                       }
                     }),
                     &commits_);
  }

  void TearDown() override {
    g_signal_handlers_disconnect_by_data(view_, &commits_);
    window_.unset_child();
    engine_.reset();
    testing::drain_main_loop();
  }

  std::string title() const {
    const char* title = webkit_web_view_get_title(view_);
    return title != nullptr ? title : "";
  }
  bool loading() const { return webkit_web_view_is_loading(view_); }
  bool shows(const std::string& page_title) {
    return run_until([&] { return !loading() && title() == page_title; });
  }

  // Runs `script` in the page and returns its value as text ("" when it throws).
  std::string run_script(const std::string& script) {
    struct Outcome {
      bool done = false;
      std::string value;
    };
    // Shared with the callback, which may come after a timed-out wait has returned.
    auto outcome = std::make_shared<Outcome>();
    webkit_web_view_evaluate_javascript(
        view_, script.c_str(), -1, nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
          std::unique_ptr<std::shared_ptr<Outcome>> outcome(
              static_cast<std::shared_ptr<Outcome>*>(data));
          JSCValue* value =
              webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
          if (value != nullptr) {
            gchar* text = jsc_value_to_string(value);
            (*outcome)->value = text;
            g_free(text);
            g_object_unref(value);
          }
          (*outcome)->done = true;
        },
        new std::shared_ptr<Outcome>(outcome));
    EXPECT_TRUE(run_until([&] { return outcome->done; })) << script;
    return outcome->value;
  }

  PageServer server_;
  Gtk::Window window_;
  std::unique_ptr<Engine> engine_;
  WebKitWebView* view_ = nullptr;
  int commits_ = 0;
};

// --- Character sets ----------------------------------------------------------------------

constexpr char kSample[] = "日本語のページです。今日は良い天気ですね。ホームページへようこそ！";

enum class Label { Header, Meta, XmlDeclaration, None };

struct CharsetCase {
  const char* written_in;  // the character set of the page's bytes (iconv's name)
  Label label;
  const char* label_says;  // what the label names, when there is one
  const char* read_as;     // document.characterSet
  bool reads_right;        // the sample reads back as written
  const char* sample = kSample;
};

// A page of `written_in` bytes, labeled as `row` says.
Reply charset_page(const CharsetCase& row, const std::string& title) {
  const std::string says = row.label_says != nullptr ? row.label_says : "";
  std::string html;
  if (row.label == Label::XmlDeclaration) {
    html += "<?xml version=\"1.0\" encoding=\"" + says + "\"?>\n";
  }
  html += "<!DOCTYPE html><html><head>";
  if (row.label == Label::Meta) {
    html += "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + says + "\">";
  }
  html += "<title>" + title + "</title></head><body><p id=\"sample\">" + std::string(row.sample) +
          "</p></body></html>";
  const std::string type =
      row.label == Label::Header ? "text/html; charset=" + says : std::string("text/html");
  return {encoded(html, row.written_in), type};
}

std::string label_name(Label label) {
  switch (label) {
    case Label::Header:
      return "header";
    case Label::Meta:
      return "meta";
    case Label::XmlDeclaration:
      return "XML declaration";
    case Label::None:
      return "no label";
  }
  return "";
}

// One view loads every page in turn, so a page read again in one character set leaves nothing
// behind for the next (the unlabeled Shift_JIS page follows a page read again in EUC-JP). A page
// is read a second time only when it declares nothing and its bytes are in another Japanese
// character set or UTF-8; that second reading comes from the engine's cache.
TEST_F(JapanesePagesTest, EachPageIsReadInItsLabelOrInTheCharsetItsBytesAreIn) {
  const CharsetCase cases[] = {
      {"SHIFT_JIS", Label::Header, "Shift_JIS", "Shift_JIS", true},
      {"EUC-JP", Label::Header, "EUC-JP", "EUC-JP", true},
      {"ISO-2022-JP", Label::Header, "ISO-2022-JP", "ISO-2022-JP", true},
      {"UTF-8", Label::Header, "utf-8", "UTF-8", true},
      {"SHIFT_JIS", Label::Meta, "Shift_JIS", "Shift_JIS", true},
      {"EUC-JP", Label::Meta, "EUC-JP", "EUC-JP", true},
      {"ISO-2022-JP", Label::Meta, "ISO-2022-JP", "ISO-2022-JP", true},
      {"UTF-8", Label::Meta, "utf-8", "UTF-8", true},
      {"EUC-JP", Label::None, nullptr, "EUC-JP", true},
      {"SHIFT_JIS", Label::None, nullptr, "Shift_JIS", true},
      {"ISO-2022-JP", Label::None, nullptr, "ISO-2022-JP", true},
      {"UTF-8", Label::None, nullptr, "UTF-8", true},
      // Not Japanese: the default stays.
      {"ASCII", Label::None, nullptr, "Shift_JIS", true, "Plain ASCII text only."},
      {"WINDOWS-1252", Label::None, nullptr, "Shift_JIS", false,
       "Café au lait, crème brûlée, déjà vu, naïve façade."},
      // Labels that look wrong are obeyed all the same.
      {"EUC-JP", Label::Meta, "Shift_JIS", "Shift_JIS", false},
      {"EUC-JP", Label::XmlDeclaration, "Shift_JIS", "Shift_JIS", false},
      {"SHIFT_JIS", Label::Header, "EUC-JP", "EUC-JP", false},
      {"ISO-2022-JP", Label::Meta, "utf-8", "UTF-8", false},
      {"UTF-8", Label::Header, "windows-1252", "windows-1252", false},
  };
  int n = 0;
  for (const CharsetCase& row : cases) {
    const std::string title = "page" + std::to_string(++n);
    const std::string path = "/" + title;
    const std::string what = std::string(row.written_in) + " with " + label_name(row.label) +
                             (row.label_says != nullptr ? std::string(" ") + row.label_says : "");
    SCOPED_TRACE(what);
    server_.on(path, charset_page(row, title));
    const bool read_twice = row.label == Label::None && std::string(row.read_as) != "Shift_JIS";
    commits_ = 0;
    engine_->navigate(server_.url(path));
    ASSERT_TRUE(shows(title));
    ASSERT_TRUE(run_until([&] { return commits_ == (read_twice ? 2 : 1) && !loading(); }))
        << commits_ << " loads";
    // Nothing more happens: no third reading, no reading again of a labeled page.
    run_for(300ms);
    EXPECT_EQ(commits_, read_twice ? 2 : 1);
    EXPECT_EQ(server_.requests(path), 1);
    EXPECT_EQ(run_script("document.characterSet"), row.read_as);
    const std::string sample = run_script("document.getElementById('sample').textContent");
    if (row.reads_right) {
      EXPECT_EQ(sample, row.sample);
    } else {
      EXPECT_NE(sample, row.sample);
    }
    std::printf("| %-42s | %-12s | %-3d | %s\n", what.c_str(), row.read_as, commits_,
                sample.c_str());
  }
}

// Left out of the cache, the page is fetched once more for its second reading, and no more.
TEST_F(JapanesePagesTest, APageTheCacheMayNotKeepIsFetchedForItsSecondReadingOnly) {
  const CharsetCase row{"EUC-JP", Label::None, nullptr, "EUC-JP", true};
  Reply reply = charset_page(row, "kept nowhere");
  reply.headers.emplace_back("Cache-Control", "no-store");
  server_.on("/kept-nowhere", reply);
  engine_->navigate(server_.url("/kept-nowhere"));
  ASSERT_TRUE(run_until([&] { return commits_ == 2 && !loading(); })) << commits_ << " loads";
  run_for(500ms);
  EXPECT_EQ(commits_, 2);
  EXPECT_EQ(server_.requests("/kept-nowhere"), 2);
  EXPECT_EQ(run_script("document.characterSet"), "EUC-JP");
  EXPECT_EQ(run_script("document.getElementById('sample').textContent"), kSample);
}

// Reading the answer to a form sent with POST again would send the form again (the cache keeps
// no such answer), so it stays as first read.
TEST_F(JapanesePagesTest, AnAnswerToAFormSentWithPostIsNeverReadAgain) {
  const CharsetCase row{"EUC-JP", Label::None, nullptr, "EUC-JP", true};
  server_.on("/form", {testing::html_page("form",
                                          "<form method=\"post\" action=\"/answer\">"
                                          "<input name=\"q\" value=\"1\"></form>")});
  server_.on("/answer", charset_page(row, "answer"));
  engine_->navigate(server_.url("/form"));
  ASSERT_TRUE(shows("form"));
  commits_ = 0;
  run_script("document.forms[0].submit()");
  ASSERT_TRUE(shows("answer"));
  run_for(1s);
  EXPECT_EQ(server_.requests("/answer"), 1);
  EXPECT_EQ(commits_, 1);
  EXPECT_EQ(run_script("document.characterSet"), "Shift_JIS");

  // The same page fetched with GET is read again as usual.
  commits_ = 0;
  engine_->navigate(server_.url("/answer"));
  ASSERT_TRUE(run_until([&] { return commits_ == 2 && !loading(); })) << commits_ << " loads";
  EXPECT_EQ(run_script("document.getElementById('sample').textContent"), kSample);
}

// --- Languages ---------------------------------------------------------------------------

// Run as `japanese_pages_test --report-languages`: loads one page and prints the Accept-Language
// header the server saw and the page's navigator.language, one per line. The languages are
// taken from the locale once per process, so each locale needs a process of its own.
int report_languages() {
  PageServer server;
  auto engine = make_webkit_engine();
  Gtk::Window window;
  window.set_child(engine->widget());
  window.present();
  auto* view = WEBKIT_WEB_VIEW(testing::page_view_in(engine->widget().gobj()));
  engine->navigate(server.url("/languages"));
  if (!run_until([&] {
        return !webkit_web_view_is_loading(view) && server.requests("/languages") == 1;
      })) {
    return 1;
  }
  std::string language;
  bool done = false;
  webkit_web_view_evaluate_javascript(
      view, "navigator.language", -1, nullptr, nullptr, nullptr,
      [](GObject* view, GAsyncResult* result, gpointer data) {
        auto* out = static_cast<std::pair<std::string*, bool*>*>(data);
        if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view),
                                                                         result, nullptr)) {
          gchar* text = jsc_value_to_string(value);
          *out->first = text;
          g_free(text);
          g_object_unref(value);
        }
        *out->second = true;
      },
      new std::pair<std::string*, bool*>(&language, &done));
  run_until([&] { return done; });
  window.unset_child();
  std::printf("%s\n%s\n",
              server.request_header("/languages", "Accept-Language").value_or("").c_str(),
              language.c_str());
  return 0;
}

struct LanguageCase {
  const char* lang;
  const char* language;  // LANGUAGE, or nullptr for none
  const char* accept_language;
  const char* navigator_language;
};

TEST(Languages, PagesAreAskedInTheLocalesLanguagesWithJapaneseAlwaysAmongThem) {
  const LanguageCase cases[] = {
      {"C.UTF-8", nullptr, "ja,en;q=0.90", "ja"},
      {"POSIX", nullptr, "ja,en;q=0.90", "ja"},
      {"ja_JP.UTF-8", nullptr, "ja-JP,ja;q=0.90", "ja-JP"},
      {"en_US.UTF-8", nullptr, "en-US,en;q=0.90,ja;q=0.80", "en-US"},
      {"ja_JP.UTF-8", "en_GB:fr", "en-GB,en;q=0.90,fr;q=0.80,ja;q=0.70", "en-GB"},
  };
  gchar* self = g_file_read_link("/proc/self/exe", nullptr);
  ASSERT_NE(self, nullptr);
  for (const auto& [lang, language, accept_language, navigator_language] : cases) {
    const std::string what = std::string("LANG=") + lang +
                             (language != nullptr ? std::string(" LANGUAGE=") + language : "");
    SCOPED_TRACE(what);
    gchar** environment = g_get_environ();
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) {
      environment = g_environ_unsetenv(environment, name);
    }
    environment = g_environ_setenv(environment, "LANG", lang, TRUE);
    if (language != nullptr) {
      environment = g_environ_setenv(environment, "LANGUAGE", language, TRUE);
    }
    const char* argv[] = {self, "--report-languages", nullptr};
    gchar* out = nullptr;
    gint status = 0;
    const bool ran =
        g_spawn_sync(nullptr, const_cast<gchar**>(argv), environment, G_SPAWN_STDERR_TO_DEV_NULL,
                     nullptr, nullptr, &out, nullptr, &status, nullptr);
    g_strfreev(environment);
    ASSERT_TRUE(ran && g_spawn_check_wait_status(status, nullptr));
    gchar** lines = g_strsplit(out, "\n", 3);
    g_free(out);
    ASSERT_GE(g_strv_length(lines), 2u);
    EXPECT_EQ(std::string(lines[0]), accept_language);
    EXPECT_EQ(std::string(lines[1]), navigator_language);
    std::printf("| %-36s | %-38s | %s\n", what.c_str(), lines[0], lines[1]);
    g_strfreev(lines);
  }
  g_free(self);
}

}  // namespace
}  // namespace brivane::engine

int main(int argc, char** argv) {
  const brivane::testing::OwnHome home;
  gtk_init();
  Gtk::init_gtkmm_internals();
  if (argc == 2 && std::string(argv[1]) == "--report-languages") {
    return brivane::engine::report_languages();
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
