#include "script_dialogs.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/eventcontrollerkey.h>
#include <webkit/webkit.h>

#include <string>
#include <utility>

#include "page_notice.h"

namespace brivane::engine {
namespace {

// "<host> からのメッセージ": who is asking, as the common browsers say it.
std::string heading_for(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  const std::string host = core::site_of(uri != nullptr ? uri : "");
  return (host.empty() ? std::string("このページ") : host) + " からのメッセージ";
}

}  // namespace

ScriptDialogs::Box::Box() : Gtk::Box(Gtk::Orientation::VERTICAL) {
  ensure_page_overlay_style();
  add_css_class("brivane-page-dialog");
  set_spacing(8);
  set_halign(Gtk::Align::CENTER);
  set_valign(Gtk::Align::START);
  set_margin(24);
  set_size_request(360, -1);
  heading.add_css_class("heading");
  heading.set_xalign(0);
  message.set_xalign(0);
  message.set_wrap(true);
  message.set_max_width_chars(50);
  message.set_selectable(true);
  buttons.set_spacing(8);
  buttons.set_halign(Gtk::Align::END);
  cancel.set_label("キャンセル");
  ok.set_label("OK");
  ok.add_css_class("suggested-action");
  buttons.append(cancel);
  buttons.append(ok);
  append(heading);
  append(message);
  append(text);
  append(buttons);
  set_visible(false);
}

ScriptDialogs::ScriptDialogs(WebKitWebView* view)
    : view_(view),
      box_(*Gtk::make_managed<Box>()),
      box_kept_(G_OBJECT(g_object_ref(box_.gobj()))),
      handlers_(view) {
  handlers_.connect("script-dialog", G_CALLBACK(&ScriptDialogs::on_script_dialog), this);
  box_.ok.signal_clicked().connect([this] { answer(true); });
  box_.cancel.signal_clicked().connect([this] { answer(false); });
  box_.text.signal_activate().connect([this] { answer(true); });
  auto keys = Gtk::EventControllerKey::create();
  keys->signal_key_pressed().connect(sigc::mem_fun(*this, &ScriptDialogs::on_key_pressed), false);
  box_.add_controller(keys);
}

ScriptDialogs::~ScriptDialogs() {
  if (open_ != nullptr) {
    webkit_script_dialog_close(open_);
    webkit_script_dialog_unref(open_);
  }
}

Gtk::Widget& ScriptDialogs::widget() {
  return box_;
}

void ScriptDialogs::user_navigates() {
  answer(false);
  flood_.reset();
}

gboolean ScriptDialogs::on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog,
                                         gpointer self) {
  auto* dialogs = static_cast<ScriptDialogs*>(self);
  const auto type = webkit_script_dialog_get_dialog_type(dialog);
  if (type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
    webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
    return TRUE;
  }
  // Answered unseen: an alert as read, a confirmation or prompt as cancelled.
  if (dialogs->open_ != nullptr || !dialogs->flood_.allow(core::RequestFlood::Clock::now())) {
    return TRUE;
  }
  dialogs->show(dialog);
  return TRUE;
}

void ScriptDialogs::show(WebKitScriptDialog* dialog) {
  open_ = webkit_script_dialog_ref(dialog);
  const auto type = webkit_script_dialog_get_dialog_type(dialog);
  box_.heading.set_text(heading_for(view_));
  box_.message.set_text(webkit_script_dialog_get_message(dialog));
  box_.cancel.set_visible(type != WEBKIT_SCRIPT_DIALOG_ALERT);
  box_.text.set_visible(type == WEBKIT_SCRIPT_DIALOG_PROMPT);
  if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
    const char* initial = webkit_script_dialog_prompt_get_default_text(dialog);
    box_.text.set_text(initial != nullptr ? initial : "");
  }
  box_.set_visible(true);
  if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
    box_.text.grab_focus();
  } else {
    box_.ok.grab_focus();
  }
}

void ScriptDialogs::answer(bool ok) {
  if (open_ == nullptr) {
    return;
  }
  // Taken before WebKit hears the answer, which may bring the page's next dialog at once.
  WebKitScriptDialog* dialog = std::exchange(open_, nullptr);
  const auto type = webkit_script_dialog_get_dialog_type(dialog);
  if (type == WEBKIT_SCRIPT_DIALOG_CONFIRM) {
    webkit_script_dialog_confirm_set_confirmed(dialog, ok);
  } else if (type == WEBKIT_SCRIPT_DIALOG_PROMPT && ok) {
    webkit_script_dialog_prompt_set_text(dialog, box_.text.get_text().c_str());
  }
  const bool had_focus = gtk_widget_get_focus_child(GTK_WIDGET(box_.gobj())) != nullptr;
  box_.set_visible(false);
  if (had_focus) {
    gtk_widget_grab_focus(GTK_WIDGET(view_));
  }
  webkit_script_dialog_close(dialog);
  webkit_script_dialog_unref(dialog);
}

bool ScriptDialogs::on_key_pressed(guint key, guint, Gdk::ModifierType) {
  if (key == GDK_KEY_Escape) {
    answer(false);
    return true;
  }
  return false;
}

}  // namespace brivane::engine
