/*
 * Builds the request addresses for the search strip's services, its Google modes and the
 * translation service. search_request finds the service's Endpoint row and joins host, path and
 * query pieces around the escaped words, while google_request and translation_request put escaped
 * text between fixed prefixes and suffixes. query_value is the one escaping step for all user
 * text, so no typed character changes the request's structure. mode_options exposes the values
 * each mode option stores in a window's labels.
 */
#include "request_address.h"

#include <glib.h>

#include <array>
#include <stdexcept>

namespace brivane::core {
namespace {

// The services' hosts, paths and fixed query pieces. The fixed pieces are sent exactly as
// written, including the already escaped "%8D" of the MSN Japan query.
struct Endpoint {
  Service service;
  std::string_view host;
  std::string_view path;
  std::string_view before_words;
  std::string_view after_words;
};

// clang-format off
constexpr std::array kEndpoints{
  Endpoint{Service::YahooJapan, "search.yahoo.co.jp",         "/bin/search",  "p=",                    ""},
  Endpoint{Service::Infoseek,   "www.infoseek.co.jp",         "/Titles",      "col=JW&qt=",            "&lk=noframes&qp=0&nh=10&svx=100600"},
  Endpoint{Service::MsnJapan,   "search.msn.co.jp",           "/results.asp", "q=",                    "&origq=%8Dv&RS=CHECKED&FORM=SMCRT&v=1&nosp=&cfg=SMCINITIAL"},
  Endpoint{Service::Dictionary, "dictionary.www.infoseek.co.jp", "/Kokugo",   "pg=result_k.html&qt=", "&sm=1&col="},
};
// clang-format on

constexpr std::string_view kGoogleWebPrefix = "http://www.google.co.jp/search?q=";
constexpr std::string_view kGoogleImagePrefix = "http://images.google.co.jp/images?q=";
constexpr std::string_view kTranslationStart =
    "http://translation.infoseek.co.jp/cgi-bin/infoseek/infoseek.cgi"
    "?v=100&id=0011&t=4&e=EJ&gen_type=url&u=";
constexpr std::string_view kTranslationEnd = "&sand=0";

// clang-format off
constexpr std::array kModeOptions{
  //         control    Label2 (suffix)              Label3 (prefix)     Label5
  ModeOption{"Option1", kJapanesePagesSuffix,        kGoogleWebPrefix,   std::nullopt},
  ModeOption{"Option2", std::string_view("&lr="),    kGoogleWebPrefix,   std::nullopt},
  ModeOption{"Option6", std::string_view("&hl=ja"),  kGoogleImagePrefix, std::nullopt},
  ModeOption{"Option3", std::nullopt,                std::nullopt,       std::string_view("EW")},
  ModeOption{"Option4", std::nullopt,                std::nullopt,       std::string_view("WE")},
  ModeOption{"Option5", std::nullopt,                std::nullopt,       std::string_view("KO")},
};
// clang-format on

const Endpoint& endpoint(Service service) {
  for (const auto& candidate : kEndpoints) {
    if (candidate.service == service) {
      return candidate;
    }
  }
  // Each of the four Service values has a row, so this throws only for a value outside the enum.
  throw std::invalid_argument("unknown search service");
}

}  // namespace

std::string query_value(std::string_view text) {
  // Every byte but the unreserved ones is escaped, NUL included, so nothing cuts the value.
  gchar* escaped =
      g_uri_escape_bytes(reinterpret_cast<const guint8*>(text.data()), text.size(), nullptr);
  // Example: "a b&c" becomes "a%20b%26c", so the "&" cannot start a new query field.
  std::string value = escaped;
  g_free(escaped);
  return value;
}

std::string search_request(Service service, std::string_view words,
                           std::string_view dictionary_code) {
  const auto& target = endpoint(service);
  std::string request = "http://";
  request.append(target.host)
      .append(target.path)
      .append("?")
      .append(target.before_words)
      .append(query_value(words))
      .append(target.after_words);
  if (service == Service::Dictionary) {
    // The code is appended as written, not through query_value, right after the row's closing
    // "&col=".
    request.append(dictionary_code);
  }
  return request;
}

std::string google_request(std::string_view prefix, std::string_view words,
                           std::string_view suffix) {
  std::string request(prefix.empty() ? kGoogleWebPrefix : prefix);
  return request.append(query_value(words)).append(suffix);
}

std::string translation_request(std::string_view page_address) {
  std::string request(kTranslationStart);
  return request.append(query_value(page_address)).append(kTranslationEnd);
}

std::span<const ModeOption> mode_options() {
  // The span views a static constexpr array, so it stays valid for the program's whole run.
  return kModeOptions;
}

}  // namespace brivane::core
