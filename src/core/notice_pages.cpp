#include "notice_pages.h"

#include <glib.h>

#include <string_view>
#include <utility>

namespace brivane::core {
namespace {

std::string escaped(std::string_view text) {
  gchar* escaped = g_markup_escape_text(text.data(), static_cast<gssize>(text.size()));
  std::string result = escaped;
  g_free(escaped);
  return result;
}

// The host of `address`, or the whole address when it has none.
std::string host_of(const std::string& address) {
  GUri* uri = g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, nullptr);
  std::string host = address;
  if (uri != nullptr) {
    if (const char* name = g_uri_get_host(uri); name != nullptr && *name != '\0') {
      host = name;
    }
    g_uri_unref(uri);
  }
  return host;
}

std::string page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html><html lang=\"ja\"><head><meta charset=\"utf-8\"><title>" + title +
         "</title><style>"
         "body{font-family:sans-serif;margin:3em;color:#222;background:#fff;line-height:1.6}"
         "h1{font-size:1.4em}.address{word-break:break-all;color:#555}"
         "</style></head><body><h1>" +
         title + "</h1>" + body + "</body></html>";
}

constexpr char kUncheckable[] = "証明書を確認できませんでした。";

constexpr std::pair<GTlsCertificateFlags, const char*> kProblems[] = {
    {G_TLS_CERTIFICATE_UNKNOWN_CA, "証明書の発行元が信頼されていません。"},
    {G_TLS_CERTIFICATE_BAD_IDENTITY, "証明書がこのサイトのものではありません。"},
    {G_TLS_CERTIFICATE_NOT_ACTIVATED, "証明書の有効期間がまだ始まっていません。"},
    {G_TLS_CERTIFICATE_EXPIRED, "証明書の有効期限が切れています。"},
    {G_TLS_CERTIFICATE_REVOKED, "証明書が失効しています。"},
    {G_TLS_CERTIFICATE_INSECURE, "証明書の暗号方式が安全ではありません。"},
    {G_TLS_CERTIFICATE_GENERIC_ERROR, kUncheckable},
};

const char* refusal_reason(TranslationRefusal refusal) {
  switch (refusal) {
    case TranslationRefusal::NotWebPage:
      return "http: か https: で始まるウェブのページではありません。";
    case TranslationRefusal::ThisComputer:
      return "このコンピューターの中のページです。";
    case TranslationRefusal::PrivateNetwork:
      return "家庭や会社の中のネットワークにあるページです。";
    case TranslationRefusal::LinkLocal:
      return "同じネットワークにつながった機器の間だけで使うアドレスのページです。";
    case TranslationRefusal::LocalName:
      return "「.」を含まない名前のページです。この名前は家庭や会社の中のネットワークだけで"
             "使われます。";
    case TranslationRefusal::OddNumericHost:
      return "場所を表す数字が、ふつうの IP アドレスの形（192.0.2.1 のような形）ではありません。";
  }
  return "";
}

}  // namespace

std::string crash_notice_page(const std::string& address) {
  const std::string shown = escaped(address);
  return page("ページを表示できませんでした",
              "<p>このページを表示する処理が、読み込み直した後もすぐに止まってしまいました。</p>"
              "<p class=\"address\">" +
                  shown + "</p><p><a href=\"" + shown + "\">もう一度読み込む</a></p>");
}

std::string certificate_error_page(const std::string& address, GTlsCertificateFlags problems) {
  std::string list;
  for (const auto& [flag, text] : kProblems) {
    if ((problems & flag) != 0) {
      list += "<li>" + std::string(text) + "</li>";
    }
  }
  if (list.empty()) {
    list = "<li>" + std::string(kUncheckable) + "</li>";
  }
  return page("安全に接続できません",
              "<p><strong>" + escaped(host_of(address)) +
                  "</strong> の証明書に問題があるため、このページを開きませんでした。</p><ul>" +
                  list + "</ul><p class=\"address\">" + escaped(address) + "</p>");
}

std::string translation_refused_page(const std::string& address, TranslationRefusal refusal) {
  return page("このページは翻訳できません",
              "<p>翻訳サービスは、インターネットに公開されたページだけを翻訳できます。"
              "このページのアドレスは送りませんでした。</p><p>" +
                  std::string(refusal_reason(refusal)) + "</p><p class=\"address\">" +
                  escaped(address) + "</p>");
}

}  // namespace brivane::core
