// What the page engine does around the pages themselves: new windows, downloads, crashed page
// processes, bad certificates, permission requests, the shared network session, the busy
// pointer. Real WebKit views against servers on 127.0.0.1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/window.h>
#include <libsoup/soup.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "page_notice.h"
#include "support/engine_in_window.h"
#include "support/files.h"
#include "support/main_loop.h"
#include "support/page_script.h"
#include "support/page_server.h"
#include "support/xdotool.h"
#include "webkit_engines.h"

namespace brivane::engine {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using brivane::testing::attachment;
using brivane::testing::drain_main_loop;
using brivane::testing::entries;
using brivane::testing::file_bytes;
using brivane::testing::holds_for;
using brivane::testing::html_page;
using brivane::testing::move_pointer;
using brivane::testing::PageServer;
using brivane::testing::Reply;
using brivane::testing::run_until;

// An HTTP server on 127.0.0.1 that starts a download, sends a little of it and keeps the
// connection open until hang_up(), which closes it with the download unfinished.
class BrokenDownloadServer {
 public:
  BrokenDownloadServer() : service_(g_socket_service_new()) {
    GError* error = nullptr;
    GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
    GSocketAddress* bound = nullptr;
    if (!g_socket_listener_add_address(G_SOCKET_LISTENER(service_), address, G_SOCKET_TYPE_STREAM,
                                       G_SOCKET_PROTOCOL_TCP, nullptr, &bound, &error)) {
      ADD_FAILURE() << "cannot listen: " << error->message;
      g_error_free(error);
    } else {
      port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
      g_object_unref(bound);
    }
    g_object_unref(address);
    g_object_unref(loopback);
    g_signal_connect(service_, "incoming", G_CALLBACK(&BrokenDownloadServer::on_incoming), this);
  }

  ~BrokenDownloadServer() {
    hang_up();
    g_socket_service_stop(service_);
    g_socket_listener_close(G_SOCKET_LISTENER(service_));
    g_object_unref(service_);
    // Reads still pending end with the connections closed above.
    drain_main_loop();
  }

  BrokenDownloadServer(const BrokenDownloadServer&) = delete;
  BrokenDownloadServer& operator=(const BrokenDownloadServer&) = delete;

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  bool answered() const { return answered_; }

  void hang_up() {
    for (auto& client : clients_) {
      g_socket_close(g_socket_connection_get_socket(client->connection), nullptr);
    }
  }

 private:
  struct Client {
    BrokenDownloadServer* server;
    GSocketConnection* connection;
    std::string request;
    char buffer[1024];
    ~Client() { g_object_unref(connection); }
  };

  static gboolean on_incoming(GSocketService*, GSocketConnection* connection, GObject*,
                              gpointer data) {
    auto* self = static_cast<BrokenDownloadServer*>(data);
    self->clients_.push_back(
        std::make_unique<Client>(self, G_SOCKET_CONNECTION(g_object_ref(connection))));
    read_more(self->clients_.back().get());
    return TRUE;
  }

  // The request is read to its end before answering, so closing later is a plain end of the
  // stream. Reads never block: WebKit may open a connection it sends nothing on.
  static void read_more(Client* client) {
    g_input_stream_read_async(
        g_io_stream_get_input_stream(G_IO_STREAM(client->connection)), client->buffer,
        sizeof client->buffer, G_PRIORITY_DEFAULT, nullptr,
        [](GObject* in, GAsyncResult* result, gpointer data) {
          auto* client = static_cast<Client*>(data);
          const gssize got = g_input_stream_read_finish(G_INPUT_STREAM(in), result, nullptr);
          if (got <= 0) {
            return;
          }
          client->request.append(client->buffer, got);
          if (client->request.find("\r\n\r\n") == std::string::npos) {
            read_more(client);
          } else {
            client->server->answer(client->connection);
          }
        },
        client);
  }

  void answer(GSocketConnection* connection) {
    // Small enough for the socket's buffers: WebKit reads on only once the test's main loop,
    // which runs the view too, has decided to download.
    const std::string part(4 * 1024, 'x');
    const std::string head =
        "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
        "Content-Disposition: attachment; filename=\"broken.bin\"\r\nContent-Length: " +
        std::to_string(part.size() * 256) + "\r\n\r\n";
    GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection));
    g_output_stream_write_all(out, head.data(), head.size(), nullptr, nullptr, nullptr);
    g_output_stream_write_all(out, part.data(), part.size(), nullptr, nullptr, nullptr);
    answered_ = true;
  }

  GSocketService* service_;
  int port_ = 0;
  bool answered_ = false;
  std::vector<std::unique_ptr<Client>> clients_;
};

// Every widget of `type` inside `widget`.
void find_all(GtkWidget* widget, GType type, std::vector<GtkWidget*>& found) {
  if (G_TYPE_CHECK_INSTANCE_TYPE(widget, type)) {
    found.push_back(widget);
  }
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    find_all(child, type, found);
  }
}

// Counts the emissions of a view signal on any view, whoever handles it.
class SignalCounter {
 public:
  explicit SignalCounter(const char* signal)
      : id_(g_signal_lookup(signal, WEBKIT_TYPE_WEB_VIEW)),
        hook_(g_signal_add_emission_hook(id_, 0, &SignalCounter::on_emission, this, nullptr)) {}
  ~SignalCounter() { g_signal_remove_emission_hook(id_, hook_); }
  SignalCounter(const SignalCounter&) = delete;
  SignalCounter& operator=(const SignalCounter&) = delete;

