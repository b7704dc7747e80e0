#include "page_menu.h"

#include <webkit/webkit.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "selected_words.h"

namespace brivane::engine {
namespace {

struct JapaneseItem {
  WebKitContextMenuAction action;
  const char* label;
};

// The items of WebKit's menus that work in this program, with their names. Every other item
// WebKit proposes is left out.
constexpr JapaneseItem kWorkingItems[] = {
    {WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, "戻る"},
    {WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD, "進む"},
    {WEBKIT_CONTEXT_MENU_ACTION_STOP, "中止"},
    {WEBKIT_CONTEXT_MENU_ACTION_RELOAD, "再読み込み"},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK, "リンクを開く"},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK, "リンク先を保存"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD, "リンクのアドレスをコピー"},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK, "画像を保存"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD, "画像をコピー"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD, "画像のアドレスをコピー"},
    {WEBKIT_CONTEXT_MENU_ACTION_CUT, "切り取り"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY, "コピー"},
    {WEBKIT_CONTEXT_MENU_ACTION_PASTE, "貼り付け"},
    {WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT, "書式なしで貼り付け"},
    {WEBKIT_CONTEXT_MENU_ACTION_DELETE, "削除"},
    {WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, "すべて選択"},
    {WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI, "絵文字を挿入"},
    {WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PLAY, "再生"},
    {WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PAUSE, "一時停止"},
    // One item both mutes and unmutes, and WebKit does not say which it will do.
    {WEBKIT_CONTEXT_MENU_ACTION_MEDIA_MUTE, "消音の切り替え"},
    {WEBKIT_CONTEXT_MENU_ACTION_TOGGLE_MEDIA_CONTROLS, "操作パネルを表示"},
    {WEBKIT_CONTEXT_MENU_ACTION_TOGGLE_MEDIA_LOOP, "繰り返し再生"},
    {WEBKIT_CONTEXT_MENU_ACTION_ENTER_VIDEO_FULLSCREEN, "全画面表示"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_VIDEO_LINK_TO_CLIPBOARD, "動画のアドレスをコピー"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_AUDIO_LINK_TO_CLIPBOARD, "音声のアドレスをコピー"},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK, "動画を保存"},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK, "音声を保存"},
};

constexpr WebKitContextMenuAction kDownloads[] = {
    WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK,
    WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK,
    WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK,
    WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK,
};

const char* japanese_label(WebKitContextMenuAction action) {
  const auto found = std::ranges::find(kWorkingItems, action, &JapaneseItem::action);
  return found != std::end(kWorkingItems) ? found->label : nullptr;
}

// WebKit's item for the same action under the Japanese `label`. WebKit makes it as if it could
// always be chosen and were unchecked; it takes both from `proposed`.
WebKitContextMenuItem* relabelled(WebKitContextMenuItem* proposed, const char* label) {
  WebKitContextMenuItem* item = webkit_context_menu_item_new_from_stock_action_with_label(
      webkit_context_menu_item_get_stock_action(proposed), label);
  GAction* was = webkit_context_menu_item_get_gaction(proposed);
  GAction* now = webkit_context_menu_item_get_gaction(item);
  if (was == nullptr || !G_IS_SIMPLE_ACTION(now)) {
    return item;
  }
  g_simple_action_set_enabled(G_SIMPLE_ACTION(now), g_action_get_enabled(was));
  GVariant* state = g_action_get_state(was);
  if (state != nullptr && g_action_get_state_type(now) != nullptr) {
    g_simple_action_set_state(G_SIMPLE_ACTION(now), state);
  }
  if (state != nullptr) {
    g_variant_unref(state);
  }
  return item;
}

// A link the user chose to open asks for its window this soon; the choice is not kept longer.
constexpr std::chrono::seconds kOpenedLinkAsksWithin{5};

constexpr char kSelectionChannel[] = "brivanePageSelection";
constexpr char kSearchAction[] = "brivane-search";

// Runs in every frame, in the program's world, before any script of the page, so its listener
// on the window comes first. When the user opens the menu, it reports what is selected where
// they opened it: in a text field the field's own selection (never a password's), elsewhere
// the frame's. A frame of another site reports its own, which the top page could not read.
// Only so much is sent: core::words_from_selection keeps less than this.
std::string selection_script() {
  return R"(
(() => {
  const report = window.webkit.messageHandlers.brivanePageSelection;
  const most = )" +
         std::to_string(core::kMostSelectedWords * 8) + R"(;
  const selectedIn = target => {
    if (target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement) {
      const start = target.selectionStart;
      const end = target.selectionEnd;
      if (target.type === 'password' || typeof start !== 'number' || typeof end !== 'number') {
        return '';
      }
      return target.value.slice(start, end);
    }
    return String(window.getSelection());
  };
  window.addEventListener('contextmenu', event => {
    if (!event.isTrusted) {
      return;
    }
    let text = '';
    try {
      text = selectedIn(event.target);
    } catch (error) {
    }
    report.postMessage(text.length > most ? text.slice(0, most) : text);
  }, true);
})();
)";
}

}  // namespace

