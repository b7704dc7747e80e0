// The page's menu: a real right click on the real WebKit view, on a page served from
// 127.0.0.1, and the menu read back from the popover the view shows. Every item is Japanese
// whatever the locale (ctest runs this under C.UTF-8 and ja_JP.UTF-8), none is one that
// cannot work here, each still does what it did, and over selected text the window's own
// searches are offered.
#include <glib.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "download_names.h"
#include "support/engine_in_window.h"
#include "support/files.h"
#include "support/main_loop.h"
#include "support/page_script.h"
#include "support/page_server.h"
#include "support/page_view.h"
#include "support/xdotool.h"

namespace brivane::engine {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::html_page;
using testing::PageServer;
using testing::Reply;
using testing::run_until;
using Labels = std::vector<std::string>;

// What the window offers over selected text: the names its own search buttons go by.
const Labels kSearches = {"Yahoo!Japanで検索", "辞書で調べる"};

// A 1 x 1 picture and a second of silence, for the image and the sound on the page.
std::string picture() {
  gsize size = 0;
  guchar* bytes =
      g_base64_decode("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==", &size);
  std::string gif(reinterpret_cast<const char*>(bytes), size);
  g_free(bytes);
  return gif;
}

std::string silence() {
  constexpr std::uint32_t kSamples = 8000;  // 8 kHz, 8 bits, mono
  std::string wav = "RIFF";
  const auto put = [&wav](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      wav += static_cast<char>((value >> (8 * i)) & 0xff);
    }
  };
  put(36 + kSamples, 4);
  wav += "WAVEfmt ";
  put(16, 4);
  put(1, 2);
  put(1, 2);
  put(kSamples, 4);
  put(kSamples, 4);
  put(1, 2);
  put(8, 2);
  wav += "data";
  put(kSamples, 4);
  wav.append(kSamples, static_cast<char>(0x80));
  return wav;
}

// The page every case right-clicks, each thing at a place of its own in the 800 x 600 view at
// the top-left corner of the screen. The frame comes from another site.
std::string menu_page(const std::string& frame_address) {
  return html_page(
      "menu",
      "<style>body{margin:0;font:20px sans-serif} .at{position:absolute;margin:0}</style>"
      "<a class=at style='left:20px;top:20px' href='/linked'>リンク先へ</a>"
      "<a class=at style='left:20px;top:60px' href='/linked' target='_blank'>新しい窓へ</a>"
      "<img class=at style='left:20px;top:100px;width:80px;height:60px' src='/picture.gif'>"
      "<a class=at style='left:200px;top:100px' href='/notes.txt'>メモ</a>"
      "<p id=words class=at style='left:20px;top:200px'>  東京 タワー<br>\t夜景 </p>"
      "<p id=blank class=at style='left:300px;top:200px'>\u3000 \u3000</p>"
      "<input id=field class=at style='left:20px;top:300px;width:200px' value='港区 芝公園 四丁目'>"
      "<input id=secret type=password class=at style='left:20px;top:350px;width:200px' "
      "value='himitsu'>"
      "<textarea id=empty class=at style='left:300px;top:300px'></textarea>"
      "<audio class=at controls style='left:300px;top:450px;width:300px' "
      "src='/sound.wav'></audio>"
      "<iframe class=at style='left:450px;top:20px;width:300px;height:200px;border:0' src='" +
          frame_address + "'></iframe>");
}

// The frame's page selects its words when the page around it asks.
const std::string kFramePage = html_page(
    "frame",
    "<p id=w style='position:absolute;left:10px;top:10px;margin:0;font:20px sans-serif'>"
    "大阪 城</p><script>addEventListener('message', () => { const range = "
    "document.createRange(); range.selectNodeContents(document.getElementById('w')); "
    "getSelection().removeAllRanges(); getSelection().addRange(range); parent.postMessage("
    "'selected', '*'); });</script>");

// Scripts that select text on the page, then title it "selected".
const std::string kSelectWords =
    "{ const range = document.createRange(); "
    "range.selectNodeContents(document.getElementById('words')); getSelection().removeAllRanges(); "
    "getSelection().addRange(range); document.title = 'selected'; }";
const std::string kSelectBlank =
    "{ const range = document.createRange(); "
    "range.selectNodeContents(document.getElementById('blank')); getSelection().removeAllRanges(); "
    "getSelection().addRange(range); document.title = 'selected'; }";
const std::string kSelectInField =
    "{ const field = document.getElementById('field'); field.focus(); "
    "field.setSelectionRange(3, 6); document.title = 'selected'; }";