  int count() const { return count_; }
  // The type of the object each emission carried first (the request, the dialog, ...).
  const std::vector<std::string>& carried() const { return carried_; }
  // The message of each error an emission carried (a failed load's), one per line.
  std::string errors() const {
    std::string text;
    for (const auto& error : errors_) {
      text += std::string(g_quark_to_string(error.domain)) + " " + std::to_string(error.code) +
              ": " + error.message + "\n";
    }
    return text;
  }
  // How many emissions carried an error other than `code` of `domain`.
  int errors_other_than(GQuark domain, int code) const {
    return static_cast<int>(std::count_if(errors_.begin(), errors_.end(), [&](const auto& error) {
      return error.domain != domain || error.code != code;
    }));
  }

 private:
  static gboolean on_emission(GSignalInvocationHint*, guint n, const GValue* values,
                              gpointer data) {
    auto* self = static_cast<SignalCounter*>(data);
    ++self->count_;
    if (n > 1 && G_VALUE_HOLDS_OBJECT(&values[1]) && g_value_get_object(&values[1]) != nullptr) {
      self->carried_.push_back(G_OBJECT_TYPE_NAME(g_value_get_object(&values[1])));
    }
    for (guint i = 1; i < n; ++i) {
      if (G_VALUE_HOLDS(&values[i], G_TYPE_ERROR) && g_value_get_boxed(&values[i]) != nullptr) {
        const auto* error = static_cast<const GError*>(g_value_get_boxed(&values[i]));
        self->errors_.push_back({error->domain, error->code, error->message});
      }
    }
    return TRUE;
  }

  guint id_;
  gulong hook_;
  int count_ = 0;
  std::vector<std::string> carried_;
  struct CarriedError {
    GQuark domain;
    int code;
    std::string message;
  };
  std::vector<CarriedError> errors_;
};

// The engine in its window, with its page view at hand for WebKit's own calls.
class PageHandlingTest : public testing::EngineInWindow {
 protected:
  void SetUp() override {
    EngineInWindow::SetUp();
    view_ = WEBKIT_WEB_VIEW(view());
    ASSERT_NE(view_, nullptr);
  }

  std::string run_script(const std::string& script) { return testing::run_script(view_, script); }

  // The newest line of the notice.
  GtkLabel* notice_label() {
    std::vector<GtkWidget*> revealers;
    find_all(GTK_WIDGET(engine_->widget().gobj()), GTK_TYPE_REVEALER, revealers);
    if (revealers.size() != 1) {
      return nullptr;
    }
    std::vector<GtkWidget*> labels;
    find_all(revealers.front(), GTK_TYPE_LABEL, labels);
    return labels.empty() ? nullptr : GTK_LABEL(labels.back());
  }
  std::string notice_text() {
    GtkLabel* label = notice_label();
    return label != nullptr ? gtk_label_get_text(label) : "";
  }
  bool notice_shown() {
    std::vector<GtkWidget*> revealers;
    find_all(GTK_WIDGET(engine_->widget().gobj()), GTK_TYPE_REVEALER, revealers);
    return revealers.size() == 1 && gtk_revealer_get_reveal_child(GTK_REVEALER(revealers[0]));
  }

  static fs::path downloads() { return fs::path(g_get_home_dir()) / "Downloads"; }

  WebKitWebView* view_ = nullptr;
};

// --- New windows -------------------------------------------------------------------------

// No click asked for it: the page could as well have gone there by itself, so nothing is blocked.
TEST_F(PageHandlingTest, AScriptOpeningAnEmptyWindowLeavesThePageAlone) {
  engine_->navigate(server_.url("/start"));
  ASSERT_TRUE(shows("start"));

  run_script("window.open(); 'done'");
  EXPECT_TRUE(holds_for(
      [&] { return title() == "start" && engine_->location_url() == server_.url("/start"); },
      500ms))
      << "\"" << title() << "\" at " << engine_->location_url();
}

// --- Forms sent again ---------------------------------------------------------------------

class FormTest : public PageHandlingTest {
 protected:
  void SetUp() override {
    PageHandlingTest::SetUp();
    server_.on("/form", {html_page("form",
                                   "<form method=post action=/posted><input name=q value=x>"
                                   "</form>")});
    // Neither the server nor the page lets it be kept.
    Reply posted{html_page("posted", "<script>addEventListener('unload', () => {})</script>")};
    posted.headers = {{"Cache-Control", "no-store"}};
    server_.on("/posted", posted);
  }

  // Sends the form; returns the number of forms the server has had.
  int send_form() {
    engine_->navigate(server_.url("/form"));
    EXPECT_TRUE(shows("form"));
    run_script("document.forms[0].submit(); 'sent'");
    EXPECT_TRUE(shows("posted"));
    return server_.requests("/posted");
  }

  GtkWidget* page_area() { return engine_->widget().gobj(); }
};