void make_japanese_menu(WebKitContextMenu* menu) {
  std::vector<WebKitContextMenuItem*> kept;  // new items, floating until appended
  bool section_ended = false;
  for (GList* link = webkit_context_menu_get_items(menu); link != nullptr; link = link->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(link->data);
    if (webkit_context_menu_item_is_separator(item)) {
      section_ended = !kept.empty();
      continue;
    }
    const char* label = japanese_label(webkit_context_menu_item_get_stock_action(item));
    if (label == nullptr || webkit_context_menu_item_get_submenu(item) != nullptr) {
      continue;
    }
    if (std::exchange(section_ended, false)) {
      kept.push_back(webkit_context_menu_item_new_separator());
    }
    kept.push_back(relabelled(item, label));
  }
  webkit_context_menu_remove_all(menu);
  for (WebKitContextMenuItem* item : kept) {
    webkit_context_menu_append(menu, item);
  }
}

// One action of the menu last opened and the handler this has on it, kept alive until the
// handler is gone.
struct PageMenu::Listened {
  explicit Listened(GAction* action) : action(take_ref(action)), handlers(action) {}
  GObjectPtr<GAction> action;
  SignalHandlers handlers;
};

PageMenu::PageMenu(WebKitWebView* view, Choices choices)
    : selection_reporter_(view, kSelectionChannel, selection_script(), ScriptFrames::All,
                          G_CALLBACK(&PageMenu::on_selection_reported), this),
      view_handlers_(view),
      choices_(std::move(choices)) {
  view_handlers_.connect("context-menu", G_CALLBACK(&PageMenu::on_context_menu), this);
}

PageMenu::~PageMenu() = default;

void PageMenu::listen(GAction* action, GCallback handler) {
  auto& listened = listened_.emplace_back(std::make_unique<Listened>(action));
  listened->handlers.connect("activate", handler, this);
}

gboolean PageMenu::on_context_menu(WebKitWebView*, WebKitContextMenu* menu,
                                   WebKitHitTestResult* hit, gpointer self) {
  auto* page_menu = static_cast<PageMenu*>(self);
  page_menu->listened_.clear();
  const char* link = webkit_hit_test_result_get_link_uri(hit);
  page_menu->menu_link_ = link != nullptr ? link : "";
  make_japanese_menu(menu);
  // Told before WebKit itself acts on the choice, which it connects once the menu is shown.
  for (GList* entry = webkit_context_menu_get_items(menu); entry != nullptr; entry = entry->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(entry->data);
    const WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(item);
    if (std::ranges::find(kDownloads, action) != std::end(kDownloads)) {
      page_menu->listen(webkit_context_menu_item_get_gaction(item),
                        G_CALLBACK(&PageMenu::on_download_chosen));
    } else if (action == WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK) {
      page_menu->listen(webkit_context_menu_item_get_gaction(item),
                        G_CALLBACK(&PageMenu::on_open_link_chosen));
    }
  }
  if (webkit_hit_test_result_context_is_selection(hit)) {
    page_menu->add_searches(menu);
  }
  page_menu->selected_.clear();
  return FALSE;
}

void PageMenu::add_searches(WebKitContextMenu* menu) {
  menu_words_ = core::words_from_selection(selected_);
  if (menu_words_.empty() || searches_.empty()) {
    return;
  }
  GObjectPtr<GSimpleAction> search(g_simple_action_new(kSearchAction, G_VARIANT_TYPE_UINT32));
  listen(G_ACTION(search.get()), G_CALLBACK(&PageMenu::on_search_chosen));
  if (webkit_context_menu_get_n_items(menu) > 0) {
    webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
  }
  for (std::size_t index = 0; index < searches_.size(); ++index) {
    webkit_context_menu_append(menu, webkit_context_menu_item_new_from_gaction(
                                         G_ACTION(search.get()), searches_[index].c_str(),
                                         g_variant_new_uint32(static_cast<guint32>(index))));
  }
}

void PageMenu::on_selection_reported(WebKitUserContentManager*, JSCValue* text, gpointer self) {
  gchar* reported = jsc_value_to_string(text);
  static_cast<PageMenu*>(self)->selected_ = reported != nullptr ? reported : "";
  g_free(reported);
}

void PageMenu::on_search_chosen(GSimpleAction*, GVariant* index, gpointer self) {
  auto* page_menu = static_cast<PageMenu*>(self);
  page_menu->choices_.search(g_variant_get_uint32(index), page_menu->menu_words_);
}

void PageMenu::on_download_chosen(GSimpleAction*, GVariant*, gpointer self) {
  static_cast<PageMenu*>(self)->choices_.download();
}

// A link for a new window goes its way through the page's request for one, which WebKit does
// not mark as the user's.
void PageMenu::on_open_link_chosen(GSimpleAction*, GVariant*, gpointer self) {
  auto* page_menu = static_cast<PageMenu*>(self);
  page_menu->opened_link_ = page_menu->menu_link_;
  page_menu->opened_at_ = std::chrono::steady_clock::now();
}

bool PageMenu::take_opened_link(std::string_view address) {
  const bool opened = !opened_link_.empty() && address == opened_link_ &&
                      std::chrono::steady_clock::now() - opened_at_ < kOpenedLinkAsksWithin;
  if (opened) {
    opened_link_.clear();
  }
  return opened;
}

}  // namespace brivane::engine
