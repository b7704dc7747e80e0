/*
 * Watches the view's navigation decisions and holds only form resubmissions. It asks the user in
 * the dialog box whether to send again, and uses or ignores the decision once the answer comes.
 * The held callback runs right after the question is put.
 */
#include "resend_question.h"

#include <webkit/webkit.h>

namespace brivane::engine {

ResendQuestion::ResendQuestion(WebKitWebView* view, std::function<void()> held)
    : held_(std::move(held)), handlers_(view) {
  handlers_.connect("decide-policy", G_CALLBACK(&ResendQuestion::on_decide_policy), this);
}

// Holds a navigation that would send a form again, and asks.
gboolean ResendQuestion::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, int type,
                                          gpointer self) {
  // Responses and new-window requests go on to the view's other handlers untouched.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    return FALSE;
  }
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  if (webkit_navigation_action_get_navigation_type(action) !=
      WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED) {
    return FALSE;
  }
  auto* question = static_cast<ResendQuestion*>(self);
  PageDialogBox::Question asked;
  asked.heading = "フォームのデータを再送信しますか？";
  asked.message =
      "このページは、送信されたフォームへの応答です。もう一度読み込むと、入力した内容がもう一度"
      "送信されます。注文や支払いのページでは、同じ手続きが二度行われることがあります。";
  asked.yes_label = "再送信";
  question->box_->ask(asked, [held = shared_ref(decision)](bool yes, const PageDialogBox::Typed&) {
    if (yes) {
      webkit_policy_decision_use(held.get());
    } else {
      webkit_policy_decision_ignore(held.get());
    }
  });
  question->held_();
  // TRUE tells WebKit the decision is being handled, so it waits for the later use or ignore
  // instead of applying its default.
  return TRUE;
}

}  // namespace brivane::engine