// Refresh of a form's answer asks first. Cancel leaves the page shown as it was and the server
// sees no second form; the send button sends it again.
TEST_F(FormTest, RefreshSendsAFormAgainOnlyWhenTheUserSaysSo) {
  const int sent = send_form();
  for (const bool send : {false, true}) {
    engine_->refresh();
    ASSERT_TRUE(run_until([&] { return testing::page_dialog_shown(page_area()); }));
    EXPECT_NE(testing::text_in(testing::shown_page_dialog(page_area()))
                  .find("フォームのデータを再送信しますか？"),
              std::string::npos);
    ASSERT_TRUE(testing::answer_page_dialog(page_area(), send));
    if (!send) {
      EXPECT_TRUE(run_until([&] { return !loading(); }));
      EXPECT_TRUE(holds_for(
          [&] {
            return server_.requests("/posted") == sent &&
                   engine_->location_url() == server_.url("/posted") && title() == "posted";
          },
          300ms))
          << "cancelled: " << server_.requests("/posted") << " forms sent, \"" << title()
          << "\" at " << engine_->location_url();
    }
  }
  EXPECT_TRUE(shows("posted"));
  EXPECT_EQ(server_.requests("/posted"), sent + 1);
  EXPECT_FALSE(testing::page_dialog_shown(page_area()));
}

// The user's next page answers the question as cancelled.
TEST_F(FormTest, AnotherPageEndsTheQuestion) {
  const int sent = send_form();
  engine_->refresh();
  ASSERT_TRUE(run_until([&] { return testing::page_dialog_shown(page_area()); }));
  engine_->navigate(server_.url("/other"));
  EXPECT_TRUE(shows("other"));
  EXPECT_FALSE(testing::page_dialog_shown(page_area()));
  EXPECT_EQ(server_.requests("/posted"), sent);
}

// Going back to a form's answer shows the one the engine kept, without sending the form again.
TEST_F(FormTest, BackToAFormsAnswerShowsItWithoutSendingTheFormAgain) {
  const int sent = send_form();
  engine_->navigate(server_.url("/other"));
  ASSERT_TRUE(shows("other"));
  engine_->go_back();
  EXPECT_TRUE(run_until([&] { return engine_->location_url() == server_.url("/posted"); }));
  EXPECT_TRUE(shows("posted"));
  EXPECT_EQ(server_.requests("/posted"), sent);
  EXPECT_FALSE(testing::page_dialog_shown(page_area()));
}

// --- Downloads ---------------------------------------------------------------------------

class DownloadTest : public PageHandlingTest {
 protected:
  void SetUp() override {
    PageHandlingTest::SetUp();
    testing::remove_in_scratch(downloads());
    engine_->navigate(server_.url("/start"));
    ASSERT_TRUE(shows("start"));
  }

  // Clicks the cancel button of the one download line over the page of `engine`.
  static bool click_cancel(Engine& engine) {
    std::vector<GtkWidget*> revealers;
    find_all(GTK_WIDGET(engine.widget().gobj()), GTK_TYPE_REVEALER, revealers);
    std::vector<GtkWidget*> buttons;
    if (revealers.size() == 1) {
      find_all(revealers.front(), GTK_TYPE_BUTTON, buttons);
    }
    if (buttons.size() != 1) {
      return false;
    }
    g_signal_emit_by_name(buttons.front(), "clicked");
    return true;
  }

  // Downloads `path`, waits until it is saved and returns the name of the new file.
  std::string download(const std::string& path) {
    const auto before = entries(downloads());
    engine_->navigate(server_.url(path));
    std::string name;
    const bool saved = run_until([&] {
      for (const auto& file : entries(downloads())) {
        if (!before.contains(file) && !file.ends_with(".wkdownload")) {
          name = file;
        }
      }
      return !name.empty() && notice_text() == "保存しました: " + (downloads() / name).string();
    });
    EXPECT_TRUE(saved) << path << ", notice: " << notice_text();
    EXPECT_EQ(entries(downloads()).size(), before.size() + 1) << "one new file";
    return saved ? name : "";
  }
};

TEST_F(DownloadTest, AnAttachmentIsSavedIntoTheDownloadsFolderAndThePageStays) {
  server_.on("/report", attachment("attachment; filename=\"report.pdf\"", "%PDF-1.4 report"));
  EXPECT_EQ(download("/report"), "report.pdf");
  EXPECT_EQ(file_bytes(downloads() / "report.pdf"), "%PDF-1.4 report");
  EXPECT_TRUE(notice_shown());
  EXPECT_EQ(title(), "start");
  EXPECT_EQ(engine_->location_url(), server_.url("/start"));
}

// Shown pages would otherwise be shown: the attachment mark alone makes them downloads.
TEST_F(DownloadTest, AnAttachmentOfAKindTheViewCouldShowIsSavedAsWell) {
  server_.on("/page.html",
             {html_page("never shown"), "text/html", {{"Content-Disposition", "attachment"}}});
  EXPECT_EQ(download("/page.html"), "page.html");
  EXPECT_EQ(title(), "start");
}

TEST_F(DownloadTest, AResponseOfAnUnknownTypeIsSavedUnderTheNameInItsAddress) {
  server_.on("/files/data.bin", {"\x01\x02 data", "application/x-brivane-unknown"});
  EXPECT_EQ(download("/files/data.bin"), "data.bin");
  EXPECT_EQ(file_bytes(downloads() / "data.bin"), "\x01\x02 data");
  EXPECT_EQ(title(), "start");
}

