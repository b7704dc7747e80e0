#include "resend_question.h"

#include <webkit/webkit.h>

namespace brivane::engine {

bool ResendQuestion::hold(WebKitPolicyDecision* decision) {
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  if (webkit_navigation_action_get_navigation_type(action) !=
      WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED) {
    return false;
  }
  PageDialogBox::Question question;
  question.heading = "フォームのデータを再送信しますか？";
  question.message =
      "このページは、送信されたフォームへの応答です。もう一度読み込むと、入力した内容がもう一度"
      "送信されます。注文や支払いのページでは、同じ手続きが二度行われることがあります。";
  question.yes_label = "再送信";
  auto held = std::shared_ptr<WebKitPolicyDecision>(WEBKIT_POLICY_DECISION(g_object_ref(decision)),
                                                    g_object_unref);
  box_->ask(question, [held](bool yes, const PageDialogBox::Typed&) {
    if (yes) {
      webkit_policy_decision_use(held.get());
    } else {
      webkit_policy_decision_ignore(held.get());
    }
  });
  return true;
}

}  // namespace brivane::engine
