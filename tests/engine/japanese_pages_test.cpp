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

#include <algorithm>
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

#include "japanese_pages.h"
#include "support/engine_in_window.h"
#include "support/files.h"
#include "support/main_loop.h"
#include "support/page_script.h"
#include "support/page_server.h"
#include "support/page_view.h"
#include "support/scratch.h"
#include "webkit_engines.h"

namespace brivane::engine {
namespace {

using namespace std::chrono_literals;
using brivane::testing::holds_for;
using brivane::testing::PageServer;
using brivane::testing::Reply;
using brivane::testing::run_until;

using testing::encoded;

// A page engine in a real window, the way a browser window holds it, that counts the loads its
// view commits.
class JapanesePagesTest : public testing::EngineInWindow {
 protected:
  void SetUp() override {
    EngineInWindow::SetUp();
    view_ = WEBKIT_WEB_VIEW(view());
    ASSERT_NE(view_, nullptr);
    g_signal_connect(view_, "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, int* commits) {
                       if (event == WEBKIT_LOAD_COMMITTED) {
                         ++*commits;
                       }
                     }),
                     &commits_);
    engine_->signal_location_changed().connect(
        [this](const std::string& address) { addresses_told_.push_back(address); });
  }

  void TearDown() override {
    g_signal_handlers_disconnect_by_data(view_, &commits_);
    EngineInWindow::TearDown();
  }

  std::string run_script(const std::string& script) { return testing::run_script(view_, script); }

  WebKitWebView* view_ = nullptr;
  int commits_ = 0;
  std::vector<std::string> addresses_told_;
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
// character set or UTF-8; that second reading comes from the bytes already received.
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
    EXPECT_TRUE(holds_for(
        [&] { return commits_ == (read_twice ? 2 : 1) && server_.requests(path) == 1; }, 300ms))
        << commits_ << " loads, " << server_.requests(path) << " requests";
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

// Answers the first request for each path with its page, and closes the connection without an
// answer on any later one, as a server that has gone away does.
class AnswersOnceServer {
 public:
  AnswersOnceServer() : server_(soup_server_new(nullptr, nullptr)) {
    soup_server_add_handler(server_, nullptr, &AnswersOnceServer::on_request, this, nullptr);
    EXPECT_TRUE(soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, nullptr));
    GSList* uris = soup_server_get_uris(server_);
    port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  }
  ~AnswersOnceServer() {
    soup_server_disconnect(server_);
    g_object_unref(server_);
  }
  AnswersOnceServer(const AnswersOnceServer&) = delete;
  AnswersOnceServer& operator=(const AnswersOnceServer&) = delete;

  void on(const std::string& path, Reply reply) { replies_[path] = std::move(reply); }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  int requests(const std::string& path) { return requests_[path]; }

 private:
  static void on_request(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*,
                         gpointer data) {
    auto* self = static_cast<AnswersOnceServer*>(data);
    if (++self->requests_[path] > 1) {
      GIOStream* connection = soup_server_message_steal_connection(message);
      g_io_stream_close(connection, nullptr, nullptr);
      g_object_unref(connection);
      return;
    }
    const Reply& reply = self->replies_[path];
    soup_server_message_set_status(message, reply.status, nullptr);
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    for (const auto& [name, value] : reply.headers) {
      soup_message_headers_append(headers, name.c_str(), value.c_str());
    }
    soup_server_message_set_response(message, reply.content_type.c_str(), SOUP_MEMORY_COPY,
                                     reply.body.data(), reply.body.size());
  }

  SoupServer* server_;
  int port_ = 0;
  std::map<std::string, Reply> replies_;
  std::map<std::string, int> requests_;
};

struct RereadCase {
  const char* what;
  const char* content_type;
  const char* cache_control;  // or nullptr for none
};