TEST_F(DownloadTest, HostileNamesAreMadeSafeAndNothingLandsOutsideTheFolder) {
  const struct {
    const char* disposition;
    const char* safe;
  } cases[] = {
      {"attachment; filename=\"../../x\"", "x"},
      {"attachment; filename=\".bashrc\"", "bashrc"},
      {"attachment; filename=\"/tmp/abs.txt\"", "abs.txt"},
      {"attachment; filename*=UTF-8''..%2F..%2Fencoded.txt", "encoded.txt"},
      // U+2028 and U+2029 break lines wherever the name is shown or listed.
      {"attachment; filename*=UTF-8''two%E2%80%A8lines%E2%80%A9.txt", "twolines.txt"},
  };
  int n = 0;
  for (const auto& [disposition, safe] : cases) {
    const std::string path = "/hostile" + std::to_string(++n);
    server_.on(path, attachment(disposition, path));
    EXPECT_EQ(download(path), safe) << disposition;
    EXPECT_EQ(file_bytes(downloads() / safe), path);
  }
  // Only the folder holds what was downloaded.
  for (const auto& entry : fs::recursive_directory_iterator(testing::scratch())) {
    if (entry.is_regular_file() && entry.path().parent_path() != downloads()) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name != "x" && name != "bashrc" && name != ".bashrc" && name != "abs.txt" &&
                  name != "encoded.txt" && name != "twolines.txt")
          << entry.path();
    }
  }
}

TEST_F(DownloadTest, AnExistingFileIsNeverOverwritten) {
  fs::create_directories(downloads());
  std::ofstream(downloads() / "notes.txt") << "mine";
  server_.on("/notes", attachment("attachment; filename=\"notes.txt\"", "first"));
  EXPECT_EQ(download("/notes"), "notes (1).txt");
  EXPECT_EQ(download("/notes"), "notes (2).txt");
  EXPECT_EQ(file_bytes(downloads() / "notes.txt"), "mine");
  EXPECT_EQ(file_bytes(downloads() / "notes (1).txt"), "first");
  EXPECT_EQ(file_bytes(downloads() / "notes (2).txt"), "first");
}