const std::string kSelectSecret =
    "{ const field = document.getElementById('secret'); field.focus(); field.select(); "
    "document.title = 'selected'; }";
const std::string kSelectInFrame =
    "addEventListener('message', () => { document.title = 'selected'; }); "
    "frames[0].postMessage('select', '*');";
// The page stretches the selection back to its first link as soon as the menu is asked for.
const std::string kSelectThenStretch =
    kSelectWords +
    " addEventListener('contextmenu', () => getSelection().getRangeAt(0).setStartBefore("
    "document.querySelector('a')));";

struct Item {
  std::string label;
  bool sensitive;
  GtkWidget* button;
};

bool has_ascii_letter(const std::string& text) {
  for (const char c : text) {
    if (g_ascii_isalpha(c)) {
      return true;
    }
  }
  return false;
}

class PageMenuTest : public testing::EngineInWindow {
 protected:
  void SetUp() override {
    EngineInWindow::SetUp();
    frame_server_.on("/frame", {kFramePage});
    server_.on("/menu", {menu_page(frame_server_.url("/frame"))});
    server_.on("/picture.gif", {picture(), "image/gif"});
    server_.on("/sound.wav", {silence(), "audio/wav"});
    server_.on("/notes.txt", {"notes", "text/plain", {{"Content-Disposition", "attachment"}}});
    engine_->set_selection_searches(kSearches);
    engine_->signal_search_selection().connect(
        [this](std::size_t index, const std::string& words) { chosen_.emplace(index, words); });
  }

  void open_menu_page() {
    engine_->navigate(server_.url("/menu"));
    ASSERT_TRUE(shows("menu"));
  }

  // Runs `script` in the page, which titles the page "selected" once it has done its part.
  void select(const std::string& script) {
    testing::run_script(WEBKIT_WEB_VIEW(view()), "document.title = 'menu'; " + script);
    ASSERT_TRUE(shows("selected"));
  }

  // The menu the view shows, if any.
  GtkWidget* shown_menu() { return visible_menu_in(GTK_WIDGET(view())); }
  static GtkWidget* visible_menu_in(GtkWidget* widget) {
    if (GTK_IS_POPOVER_MENU(widget) && gtk_widget_get_visible(widget)) {
      return widget;
    }
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
         child = gtk_widget_get_next_sibling(child)) {
      if (GtkWidget* found = visible_menu_in(child)) {
        return found;
      }
    }
    return nullptr;
  }

  void close_menu() {
    if (GtkWidget* menu = shown_menu()) {
      gtk_popover_popdown(GTK_POPOVER(menu));
      ASSERT_TRUE(run_until([&] { return shown_menu() == nullptr; }));
    }
  }

  // Right-clicks the page at (x, y) and returns the items of the menu it shows, in order. A
  // page just loaded takes the pointer only once it is drawn, so the click is tried again
  // until a menu comes.
  std::vector<Item> right_click(int x, int y) {
    close_menu();
    for (int tries = 0; tries < 10 && shown_menu() == nullptr; ++tries) {
      testing::xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 3");
      run_until([&] { return shown_menu() != nullptr; }, 2s);
    }
    std::vector<Item> items;
    if (GtkWidget* menu = shown_menu()) {
      collect(menu, items);
    }
    return items;
  }
  static void collect(GtkWidget* widget, std::vector<Item>& items) {
    if (g_strcmp0(G_OBJECT_TYPE_NAME(widget), "GtkModelButton") == 0) {
      gchar* text = nullptr;
      g_object_get(widget, "text", &text, nullptr);
      items.push_back(
          {text != nullptr ? text : "", gtk_widget_get_sensitive(widget) != FALSE, widget});
      g_free(text);
    }
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
         child = gtk_widget_get_next_sibling(child)) {
      collect(child, items);
    }
  }
  static Labels labels(const std::vector<Item>& items) {
    Labels found;
    for (const auto& item : items) {
      found.push_back(item.label);
    }
    return found;
  }
  static const Item* find(const std::vector<Item>& items, const std::string& label) {
    for (const auto& item : items) {
      if (item.label == label) {
        return &item;
      }
    }
    return nullptr;
  }

  // Right-clicks (x, y) and chooses the item `label` as a click on it does.
  ::testing::AssertionResult choose(int x, int y, const std::string& label) {
    const auto items = right_click(x, y);
    const Item* item = find(items, label);
    if (item == nullptr) {
      return ::testing::AssertionFailure() << "no " << label << " among " << items.size();
    }
    if (!item->sensitive) {
      return ::testing::AssertionFailure() << label << " cannot be chosen";
    }
    g_signal_emit_by_name(item->button, "clicked");
    return ::testing::AssertionSuccess();
  }

  std::string clipboard_text() {
    struct Read {
      bool done = false;
      std::string text;
    } read;
    gdk_clipboard_read_text_async(
        gdk_display_get_clipboard(gdk_display_get_default()), nullptr,
        [](GObject* clipboard, GAsyncResult* result, gpointer data) {
          auto* read = static_cast<Read*>(data);
          gchar* text = gdk_clipboard_read_text_finish(GDK_CLIPBOARD(clipboard), result, nullptr);
          read->text = text != nullptr ? text : "";
          g_free(text);
          read->done = true;
        },
        &read);
    EXPECT_TRUE(run_until([&] { return read.done; }));
    return read.text;
  }

  PageServer frame_server_;
  std::optional<std::pair<std::size_t, std::string>> chosen_;
};