// The second reading shows the bytes already received: the page is asked for once, whatever its
// server lets caches keep, and a server that no longer answers cannot replace it with a failure
// page. It stays the one entry in the history at its address, and the address reported never
// changes.
TEST_F(JapanesePagesTest, AnUnlabeledPageIsReadAgainFromTheBytesReceivedWithoutFetchingIt) {
  const RereadCase cases[] = {
      {"kept by no cache", "text/html", "no-store"},
      {"to be checked with its server first", "text/html", "no-cache"},
      {"stale at once", "text/html", "max-age=0, must-revalidate"},
      {"cacheable", "text/html", nullptr},
      {"plain text kept by no cache", "text/plain", "no-store"},
  };
  const CharsetCase row{"EUC-JP", Label::None, nullptr, "EUC-JP", true};
  AnswersOnceServer once;
  int n = 0;
  for (const auto& [what, content_type, cache_control] : cases) {
    SCOPED_TRACE(what);
    const std::string path = "/read-once" + std::to_string(++n);
    Reply reply = charset_page(row, "read once");
    if (std::string(content_type) == "text/plain") {
      reply = {encoded(kSample, row.written_in), content_type};
    }
    if (cache_control != nullptr) {
      reply.headers.emplace_back("Cache-Control", cache_control);
    }
    once.on(path, reply);
    const std::string address = once.url(path);
    engine_->navigate(server_.url("/before"));
    ASSERT_TRUE(shows("before"));
    WebKitBackForwardList* history = webkit_web_view_get_back_forward_list(view_);
    GList* before = webkit_back_forward_list_get_back_list(history);
    const guint behind = g_list_length(before);
    g_list_free(before);
    commits_ = 0;
    addresses_told_.clear();

    engine_->navigate(address);
    ASSERT_TRUE(run_until([&] { return commits_ == 2 && !loading(); })) << commits_ << " loads";
    EXPECT_TRUE(holds_for([&] { return commits_ == 2 && once.requests(path) == 1; }, 500ms))
        << commits_ << " loads, " << once.requests(path) << " requests";
    EXPECT_EQ(run_script("document.characterSet"), "EUC-JP");
    EXPECT_EQ(run_script("document.body.textContent.trim()"), kSample);
    EXPECT_EQ(string_property("uri"), address);
    EXPECT_EQ(run_script("location.href"), address);
    EXPECT_EQ(engine_->location_url(), address);
    // From the moment the user asks for the page, the address told is the page's own, all
    // through its second reading.
    const auto shown = std::find(addresses_told_.begin(), addresses_told_.end(), address);
    ASSERT_NE(shown, addresses_told_.end());
    EXPECT_EQ(std::count(shown, addresses_told_.end(), address), addresses_told_.end() - shown);
    GList* back = webkit_back_forward_list_get_back_list(history);
    EXPECT_EQ(g_list_length(back), behind + 1);
    g_list_free(back);
    EXPECT_EQ(webkit_back_forward_list_get_forward_list(history), nullptr);
    // One step back is the page before.
    engine_->go_back();
    EXPECT_TRUE(shows("before"));
  }
}

// A page its server gives rules in its headers keeps them: it is left as first read rather than
// read again from its bytes without them.
TEST_F(JapanesePagesTest, AnUnlabeledPageWhoseServerGivesItRulesIsLeftAsFirstRead) {
  const std::pair<const char*, const char*> headers[] = {
      {"Content-Security-Policy", "script-src 'none'"},
      {"Referrer-Policy", "no-referrer"},
      {"Permissions-Policy", "geolocation=()"},
      {"Cross-Origin-Opener-Policy", "same-origin"},
      {"Refresh", "3600; url=/elsewhere"},
  };
  const CharsetCase row{"EUC-JP", Label::None, nullptr, "EUC-JP", true};
  int n = 0;
  for (const auto& [name, value] : headers) {
    SCOPED_TRACE(name);
    const std::string path = "/ruled" + std::to_string(++n);
    Reply reply = charset_page(row, "ruled");
    reply.body += "<script>window.scriptRan = true</script>";
    reply.headers.emplace_back(name, value);
    server_.on(path, reply);
    commits_ = 0;
    engine_->navigate(server_.url(path));
    ASSERT_TRUE(shows("ruled"));
    EXPECT_TRUE(holds_for([&] { return commits_ == 1 && server_.requests(path) == 1; }, 500ms))
        << commits_ << " loads, " << server_.requests(path) << " requests";
    EXPECT_EQ(run_script("document.characterSet"), "Shift_JIS");
    const bool scripts_barred = std::string(name) == "Content-Security-Policy";
    EXPECT_EQ(run_script("String(window.scriptRan === true)"), scripts_barred ? "false" : "true");
  }
}

// The answer to a form sent with POST stays as first read: read again, it would stand in the
// history as a plain visit, and Refresh would fetch the address instead of sending the form.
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
  EXPECT_TRUE(holds_for([&] { return server_.requests("/answer") == 1 && commits_ == 1; }, 1s))
      << commits_ << " loads, " << server_.requests("/answer") << " requests";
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
  auto engines = make_webkit_engines();
  auto engine = engines->make();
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