TEST_F(DownloadTest, TheDesktopsDownloadsFolderIsUsedAndCreated) {
  const fs::path config = g_get_user_config_dir();
  ASSERT_TRUE(testing::in_scratch(config)) << config;
  const fs::path saved = fs::path(g_get_home_dir()) / "保存先";
  testing::remove_in_scratch(saved);
  fs::create_directories(config);
  std::ofstream(config / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"$HOME/保存先\"\n";
  g_reload_user_special_dirs_cache();
  server_.on("/file", attachment("attachment; filename=\"file.txt\"", "text"));

  engine_->navigate(server_.url("/file"));
  EXPECT_TRUE(run_until([&] {
    return notice_text() == "保存しました: " + (saved / "file.txt").string();
  })) << notice_text();
  EXPECT_EQ(file_bytes(saved / "file.txt"), "text");
  EXPECT_FALSE(fs::exists(downloads()));

  // GLib keeps a folder it knew when the file names none, so the file names the usual one.
  std::ofstream(config / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n";
  g_reload_user_special_dirs_cache();
}

TEST_F(DownloadTest, ADownloadCutOffMidwayLeavesNoFileUnderItsName) {
  BrokenDownloadServer broken;
  engine_->navigate(broken.url("/broken"));
  ASSERT_TRUE(run_until([&] { return notice_text() == "ダウンロードしています: broken.bin"; }))
      << notice_text();
  // Part of it has arrived; now the server goes away.
  ASSERT_TRUE(run_until([&] { return broken.answered() && !entries(downloads()).empty(); }));
  broken.hang_up();

  ASSERT_TRUE(run_until([&] {
    return notice_text() == "ダウンロードできませんでした: broken.bin";
  })) << notice_text();
  EXPECT_TRUE(run_until([&] { return entries(downloads()).empty(); }))
      << *entries(downloads()).begin();
  // The failed name is free again for the next try.
  server_.on("/broken.bin", attachment("attachment; filename=\"broken.bin\"", "whole"));
  EXPECT_EQ(download("/broken.bin"), "broken.bin");
}

// A page that starts downloads on its own gets one per page load; the rest never start.
TEST_F(DownloadTest, APageStartingDownloadsOnItsOwnGetsOne) {
  std::string frames;
  for (int i = 1; i <= 5; ++i) {
    const std::string path = "/auto" + std::to_string(i);
    server_.on(path, attachment("attachment; filename=\"auto" + std::to_string(i) + ".bin\"", "x"));
    frames += "<iframe style='display:none' src='" + path + "'></iframe>";
  }
  server_.on("/dropper", {html_page("dropper", frames)});
  engine_->navigate(server_.url("/dropper"));
  ASSERT_TRUE(shows("dropper"));
  // Once the one download is saved, no other file comes.
  ASSERT_TRUE(run_until([&] { return notice_text().starts_with("保存しました: "); }))
      << notice_text();
  EXPECT_TRUE(holds_for([&] { return entries(downloads()).size() == 1u; }, 1500ms))
      << entries(downloads()).size() << " downloads";
}

// A page that loads itself again and again, starting a download from a hidden frame each time,
// gets three from its site within the minute, not one a load.
TEST_F(DownloadTest, APageReloadingItselfGetsThreeDownloadsAMinute) {
  server_.on("/again.bin", attachment("attachment; filename=\"again.bin\"", "x"));
  server_.on("/reloader", {html_page("reloader",
                                     "<iframe style='display:none' src='/again.bin'></iframe>"
                                     "<script>setTimeout(() => location.reload(), 400)</script>")});
  engine_->navigate(server_.url("/reloader"));
  ASSERT_TRUE(run_until([&] { return server_.requests("/again.bin") >= 10; }, 30s));
  EXPECT_TRUE(holds_for([&] { return entries(downloads()).size() == 3u; }, 500ms))
      << entries(downloads()).size() << " downloads";
  // The refused ones are not reported as failures, which would push the saved ones off the
  // notice.
  const std::string notices = testing::text_in(engine_->widget().gobj());
  EXPECT_EQ(notices.find("ダウンロードできませんでした"), std::string::npos) << notices;
}

// Cancelled from its notice, a download stops and leaves nothing behind; its line says so.
TEST_F(DownloadTest, ADownloadCancelledFromItsNoticeLeavesNothing) {
  BrokenDownloadServer endless;
  engine_->navigate(endless.url("/endless"));
  ASSERT_TRUE(run_until([&] { return notice_text() == "ダウンロードしています: broken.bin"; }))
      << notice_text();
  ASSERT_TRUE(run_until([&] { return endless.answered() && !entries(downloads()).empty(); }));

  ASSERT_TRUE(click_cancel(*engine_));
  EXPECT_TRUE(run_until([&] { return notice_text() == "ダウンロードを中止しました: broken.bin"; }))
      << notice_text();
  EXPECT_TRUE(run_until([&] { return entries(downloads()).empty(); }))
      << *entries(downloads()).begin();
}

// However its window goes, a download still running there is cancelled and removes what it
// wrote: the window closing (its engine going), right after the user cancelled it too, or with
// the whole program (the session's owner going as well), which comes last.
TEST_F(DownloadTest, ADownloadEndsWithItsWindow) {
  const struct {
    const char* how;
    bool cancelled_first;
    bool program_ends;
  } cases[] = {
      {"the window closes", false, false},
      {"the user cancelled it as the window closes", true, false},
      {"the program ends", false, true},
  };
  for (const auto& [how, cancelled_first, program_ends] : cases) {
    SCOPED_TRACE(how);
    auto engine = engines_->make();
    Gtk::Window window;
    window.set_child(engine->widget());
    window.present();
    BrokenDownloadServer endless;
    engine->navigate(endless.url("/endless"));
    ASSERT_TRUE(run_until([&] { return endless.answered() && !entries(downloads()).empty(); }));
    if (cancelled_first) {
      ASSERT_TRUE(click_cancel(*engine));
    }
    window.unset_child();
    engine.reset();
    if (program_ends) {
      window_.unset_child();
      engine_.reset();
      engines_.reset();
    }
    EXPECT_TRUE(run_until([&] { return entries(downloads()).empty(); }))
        << *entries(downloads()).begin();
    testing::drain_main_loop();
  }
}

// A failed download's line stays while later downloads come and go.
TEST_F(DownloadTest, ALaterDownloadNeverHidesAnEarlierFailure) {
  BrokenDownloadServer broken;
  engine_->navigate(broken.url("/broken"));
  ASSERT_TRUE(run_until([&] { return broken.answered() && !entries(downloads()).empty(); }));
  broken.hang_up();
  ASSERT_TRUE(
      run_until([&] { return notice_text() == "ダウンロードできませんでした: broken.bin"; }));

  server_.on("/good", attachment("attachment; filename=\"good.txt\"", "good"));
  ASSERT_EQ(download("/good"), "good.txt");
  std::vector<GtkWidget*> labels;
  find_all(GTK_WIDGET(engine_->widget().gobj()), GTK_TYPE_LABEL, labels);
  std::vector<std::string> texts;
  for (GtkWidget* label : labels) {
    texts.push_back(gtk_label_get_text(GTK_LABEL(label)));
  }
  EXPECT_THAT(texts, ::testing::Contains("ダウンロードできませんでした: broken.bin"));
  // The saved line goes by itself; the failure, shown before it, stays until the user closes it.
  EXPECT_TRUE(run_until([&] { return notice_text() == "ダウンロードできませんでした: broken.bin"; },
                        PageNotice::kShownFor + 5s))
      << notice_text();
  EXPECT_TRUE(notice_shown());
}

TEST_F(DownloadTest, TheNoticeGoesAwayByItself) {
  server_.on("/a", attachment("attachment; filename=\"a.txt\"", "a"));
  ASSERT_EQ(download("/a"), "a.txt");
  ASSERT_TRUE(notice_shown());
  EXPECT_TRUE(run_until([&] { return !notice_shown(); }, PageNotice::kShownFor + 3s));
  // It lies over the page without taking any of the page's room.
  GtkWidget* overlay = GTK_WIDGET(engine_->widget().gobj());
  EXPECT_EQ(gtk_widget_get_width(GTK_WIDGET(view_)), gtk_widget_get_width(overlay));
  EXPECT_EQ(gtk_widget_get_height(GTK_WIDGET(view_)), gtk_widget_get_height(overlay));
  EXPECT_GT(gtk_widget_get_width(overlay), 0);
}

// --- Crashed page processes --------------------------------------------------------------

TEST_F(PageHandlingTest, AKilledPageIsReloadedOnceThenAQuickSecondKillShowsANotice) {
  // Another view of the program, which a crash of this page must leave alone.
  auto other = engines_->make();
  Gtk::Window other_window;
  other_window.set_child(other->widget());
  other_window.present();
  other->navigate(server_.url("/other"));

  // "&lt;" shows as "<" unless the notice escapes the address.
  const std::string address = server_.url("/page?a=1&lt;b");
  engine_->navigate(address);
  ASSERT_TRUE(shows("page"));
  ASSERT_TRUE(run_until([&] { return server_.requests("/other") == 1; }));
  // Left in the page's process; gone once another process shows the page.
  ASSERT_EQ(run_script("window.marker = 'old'"), "old");

  webkit_web_view_terminate_web_process(view_);
  ASSERT_TRUE(run_until([&] { return run_script("typeof window.marker") == "undefined"; }));
  EXPECT_TRUE(shows("page"));
  EXPECT_EQ(engine_->location_url(), address);

  webkit_web_view_terminate_web_process(view_);
  ASSERT_TRUE(shows("ページを表示できませんでした"));
  EXPECT_EQ(engine_->location_url(), address);
  const std::string text = run_script("document.body.innerText");
  EXPECT_NE(text.find(address), std::string::npos) << text;
  EXPECT_EQ(run_script("document.querySelector('a').getAttribute('href')"), address);

  // The link tries again.
  const int requests = server_.requests("/page");
  run_script("document.querySelector('a').click()");
  ASSERT_TRUE(shows("page"));
  EXPECT_EQ(server_.requests("/page"), requests + 1);
  EXPECT_EQ(engine_->location_url(), address);

  EXPECT_EQ(server_.requests("/other"), 1);
  other_window.unset_child();
}

TEST_F(PageHandlingTest, AKilledBlankViewStaysBlankAndCarriesOn) {
  webkit_web_view_terminate_web_process(view_);
  EXPECT_TRUE(holds_for([&] { return engine_->location_url().empty(); }, 300ms))
      << engine_->location_url();
  engine_->navigate(server_.url("/page"));
  EXPECT_TRUE(shows("page"));
}

// --- Certificates ------------------------------------------------------------------------

// A self-signed certificate for 127.0.0.1, made by openssl in the test's scratch folder.
GTlsCertificate* self_signed_certificate() {
  const fs::path folder = testing::scratch() / "tls";
  fs::create_directories(folder);
  const std::string key = (folder / "key.pem").string();
  const std::string cert = (folder / "cert.pem").string();
  const std::string command =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
      "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
      key + " -out " + cert;
  gint status = 0;
  gchar* errors = nullptr;
  if (!g_spawn_command_line_sync(command.c_str(), nullptr, &errors, &status, nullptr) ||
      !g_spawn_check_wait_status(status, nullptr)) {
    ADD_FAILURE() << "openssl failed: " << (errors != nullptr ? errors : "");
    g_free(errors);
    return nullptr;
  }
  g_free(errors);
  GError* error = nullptr;
  GTlsCertificate* certificate =
      g_tls_certificate_new_from_files(cert.c_str(), key.c_str(), &error);
  if (certificate == nullptr) {
    ADD_FAILURE() << error->message;
    g_error_free(error);
  }
  return certificate;
}

TEST_F(PageHandlingTest, ABadCertificateShowsOurErrorPageAndLoadsNothingFromTheHost) {
  GTlsCertificate* certificate = self_signed_certificate();
  ASSERT_NE(certificate, nullptr);
  PageServer secure(certificate);
  g_object_unref(certificate);
  secure.on("/secret", {html_page("secret",
                                  "<img src=\"/image.png\"><script src=\"/s.js\">"
                                  "</script>")});
  SignalCounter failures("load-failed");
  SignalCounter tls_failures("load-failed-with-tls-errors");

  const std::string address = secure.url("/secret");
  engine_->navigate(address);
  ASSERT_TRUE(shows("安全に接続できません"))
      << tls_failures.count() << " certificate failures; other failures:\n"
      << failures.errors();
  EXPECT_EQ(engine_->location_url(), address);
  const std::string text = run_script("document.body.innerText");
  EXPECT_NE(text.find("127.0.0.1"), std::string::npos) << text;
  EXPECT_NE(text.find("証明書の発行元が信頼されていません"), std::string::npos) << text;
  // Nothing to click through to the page.
  EXPECT_EQ(run_script("document.querySelectorAll('a,button,form,input').length"), "0");

  // Loading it again changes nothing. A load the network dropped as cancelled is asked for
  // again, not shown as failed.
  engine_->refresh();
  EXPECT_TRUE(holds_for(
      [&] {
        return secure.all_requests() == 0 &&
               failures.errors_other_than(G_IO_ERROR, G_IO_ERROR_CANCELLED) == 0;
      },
      500ms))
      << secure.all_requests() << " requests reached the server; WebKit's own error page was "
      << "asked for: " << failures.errors();
  EXPECT_TRUE(shows("安全に接続できません"));
}

// Now and then the first load of a page whose certificate does not check out ends with GIO's own
// "cancelled" and no word of the certificate. Here the refused connections' failures are told
// so, the first `told_cancelled` of them: the user's load is asked for once more, and only once.
class FailuresToldCancelled {
 public:
  explicit FailuresToldCancelled(int told_cancelled)
      : id_(g_signal_lookup("load-failed", WEBKIT_TYPE_WEB_VIEW)),
        left_(told_cancelled),
        hook_(g_signal_add_emission_hook(id_, 0, &FailuresToldCancelled::on_failure, this,
                                         nullptr)) {}
  ~FailuresToldCancelled() { g_signal_remove_emission_hook(id_, hook_); }
  FailuresToldCancelled(const FailuresToldCancelled&) = delete;
  FailuresToldCancelled& operator=(const FailuresToldCancelled&) = delete;

  int failures() const { return failures_; }

 private:
  // Runs before the view's handlers see the failure.
  static gboolean on_failure(GSignalInvocationHint*, guint, const GValue* values, gpointer data) {
    auto* self = static_cast<FailuresToldCancelled*>(data);
    ++self->failures_;
    auto* error = static_cast<GError*>(g_value_get_boxed(&values[3]));
    if (self->left_ > 0 && error != nullptr) {
      --self->left_;
      error->domain = G_IO_ERROR;
      error->code = G_IO_ERROR_CANCELLED;
    }
    return TRUE;
  }

  guint id_;
  int left_;
  gulong hook_;
  int failures_ = 0;
};

TEST_F(PageHandlingTest, AUserLoadTheNetworkDropsAsCancelledIsAskedForOnceMore) {
  const struct {
    int told_cancelled;
    std::string shown;  // the failure page's title
  } cases[] = {
      {1, "サーバーに接続できませんでした"},  // the second try's own failure
      {2, "ページを読み込めませんでした"},    // asked again once only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.told_cancelled);
    int closed_port = 0;
    {
      PageServer gone;
      closed_port = gone.port();
    }
    FailuresToldCancelled told(c.told_cancelled);
    engine_->navigate("http://127.0.0.1:" + std::to_string(closed_port) + "/page");
    ASSERT_TRUE(shows(c.shown));
    EXPECT_EQ(told.failures(), 2);
    EXPECT_TRUE(holds_for([&] { return told.failures() == 2; }, 1s)) << "asked again and again";
  }
}

// --- Permissions and the page's own dialogs ----------------------------------------------

TEST_F(PageHandlingTest, PermissionRequestsAreDenied) {
  SignalCounter requests("permission-request");
  // Stands for anything after the engine that would let a request through (WebKit's own
  // handler happens to deny): the engine must answer first, and say no.
  g_signal_connect(view_, "permission-request",
                   G_CALLBACK(+[](WebKitWebView*, WebKitPermissionRequest* request) -> gboolean {
                     webkit_permission_request_allow(request);
                     return TRUE;
                   }),
                   nullptr);
  server_.on("/ask", {html_page("ask",
                                "<script>"
                                "navigator.geolocation.getCurrentPosition("
                                "  () => { document.title = 'located'; },"
                                "  (e) => { document.title = 'refused ' + e.code; });"
                                "</script>")});
  engine_->navigate(server_.url("/ask"));
  // 1 is PERMISSION_DENIED.
  ASSERT_TRUE(run_until([&] { return title() == "refused 1"; })) << title();

  EXPECT_EQ(run_script("Notification.requestPermission().then(p => document.title = p); 'asked'"),
            "asked");
  ASSERT_TRUE(run_until([&] { return title() == "denied"; })) << title();
  EXPECT_EQ(requests.count(), 2);
  EXPECT_EQ(requests.carried(), (std::vector<std::string>{"WebKitGeolocationPermissionRequest",
                                                          "WebKitNotificationPermissionRequest"}));
}

TEST_F(PageHandlingTest, ThePagesOwnDialogsShowOverThePage) {
  SignalCounter dialogs("script-dialog");
  engine_->navigate(server_.url("/start"));
  ASSERT_TRUE(shows("start"));

  run_script("setTimeout(() => { document.title = confirm('続けますか') ? 'yes' : 'no'; }, 0); 1");
  GtkWidget* frame = GTK_WIDGET(engine_->widget().gobj());
  ASSERT_TRUE(run_until([&] { return testing::page_dialog_shown(frame); }));
  EXPECT_EQ(dialogs.count(), 1);
  ASSERT_TRUE(testing::answer_page_dialog(frame, true));
  EXPECT_TRUE(shows("yes"));
  EXPECT_FALSE(testing::page_dialog_shown(frame));
}

// A login is asked over the page; a wrong one is asked again, saying so; the right one is kept
// for the session, so the site's next page behind the login asks nothing.
TEST_F(PageHandlingTest, ALoginIsAskedOverThePageAndKeptForTheSession) {
  server_.require_login("/private", "taro", "ひみつ");
  GtkWidget* page_area = engine_->widget().gobj();
  const auto log_in = [&](const char* user, const char* password) {
    std::vector<GtkWidget*> all;
    find_all(page_area, GTK_TYPE_ENTRY, all);
    std::vector<GtkWidget*> boxes;
    std::copy_if(all.begin(), all.end(), std::back_inserter(boxes), gtk_widget_get_mapped);
    ASSERT_EQ(boxes.size(), 2u);  // user name and password
    gtk_editable_set_text(GTK_EDITABLE(boxes[0]), user);
    gtk_editable_set_text(GTK_EDITABLE(boxes[1]), password);
    ASSERT_TRUE(testing::answer_page_dialog(page_area, true));
  };
  engine_->navigate(server_.url("/private"));
  ASSERT_TRUE(run_until([&] { return testing::page_dialog_shown(page_area); }));
  // The server has let nothing through yet.
  EXPECT_EQ(server_.requests("/private"), 0);
  log_in("taro", "wrong");
  ASSERT_TRUE(run_until([&] {
    const GtkWidget* dialog = testing::shown_page_dialog(page_area);
    return dialog != nullptr && testing::text_in(dialog).find("違います") != std::string::npos;
  }));
  log_in("taro", "ひみつ");
  EXPECT_TRUE(shows("private"));
  EXPECT_EQ(engine_->location_url(), server_.url("/private"));

  engine_->navigate(server_.url("/private/more"));
  EXPECT_TRUE(shows("private/more"));
  EXPECT_FALSE(testing::page_dialog_shown(page_area));
}

// --- The network session -----------------------------------------------------------------

TEST_F(PageHandlingTest, AllViewsShareOneSessionKeptInTheProgramsFolders) {
  server_.on("/set", {html_page("set"), "text/html", {{"Set-Cookie", "visit=1; Max-Age=3600"}}});
  engine_->navigate(server_.url("/set"));
  ASSERT_TRUE(shows("set"));

  auto other = engines_->make();
  Gtk::Window other_window;
  other_window.set_child(other->widget());
  other_window.present();
  other->navigate(server_.url("/echo"));
  ASSERT_TRUE(run_until([&] { return server_.requests("/echo") == 1; }));
  EXPECT_EQ(server_.cookie("/echo"), "visit=1");
  other_window.unset_child();

  // Kept in the program's own folders, the cookie in a file of its own that outlives the run.
  const fs::path data = fs::path(g_get_user_data_dir()) / "brivane-web";
  const fs::path cache = fs::path(g_get_user_cache_dir()) / "brivane-web";
  EXPECT_TRUE(run_until([&] {
    for (const char* file : {"cookies.sqlite", "cookies.sqlite-wal"}) {
      if (file_bytes(data / file).find("visit") != std::string::npos) {
        return true;
      }
    }
    return false;
  })) << "no cookie stored in "
      << data;
  EXPECT_TRUE(run_until([&] { return fs::exists(cache) && !fs::is_empty(cache); })) << cache;
}

// --- The engine's widget -------------------------------------------------------------------

// A window's focus order gives the focus to the engine's widget; the page itself must get it.
TEST_F(PageHandlingTest, FocusingTheEnginesWidgetFocusesThePage) {
  engine_->navigate(server_.url("/start"));
  ASSERT_TRUE(shows("start"));
  ASSERT_TRUE(engine_->widget().grab_focus());
  GtkWidget* focus = gtk_window_get_focus(window_.gobj());
  EXPECT_TRUE(focus == GTK_WIDGET(view_) ||
              (focus != nullptr && gtk_widget_is_ancestor(focus, GTK_WIDGET(view_))))
      << (focus != nullptr ? G_OBJECT_TYPE_NAME(focus) : "nothing");
}

// --- The busy pointer --------------------------------------------------------------------

std::string pointer_cursor(Gtk::Window& window) {
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window.gobj()));
  GdkDevice* pointer =
      gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
  GdkCursor* cursor = gdk_surface_get_device_cursor(surface, pointer);
  const char* name = cursor != nullptr ? gdk_cursor_get_name(cursor) : nullptr;
  return name != nullptr ? name : "";
}