// What each menu shows, whatever WebKit's own names for its items are in the locale. WebKit
// also proposes opening links, pictures and frames in a new window, a way to copy a link to the
// highlighted text and a submenu of Unicode control characters; none of them is there.
TEST_F(PageMenuTest, EveryMenuShowsOnlyJapaneseItemsThatWorkHere) {
  const Labels editing = {"切り取り", "コピー", "貼り付け", "削除", "すべて選択", "絵文字を挿入"};
  const Labels page = {"戻る", "進む", "中止", "再読み込み"};
  const Labels selected = {"コピー", kSearches[0], kSearches[1]};
  Labels editing_selected = editing;
  editing_selected.insert(editing_selected.end(), kSearches.begin(), kSearches.end());
  const struct {
    const char* what;
    const std::string* selection;  // run first, if any
    int x, y;
    Labels shown;
  } cases[] = {
      // clang-format off
      {"the page",                     nullptr,         700, 560, page},
      {"a link",                       nullptr,         40,  30,
       {"リンクを開く", "リンク先を保存", "リンクのアドレスをコピー"}},
      {"a picture",                    nullptr,         60,  130,
       {"画像を保存", "画像をコピー", "画像のアドレスをコピー"}},
      {"selected words",               &kSelectWords,   40,  212, selected},
      {"words selected in a field",    &kSelectInField, 60,  312, editing_selected},
      {"an empty field",               nullptr,         330, 320, editing},
      {"a sound",                      nullptr,         320, 465,
       {"再生", "消音の切り替え", "操作パネルを表示", "繰り返し再生", "全画面表示",
        "音声のアドレスをコピー", "音声を保存"}},
      {"a frame of another site",      nullptr,         700, 180, page},
      {"words selected in that frame", &kSelectInFrame, 480, 42,  selected},
      // clang-format on
  };
  open_menu_page();
  for (const auto& [what, selection, x, y, shown] : cases) {
    if (selection != nullptr) {
      select(*selection);
    }
    const Labels seen = labels(right_click(x, y));
    EXPECT_EQ(seen, shown) << what;
    // The searches are named after their services, as the window's search strip names them.
    for (const auto& label : seen) {
      const bool search = label == kSearches[0] || label == kSearches[1];
      EXPECT_TRUE(search || !has_ascii_letter(label)) << what << ": " << label;
    }
  }
}

// WebKit makes a renamed item as if it could always be chosen; the menu keeps WebKit's word
// on whether it can be chosen now.
TEST_F(PageMenuTest, ItemsThatCannotBeChosenNowShowSo) {
  open_menu_page();
  std::vector<Item> items = right_click(700, 560);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_FALSE(items[0].sensitive) << "戻る on the first page";
  EXPECT_FALSE(items[1].sensitive) << "進む on the last page";
  EXPECT_FALSE(items[2].sensitive) << "中止 with nothing loading";
  EXPECT_TRUE(items[3].sensitive) << "再読み込み";

  items = right_click(330, 320);
  ASSERT_NE(find(items, "切り取り"), nullptr);
  EXPECT_FALSE(find(items, "切り取り")->sensitive) << "nothing selected to cut";
  EXPECT_TRUE(find(items, "すべて選択")->sensitive);

  engine_->navigate(server_.url("/menu?again"));
  ASSERT_TRUE(run_until([&] { return !loading() && string_property("uri").ends_with("again"); }));
  items = right_click(700, 560);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_TRUE(items[0].sensitive) << "戻る with a page to go back to";
}