// --- Faces -------------------------------------------------------------------------------

// The families a page asks for, and the installed face each must be drawn in.
struct FaceCase {
  const char* family;  // CSS font-family, or "" for none
  const char* face;
};

constexpr const char* kInstalledFaces[] = {"IPAPGothic", "IPAGothic", "IPAPMincho", "IPAMincho"};
constexpr char kFaceSample[] = "Wiiア漢ァ字1 日本語のページ";

// A page with one line of kFaceSample in each family: the families of `cases`, then each
// installed face by its own name.
std::string faces_page(const std::vector<FaceCase>& cases) {
  std::string body = "<style>body{margin:8px;font-size:32px} p{margin:0 0 6px}</style>";
  const auto line = [&](const std::string& family, const std::string& label) {
    body += "<p><span class=\"sample\" data-family=\"" + family +
            "\" style=\"font-family:" + family + "\">" + kFaceSample +
            "</span> <small style=\"font:12px monospace\">" + label + "</small></p>";
  };
  for (const auto& [family, face] : cases) {
    line(family, *family != '\0' ? family : "(no family)");
  }
  for (const char* face : kInstalledFaces) {
    line(std::string("'") + face + "'", face);
  }
  return testing::html_page("faces", body);
}

// For each sample line, its family and the measures that tell the faces apart: the width of the
// line as laid out, and the ink of two kanji drawn on a canvas in the same family (the sum of
// its pixels' alpha). Fixed-pitch faces share their widths; their strokes differ.
constexpr char kMeasureFaces[] = R"(
  [...document.querySelectorAll('.sample')].map(span => {
    const canvas = document.createElement('canvas');
    canvas.width = 120;
    canvas.height = 60;
    const context = canvas.getContext('2d');
    context.font = '48px ' + getComputedStyle(span).fontFamily;
    context.fillText('永字', 0, 50);
    const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
    let ink = 0;
    for (let i = 3; i < pixels.length; i += 4) ink += pixels[i];
    return [span.dataset.family, span.getBoundingClientRect().width.toFixed(2), ink].join('|');
  }).join('\n'))";

// The page processes started for this program: WebKitWebProcess below this process.
std::vector<int> page_processes() {
  std::vector<int> found;
  GDir* proc = g_dir_open("/proc", 0, nullptr);
  while (const char* entry = proc != nullptr ? g_dir_read_name(proc) : nullptr) {
    const int pid = std::atoi(entry);
    gchar* command = nullptr;
    if (pid <= 0 || !g_file_get_contents(("/proc/" + std::string(entry) + "/cmdline").c_str(),
                                         &command, nullptr, nullptr)) {
      continue;
    }
    const bool page_process = g_str_has_suffix(command, "/WebKitWebProcess");
    g_free(command);
    if (!page_process) {
      continue;
    }
    // Up the parents until this process or the top.
    for (int parent = pid; parent > 1;) {
      gchar* status = nullptr;
      if (!g_file_get_contents(("/proc/" + std::to_string(parent) + "/stat").c_str(), &status,
                               nullptr, nullptr)) {
        break;
      }
      const char* after_name = std::strrchr(status, ')');
      int next = 0;
      if (after_name != nullptr) {
        std::sscanf(after_name + 1, " %*c %d", &next);
      }
      g_free(status);
      if (next == getpid()) {
        found.push_back(pid);
        break;
      }
      parent = next;
    }
  }
  if (proc != nullptr) {
    g_dir_close(proc);
  }
  return found;
}

std::string mount_namespace(int pid) {
  gchar* target = g_file_read_link(("/proc/" + std::to_string(pid) + "/ns/mnt").c_str(), nullptr);
  std::string result = target != nullptr ? target : "";
  g_free(target);
  return result;
}

