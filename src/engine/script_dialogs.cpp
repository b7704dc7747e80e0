/*
 * Puts each script dialog of the page into a box over the page, holding a reference to it in open_
 * until the user answers, then hands the answer back and closes it. Only one is shown at a time;
 * the user's navigation cancels it and resets the flood count.
 */
#include "script_dialogs.h"

#include <webkit/webkit.h>

#include <string>
#include <utility>

namespace brivane::engine {
namespace {

// "<host> からのメッセージ": who is asking, as the common browsers say it.
std::string heading_for(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  const std::string host = core::site_of(uri != nullptr ? uri : "");
  // A view with no address, or one whose site comes out empty, is named as the page itself.
  return (host.empty() ? std::string("このページ") : host) + " からのメッセージ";
}

}  // namespace

ScriptDialogs::ScriptDialogs(WebKitWebView* view) : view_(view), handlers_(view) {
  handlers_.connect("script-dialog", G_CALLBACK(&ScriptDialogs::on_script_dialog), this);
}

void ScriptDialogs::user_navigates() {
  box_->cancel();
  flood_.reset();
}

gboolean ScriptDialogs::on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog,
                                         gpointer self) {
  auto* dialogs = static_cast<ScriptDialogs*>(self);
  const auto type = webkit_script_dialog_get_dialog_type(dialog);
  // Handling it without showing anything lets the page leave as if the user confirmed.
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
  PageDialogBox::Question question;
  question.heading = heading_for(view_);
  question.message = webkit_script_dialog_get_message(dialog);
  // An alert has only its OK button; confirmations and prompts can also be cancelled.
  question.can_cancel = type != WEBKIT_SCRIPT_DIALOG_ALERT;
  if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
    const char* initial = webkit_script_dialog_prompt_get_default_text(dialog);
    question.text = initial != nullptr ? initial : "";
  }
  box_->ask(question, [this](bool ok, const PageDialogBox::Typed& typed) {
    // Taken before WebKit hears the answer, which may bring the page's next dialog at once.
    answer(std::exchange(open_, nullptr), ok, typed.text);
  });
}

void ScriptDialogs::answer(WebKitScriptDialog* dialog, bool ok, const std::string& text) {
  const auto type = webkit_script_dialog_get_dialog_type(dialog);
  if (type == WEBKIT_SCRIPT_DIALOG_CONFIRM) {
    // A cancelled confirmation reports false; a cancelled prompt gets no text set.
    webkit_script_dialog_confirm_set_confirmed(dialog, ok);
  } else if (type == WEBKIT_SCRIPT_DIALOG_PROMPT && ok) {
    webkit_script_dialog_prompt_set_text(dialog, text.c_str());
  }
  webkit_script_dialog_close(dialog);
  // Drops the reference taken in show, which open_ no longer holds.
  webkit_script_dialog_unref(dialog);
}

}  // namespace brivane::engine