TEST_F(PageHandlingTest, ThePointerOverThePageIsBusyWhileItLoads) {
  engine_->navigate(server_.url("/start"));
  ASSERT_TRUE(shows("start"));
  ASSERT_TRUE(move_pointer(300, 400));
  ASSERT_TRUE(run_until([&] {
    return (gtk_widget_get_state_flags(GTK_WIDGET(view_)) & GTK_STATE_FLAG_PRELIGHT) != 0;
  })) << "the pointer never came over the page";
  EXPECT_TRUE(holds_for([&] { return pointer_cursor(window_) != "progress"; }, 300ms));

  engine_->navigate(server_.url("/slow"));
  ASSERT_TRUE(run_until([&] { return server_.requests("/slow") == 1; }));
  EXPECT_TRUE(run_until([&] { return pointer_cursor(window_) == "progress"; }))
      << pointer_cursor(window_);
  // Moving over the page while it loads keeps it busy.
  ASSERT_TRUE(move_pointer(320, 420));
  EXPECT_TRUE(holds_for([&] { return pointer_cursor(window_) == "progress"; }, 300ms))
      << pointer_cursor(window_);

  server_.finish_slow_pages();
  ASSERT_TRUE(shows("slow"));
  EXPECT_TRUE(run_until([&] { return pointer_cursor(window_) != "progress"; }));
}

}  // namespace
}  // namespace brivane::engine