TEST_F(JapanesePagesTest, TheGenericFamiliesAndTheWindowsFacesPagesNameAreDrawnInTheIPAFaces) {
  const std::vector<FaceCase> cases = {
      {"", "IPAPGothic"},
      {"sans-serif", "IPAPGothic"},
      {"serif", "IPAPMincho"},
      {"monospace", "IPAGothic"},
      {"'ＭＳ Ｐゴシック'", "IPAPGothic"},
      {"'ＭＳ ゴシック'", "IPAGothic"},
      {"'ＭＳ Ｐ明朝'", "IPAPMincho"},
      {"'ＭＳ 明朝'", "IPAMincho"},
      {"'MS PGothic', sans-serif", "IPAPGothic"},
      {"'MS Mincho', serif", "IPAMincho"},
      {"'メイリオ', 'Meiryo', sans-serif", "IPAPGothic"},
  };
  server_.on("/faces", {faces_page(cases)});
  engine_->navigate(server_.url("/faces"));
  ASSERT_TRUE(shows("faces"));
  // The page titles itself once its fonts are in.
  ASSERT_EQ(run_script("document.fonts.ready.then(() => document.title = 'fonts ready'); 'asked'"),
            "asked");
  ASSERT_TRUE(run_until([&] { return title() == "fonts ready"; })) << title();

  gchar** lines = g_strsplit(run_script(kMeasureFaces).c_str(), "\n", -1);
  std::vector<std::pair<std::string, std::string>> measured;  // family, measures
  for (gchar** line = lines; *line != nullptr; ++line) {
    const std::string text = *line;
    const auto bar = text.find('|');
    measured.emplace_back(text.substr(0, bar), text.substr(bar + 1));
  }
  g_strfreev(lines);
  ASSERT_EQ(measured.size(), cases.size() + std::size(kInstalledFaces));

  // Each installed face measures differently, so the measures name the face.
  std::map<std::string, std::string> face_of;
  for (std::size_t i = cases.size(); i < measured.size(); ++i) {
    const std::string face = kInstalledFaces[i - cases.size()];
    EXPECT_FALSE(face_of.contains(measured[i].second))
        << face << " measures as " << face_of[measured[i].second];
    face_of[measured[i].second] = face;
    std::printf("| %-34s | %-28s | %s\n", face.c_str(), measured[i].second.c_str(), face.c_str());
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto found = face_of.find(measured[i].second);
    const std::string drawn = found != face_of.end() ? found->second : "another face";
    EXPECT_EQ(drawn, cases[i].face) << cases[i].family << ": " << measured[i].second;
    std::printf("| %-34s | %-28s | %s\n", *cases[i].family != '\0' ? cases[i].family : "(none)",
                measured[i].second.c_str(), drawn.c_str());
  }

  // The page was drawn by a process in a sandbox of its own, which sees none of the program's
  // files but its font configuration: the faces reached it all the same.
  const std::vector<int> pages = page_processes();
  ASSERT_FALSE(pages.empty());
  for (const int pid : pages) {
    EXPECT_NE(mount_namespace(pid), mount_namespace(getpid())) << "page process " << pid;
  }

  if (const char* path = g_getenv("BRIVANE_FACES_SCREENSHOT")) {
    bool saved = false;
    webkit_web_view_get_snapshot(
        view_, WEBKIT_SNAPSHOT_REGION_FULL_DOCUMENT, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
          auto* out = static_cast<std::pair<const char*, bool*>*>(data);
          if (GdkTexture* shot =
                  webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, nullptr)) {
            *out->second = gdk_texture_save_to_png(shot, out->first);
            g_object_unref(shot);
          }
          delete out;
        },
        new std::pair<const char*, bool*>(path, &saved));
    EXPECT_TRUE(run_until([&] { return saved; })) << path;
  }
}

// What a page learns of the faces it may use: the entries of document.fonts, and the width of a
// line in each family it names, in layout and on a canvas (canvas fonts are looked up apart).
constexpr char kFontList[] = R"(
  [[...document.fonts].map(face => face.family + ' ' + face.status).sort().join(', '),
   ...[...document.querySelectorAll('.sample')].map(span => {
     const context = document.createElement('canvas').getContext('2d');
     context.font = '32px ' + getComputedStyle(span).fontFamily;
     return span.dataset.family + ': ' + span.getBoundingClientRect().width.toFixed(2) + ' ' +
            context.measureText(span.textContent).width.toFixed(2);
   })].join('\n'))";