// Each renamed item does what WebKit's own did.
TEST_F(PageMenuTest, RenamedItemsDoWhatTheyDid) {
  engine_->navigate(server_.url("/first"));
  ASSERT_TRUE(shows("first"));
  open_menu_page();

  ASSERT_TRUE(choose(700, 560, "戻る"));
  EXPECT_TRUE(shows("first"));
  engine_->go_forward();
  ASSERT_TRUE(shows("menu"));

  const int loads = server_.requests("/menu");
  ASSERT_TRUE(choose(700, 560, "再読み込み"));
  EXPECT_TRUE(run_until([&] { return server_.requests("/menu") == loads + 1 && !loading(); }));

  // Once, under the sanitizer, a copy chosen right after a reload never reached the clipboard;
  // the user would choose it again, and so does the test, a bounded number of times.
  bool copied = false;
  for (int tries = 0; tries < 3 && !copied; ++tries) {
    ASSERT_TRUE(choose(40, 30, "リンクのアドレスをコピー"));
    copied = run_until([&] { return clipboard_text() == server_.url("/linked"); }, 7s);
  }
  EXPECT_TRUE(copied) << clipboard_text();

  // Every window has one page: a link for a new window opens in it.
  for (const int y : {30, 70}) {
    ASSERT_TRUE(choose(40, y, "リンクを開く")) << y;
    EXPECT_TRUE(shows("linked")) << y;
    engine_->go_back();
    ASSERT_TRUE(shows("menu"));
  }

  ASSERT_TRUE(choose(60, 312, "すべて選択"));
  EXPECT_TRUE(run_until([&] {
    return testing::run_script(WEBKIT_WEB_VIEW(view()),
                               "document.activeElement.id + ' ' + "
                               "document.activeElement.selectionStart + '-' + "
                               "document.activeElement.selectionEnd") == "field 0-10";
  }));
}

// The user's own choice to save is never taken for a page starting downloads by itself, of
// which it gets one per page.
TEST_F(PageMenuTest, EverySaveChosenFromTheMenuIsSaved) {
  const fs::path downloads = core::downloads_folder();
  testing::remove_in_scratch(downloads);
  open_menu_page();
  const struct {
    const char* label;
    int x, y;
    const char* saved;
  } saves[] = {
      {"画像を保存", 60, 130, "picture.gif"},
      {"リンク先を保存", 210, 110, "notes.txt"},
      {"画像を保存", 60, 130, "picture (1).gif"},
  };
  for (const auto& [label, x, y, saved] : saves) {
    ASSERT_TRUE(choose(x, y, label)) << saved;
    EXPECT_TRUE(run_until([&, saved = saved] {
      return testing::entries(downloads).contains(saved);
    })) << saved
        << " not saved; the folder holds " << testing::entries(downloads).size();
  }
  EXPECT_EQ(title(), "menu");
}

// The words selected where the user opened the menu go to the search they choose, white space
// run together, also from a field or a frame of another site, and whatever the page does to its
// selection once the menu is asked for. A password, white space alone or a click beside the
// selection offers no search.
TEST_F(PageMenuTest, TheSearchChosenGetsTheWordsSelectedWhereTheMenuOpened) {
  const struct {
    const char* what;
    const std::string& selection;
    int x, y;
    std::optional<std::string> words;  // none: no search offered
  } cases[] = {
      {"words laid out over lines", kSelectWords, 40, 212, "東京 タワー 夜景"},
      {"words selected in a field", kSelectInField, 60, 312, "芝公園"},
      {"a page stretching the selection", kSelectThenStretch, 40, 212, "東京 タワー 夜景"},
      {"words in a frame of another site", kSelectInFrame, 480, 42, "大阪 城"},
      {"a password", kSelectSecret, 60, 362, std::nullopt},
      {"white space alone", kSelectBlank, 310, 212, std::nullopt},
      {"the page beside the selected words", kSelectWords, 700, 560, std::nullopt},
  };
  open_menu_page();
  for (const auto& [what, selection, x, y, words] : cases) {
    select(selection);
    chosen_.reset();
    const auto items = right_click(x, y);
    ASSERT_FALSE(items.empty()) << what;
    if (!words) {
      EXPECT_EQ(find(items, kSearches[1]), nullptr) << what;
      continue;
    }
    const Item* item = find(items, kSearches[1]);
    ASSERT_NE(item, nullptr) << what;
    g_signal_emit_by_name(item->button, "clicked");
    ASSERT_TRUE(run_until([&] { return chosen_.has_value(); })) << what;
    EXPECT_EQ(chosen_->first, 1u) << what;
    EXPECT_EQ(chosen_->second, *words) << what;
    engine_->navigate(server_.url("/menu"));
    ASSERT_TRUE(shows("menu"));
  }
}

}  // namespace
}  // namespace brivane::engine
