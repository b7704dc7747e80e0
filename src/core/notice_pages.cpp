/*
 * Builds the browser's own notice pages as HTML strings, plus one plain-text line for a link no
 * application opens. Each page goes through page(), which wraps a fixed title and a ready-made
 * body in one small document with inline style. Text taken from an address is shown in readable
 * form and escaped. A retry link is offered only for schemes whose loading shows a page. Host,
 * port and scheme come from GLib's URI parser; when parsing fails, the host falls back to the
 * whole address, the port to -1 and the scheme to "".
 */
#include "notice_pages.h"

#include "page_rules.h"
#include "readable_address.h"

#include <glib.h>

#include <string_view>
#include <utility>

namespace brivane::core {
namespace {

// GLib escapes &, <, >, both quotes and the apostrophe, so the result fits both as element text
// and inside a double-quoted href.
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

// The port `address` names, or -1 when it names none.
int port_of(const std::string& address) {
  GUri* uri = g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (uri == nullptr) {
    return -1;
  }
  const int port = g_uri_get_port(uri);
  g_uri_unref(uri);
  return port;
}

// The scheme of `address` in lower case ("ftp"), or "" when it has none.
std::string scheme_of(const std::string& address) {
  const char* scheme = g_uri_peek_scheme(address.c_str());
  return scheme != nullptr ? scheme : "";
}

// The address, and a link to it for another try when following it loads a page and nothing
// else: an address such as "javascript:" or "data:" could run script of its own.
std::string address_and_retry(const std::string& address) {
  std::string html = "<p class=\"address\">" + escaped(readable_address(address)) + "</p>";
  const std::string scheme = scheme_of(address);
  // mailto:, file:, data: and every other scheme get the address paragraph but no link.
  if (scheme == "http" || scheme == "https" || scheme == "about") {
    html += "<p><a href=\"" + escaped(address) + "\">もう一度読み込む</a></p>";
  }
  return html;
}

// The title goes into both <title> and <h1> unescaped, and the body is inserted as given, so both
// must already be markup; every caller here passes a fixed title.
std::string page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html><html lang=\"ja\"><head><meta charset=\"utf-8\"><title>" + title +
         "</title><style>"
         "body{font-family:sans-serif;margin:3em;color:#222;background:#fff;line-height:1.6}"
         "h1{font-size:1.4em}.address{word-break:break-all;color:#555}"
         "</style></head><body><h1>" +
         title + "</h1>" + body + "</body></html>";
}

// Used both for GLib's generic-error flag and when none of the listed flags is set.
constexpr char kUncheckable[] = "証明書を確認できませんでした。";

// Problems are listed in this table's order, whatever the order of their bits.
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
    case TranslationRefusal::SpecialAddress:
      return "ウェブのサーバーには使われない、特別な用途の IP アドレスです。";
  }
  // A value outside the enumerators gives an empty reason paragraph.
  return "";
}

}  // namespace

std::string crash_notice_page(const std::string& address) {
  return page("ページを表示できませんでした",
              "<p>このページを表示する処理が、読み込み直した後もすぐに止まってしまいました。</p>" +
                  address_and_retry(address));
}

std::string load_failure_page(LoadFailure failure, const std::string& address) {
  const std::string host = "<strong>" + escaped(readable_host(host_of(address))) + "</strong>";
  std::string title;
  std::string reason;
  switch (failure) {
    case LoadFailure::ConnectionRefused:
      title = "サーバーに接続できませんでした";
      reason = host +
               " のサーバーが接続を受け付けませんでした。サーバーが止まっているか、"
               "アドレスのポート番号が違っているかもしれません。";
      break;
    case LoadFailure::HostNotFound:
      title = "サーバーが見つかりませんでした";
      reason = host +
               " というサーバーは見つかりませんでした。"
               "アドレスに打ち間違いがないか確かめてください。";
      break;
    case LoadFailure::BadAddress:
      title = "アドレスが正しくありません";
      reason =
          "このアドレスは書き方が正しくないため、開けませんでした。"
          "アドレスを確かめてください。";
      break;
    case LoadFailure::SchemeNotShown: {
      title = "このアドレスは表示できません";
      const std::string scheme = scheme_of(address);
      const std::string kind =
          scheme.empty() ? "この種類のアドレス" : "「" + escaped(scheme) + ":」で始まるアドレス";
      reason = kind + "は、このブラウザでは表示できません。";
      break;
    }
    case LoadFailure::BlockedPort: {
      title = "このポートには接続できません";
      const int port = port_of(address);
      reason = (port > 0 ? "ポート " + std::to_string(port) + " 番" : std::string("このポート")) +
               "はメールなどウェブ以外の通信に使われるポートです。"
               "安全のため、ページの読み込みには使えません。";
      break;
    }
    case LoadFailure::FileNotFound:
      title = "ファイルが見つかりませんでした";
      reason = "このファイルはありません。移動されたか、削除されたのかもしれません。";
      break;
    case LoadFailure::Other:
      title = "ページを読み込めませんでした";
      reason = host +
               " からこのページを読み込む途中で問題が起きました。"
               "しばらくしてから、もう一度お試しください。";
      break;
  }
  return page(title, "<p>" + reason + "</p>" + address_and_retry(address));
}

std::string stopped_page_notice(const std::string& address) {
  std::string body = "<p>このページが応答しなくなったため、表示を止めました。</p>";
  // Unlike the other pages, an empty address leaves out the address paragraph.
  if (!address.empty()) {
    body += "<p class=\"address\">" + escaped(readable_address(address)) + "</p>";
  }
  // Only a web address is offered as a link: another kind could run or show what the page
  // itself may not.
  if (is_web_address(address)) {
    body += "<p><a href=\"" + escaped(address) + "\">もう一度読み込む</a></p>";
  }
  return page("ページを止めました", body);
}

std::string certificate_error_page(const std::string& address, GTlsCertificateFlags problems) {
  std::string list;
  for (const auto& [flag, text] : kProblems) {
    // Flag bits missing from the table add nothing; when no listed flag matches, the single
    // uncheckable line stands in.
    if ((problems & flag) != 0) {
      list += "<li>" + std::string(text) + "</li>";
    }
  }
  if (list.empty()) {
    list = "<li>" + std::string(kUncheckable) + "</li>";
  }
  return page("安全に接続できません",
              "<p><strong>" + escaped(readable_host(host_of(address))) +
                  "</strong> の証明書に問題があるため、このページを開きませんでした。</p><ul>" +
                  list + "</ul><p class=\"address\">" + escaped(readable_address(address)) +
                  "</p>");
}

// Returns plain text rather than a page, so nothing is escaped; an address without a scheme yields
// 「:」.
std::string link_not_opened_notice(const std::string& address) {
  const std::string scheme = scheme_of(address);
  return "「" + scheme +
         ":」のリンクを開くアプリケーションがありません: " + readable_address(address);
}

std::string translation_refused_page(const std::string& address, TranslationRefusal refusal) {
  // The reason is fixed text and goes in unescaped; only the address is escaped.
  return page("このページは翻訳できません",
              "<p>翻訳サービスは、インターネットに公開されたページだけを翻訳できます。"
              "このページのアドレスは送りませんでした。</p><p>" +
                  std::string(refusal_reason(refusal)) + "</p><p class=\"address\">" +
                  escaped(readable_address(address)) + "</p>");
}

}  // namespace brivane::core