// A page sees the faces of a bare WebKit view: the stand-ins add nothing to document.fonts, on
// pages that name no Windows face as on those that do, which still get the IPA faces.
TEST_F(JapanesePagesTest, TheStandInsForWindowsFacesAddNoFaceThatAPageCanList) {
  const auto sample = [](const std::string& family) {
    return "<p><span class=\"sample\" data-family=\"" + family + "\" style=\"font:32px " + family +
           "\">Wiiア漢ァ字1</span></p>";
  };
  const std::string own_face =
      "<style>@font-face{font-family:PageOwn;src:local(IPAGothic)}</style>" + sample("PageOwn");
  const struct {
    const char* what;
    std::string body;
  } pages[] = {
      {"no face named", sample("sans-serif")},
      {"Windows faces named", sample("'ＭＳ Ｐゴシック'") + sample("'ＭＳ Ｐ明朝'") +
                                  sample("IPAPGothic") + sample("IPAPMincho")},
      {"a face of its own", own_face + sample("'メイリオ'")},
  };
  Gtk::Window bare_window;
  GtkWidget* bare = webkit_web_view_new();
  gtk_window_set_child(bare_window.gobj(), bare);
  bare_window.present();
  int n = 0;
  for (const auto& [what, body] : pages) {
    SCOPED_TRACE(what);
    const std::string path = "/listed" + std::to_string(++n);
    server_.on(path, {testing::html_page("listed", body)});
    engine_->navigate(server_.url(path));
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(bare), server_.url(path).c_str());
    ASSERT_TRUE(shows("listed"));
    ASSERT_TRUE(run_until([&] { return !webkit_web_view_is_loading(WEBKIT_WEB_VIEW(bare)); }));
    const std::string listed = run_script(kFontList);
    const std::string listed_bare = testing::run_script(WEBKIT_WEB_VIEW(bare), kFontList);
    std::printf("| %-20s | %s\n", what, listed.c_str());
    const std::string faces = listed.substr(0, listed.find('\n'));
    EXPECT_EQ(faces, listed_bare.substr(0, listed_bare.find('\n')));
    EXPECT_EQ(faces, body.find("PageOwn") != std::string::npos ? "PageOwn loaded" : "");
    if (std::string(what) == "Windows faces named") {
      // Each Windows face measures as its stand-in, in layout and on a canvas.
      gchar** lines = g_strsplit(listed.c_str(), "\n", -1);
      ASSERT_EQ(g_strv_length(lines), 5u);
      const auto widths = [](const char* line) { return std::string(std::strchr(line, ':')); };
      EXPECT_EQ(widths(lines[1]), widths(lines[3])) << lines[1] << " / " << lines[3];
      EXPECT_EQ(widths(lines[2]), widths(lines[4])) << lines[2] << " / " << lines[4];
      g_strfreev(lines);
    }
  }
  gtk_window_set_child(bare_window.gobj(), nullptr);
}

// --- The program's own pages for load failures --------------------------------------------

// A port on 127.0.0.1 where nothing listens: taken from a server that is then closed.
int closed_port() {
  PageServer gone;
  return gone.port();
}

// A server on 127.0.0.1 that takes each connection and closes it without an answer.
class HangUpServer {
 public:
  HangUpServer() : service_(g_socket_service_new()) {
    port_ = g_socket_listener_add_any_inet_port(G_SOCKET_LISTENER(service_), nullptr, nullptr);
    g_signal_connect(service_, "incoming",
                     G_CALLBACK(+[](GSocketService*, GSocketConnection* connection, GObject*,
                                    gpointer) -> gboolean {
                       g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
                       return TRUE;
                     }),
                     nullptr);
  }
  ~HangUpServer() {
    g_socket_service_stop(service_);
    g_socket_listener_close(G_SOCKET_LISTENER(service_));
    g_object_unref(service_);
  }
  HangUpServer(const HangUpServer&) = delete;
  HangUpServer& operator=(const HangUpServer&) = delete;

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  GSocketService* service_;
  guint16 port_ = 0;
};

struct FailureCase {
  std::string what;
  std::string typed;    // what the window asks the engine for
  std::string address;  // the address that fails and that the page and the address box show
  const char* title;
  const char* says;
  bool retry_link;
};

TEST_F(JapanesePagesTest, EachLoadFailureShowsItsJapanesePageAndKeepsTheFailedAddress) {
  HangUpServer hang_up;
  server_.on("/to-mail", testing::redirect("http://127.0.0.1:25/mail"));
  const std::string missing_file =
      "file://" + std::string(g_get_home_dir()) + "/%E3%81%AA%E3%81%84.html";
  const std::string refused = "http://127.0.0.1:" + std::to_string(closed_port()) + "/page";
  // No resolver is asked about a name with a label longer than 63 letters: nothing leaves the
  // machine.
  const std::string unknown_host = "http://" + std::string(64, 'x') + ".test/";
  const std::vector<FailureCase> cases = {
      {"connection refused", refused, refused, "サーバーに接続できませんでした",
       "127.0.0.1 のサーバーが接続を受け付けませんでした。", true},
      {"host not found", unknown_host, unknown_host, "サーバーが見つかりませんでした",
       "というサーバーは見つかりませんでした。", true},
      {"bad address", "http://999.1.1.1/", "http://999.1.1.1/", "アドレスが正しくありません",
       "このアドレスは書き方が正しくないため、開けませんでした。", true},
      {"bad address with markup", "http://<b>x</b>/", "http://<b>x</b>/",
       "アドレスが正しくありません", "書き方が正しくない", true},
      {"scheme not shown", "view-source:http://127.0.0.1/", "view-source:http://127.0.0.1/",
       "このアドレスは表示できません",
       "「view-source:」で始まるアドレスは、このブラウザでは表示できません。", false},
      {"blocked port", "http://127.0.0.1:25/", "http://127.0.0.1:25/",
       "このポートには接続できません",
       "ポート 25 番はメールなどウェブ以外の通信に使われるポートです。", true},
      {"redirect to a blocked port", server_.url("/to-mail"), "http://127.0.0.1:25/mail",
       "このポートには接続できません", "ポート 25 番", true},
      {"file not found", missing_file, missing_file, "ファイルが見つかりませんでした",
       "このファイルはありません。", false},
      {"connection closed without an answer", hang_up.url("/"), hang_up.url("/"),
       "ページを読み込めませんでした", "からこのページを読み込む途中で問題が起きました。", true},
  };
  for (const FailureCase& row : cases) {
    SCOPED_TRACE(row.what);
    // Each failure follows a page that loaded, which the failure page then stands in for.
    engine_->navigate(server_.url("/before"));
    ASSERT_TRUE(shows("before"));
    addresses_told_.clear();

    engine_->navigate(row.typed);
    ASSERT_TRUE(shows(row.title)) << "title: " << title();
    EXPECT_TRUE(holds_for([&] { return title() == row.title; }, 200ms)) << title();
    EXPECT_EQ(engine_->location_url(), row.address);
    ASSERT_FALSE(addresses_told_.empty());
    EXPECT_EQ(addresses_told_.back(), row.address);
    const std::string text = run_script("document.body.innerText");
    EXPECT_NE(text.find(row.says), std::string::npos) << text;
    EXPECT_NE(text.find(row.address), std::string::npos) << text;
    EXPECT_EQ(run_script("document.documentElement.lang"), "ja");
    // The address is text, never markup or script.
    EXPECT_EQ(run_script("document.querySelectorAll('b, script').length"), "0");
    EXPECT_EQ(run_script("(document.querySelector('a') || {getAttribute: () => 'none'})"
                         ".getAttribute('href')"),
              row.retry_link ? row.address : "none");
    std::printf("| %-36s | %s | %s\n", row.what.c_str(), row.title,
                run_script("document.querySelector('p').textContent").c_str());
  }
}

// The link on a failure page tries the address again: once the server is up, the page shows.
TEST_F(JapanesePagesTest, TheRetryLinkLoadsTheAddressOnceItsServerIsUp) {
  const int port = closed_port();
  const std::string address = "http://127.0.0.1:" + std::to_string(port) + "/later";
  engine_->navigate(address);
  ASSERT_TRUE(shows("サーバーに接続できませんでした"));

  SoupServer* server = soup_server_new(nullptr, nullptr);
  soup_server_add_handler(
      server, "/later",
      [](SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer) {
        const std::string page = testing::html_page("up at last");
        soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
        soup_server_message_set_response(message, "text/html; charset=utf-8", SOUP_MEMORY_COPY,
                                         page.data(), page.size());
      },
      nullptr, nullptr);
  ASSERT_TRUE(soup_server_listen_local(server, port, SOUP_SERVER_LISTEN_IPV4_ONLY, nullptr));
  run_script("document.querySelector('a').click()");
  EXPECT_TRUE(shows("up at last"));
  EXPECT_EQ(engine_->location_url(), address);
  soup_server_disconnect(server);
  g_object_unref(server);
}

}  // namespace
}  // namespace brivane::engine

// Its own main: run with --report-languages (in the environment a test chose), the program
// prints the languages its pages are asked for in.
int main(int argc, char** argv) {
  brivane::testing::isolate_process();
  brivane::engine::offer_face_stand_ins();
  gtk_init();
  Gtk::init_gtkmm_internals();
  if (argc == 2 && std::string(argv[1]) == "--report-languages") {
    return brivane::engine::report_languages();
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
