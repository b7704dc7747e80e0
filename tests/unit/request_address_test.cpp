#include "request_address.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <map>
#include <string>

namespace brivane::core {
namespace {

// Reads a request's query back the way a web server would: split at "&", then "=", then
// percent-decode each part.
std::multimap<std::string, std::string> parse_query(const std::string& request) {
  std::multimap<std::string, std::string> fields;
  const auto start = request.find('?');
  EXPECT_NE(start, std::string::npos) << request;
  EXPECT_EQ(request.find('#'), std::string::npos) << "a fragment would cut the request";
  std::string query = request.substr(start + 1);
  gchar** pairs = g_strsplit(query.c_str(), "&", -1);
  for (gchar** pair = pairs; *pair; ++pair) {
    std::string item(*pair);
    const auto equals = item.find('=');
    const std::string key = item.substr(0, equals);
    const std::string raw = equals == std::string::npos ? "" : item.substr(equals + 1);
    gchar* value = g_uri_unescape_string(raw.c_str(), nullptr);
    fields.emplace(key, value ? value : "<not decodable>");
    g_free(value);
  }
  g_strfreev(pairs);
  return fields;
}

std::string field(const std::string& request, const std::string& key) {
  const auto fields = parse_query(request);
  EXPECT_EQ(fields.count(key), 1u) << key << " in " << request;
  const auto found = fields.find(key);
  return found == fields.end() ? "" : found->second;
}

// Words that used to cut or change a request when they went in unescaped.
const char* const kWords[] = {
    "",      "Yahoo!Japan", "two words",   "AT&T",   "C# language",    "100% sure", "what?",
    "a+b=c", "日本語 検索", "東京&大阪#1", "a/b\\c", "tab\tand\nline", "~._-safe",
};

TEST(RequestAddress, FixedPiecesStandExactlyAsWritten) {
  EXPECT_EQ(search_request(Service::YahooJapan, "abc"),
            "http://search.yahoo.co.jp/bin/search?p=abc");
  EXPECT_EQ(search_request(Service::Infoseek, "abc"),
            "http://www.infoseek.co.jp/Titles?col=JW&qt=abc&lk=noframes&qp=0&nh=10&svx=100600");
  EXPECT_EQ(search_request(Service::MsnJapan, "abc"),
            "http://search.msn.co.jp/results.asp?q=abc"
            "&origq=%8Dv&RS=CHECKED&FORM=SMCRT&v=1&nosp=&cfg=SMCINITIAL");
  EXPECT_EQ(search_request(Service::Dictionary, "abc", "KO"),
            "http://dictionary.www.infoseek.co.jp/Kokugo?pg=result_k.html&qt=abc&sm=1&col=KO");
  EXPECT_EQ(translation_request("abc"),
            "http://translation.infoseek.co.jp/cgi-bin/infoseek/infoseek.cgi"
            "?v=100&id=0011&t=4&e=EJ&gen_type=url&u=abc&sand=0");
}

TEST(RequestAddress, EmptyWordsLeaveNothingBetweenTheFixedPieces) {
  EXPECT_EQ(search_request(Service::YahooJapan, ""), "http://search.yahoo.co.jp/bin/search?p=");
  EXPECT_EQ(search_request(Service::Infoseek, ""),
            "http://www.infoseek.co.jp/Titles?col=JW&qt=&lk=noframes&qp=0&nh=10&svx=100600");
  EXPECT_EQ(search_request(Service::Dictionary, "", "EW"),
            "http://dictionary.www.infoseek.co.jp/Kokugo?pg=result_k.html&qt=&sm=1&col=EW");
  EXPECT_EQ(translation_request(""),
            "http://translation.infoseek.co.jp/cgi-bin/infoseek/infoseek.cgi"
            "?v=100&id=0011&t=4&e=EJ&gen_type=url&u=&sand=0");
}

struct ServiceCase {
  Service service;
  const char* words_key;
  std::multimap<std::string, std::string> fixed;
};

TEST(RequestAddress, EveryServiceCarriesTheWordsWholeAndKeepsItsOtherParameters) {
  const ServiceCase cases[] = {
      {Service::YahooJapan, "p", {}},
      {Service::Infoseek,
       "qt",
       {{"col", "JW"}, {"lk", "noframes"}, {"qp", "0"}, {"nh", "10"}, {"svx", "100600"}}},
      {Service::MsnJapan,
       "q",
       {{"RS", "CHECKED"}, {"FORM", "SMCRT"}, {"v", "1"}, {"nosp", ""}, {"cfg", "SMCINITIAL"}}},
      {Service::Dictionary, "qt", {{"pg", "result_k.html"}, {"sm", "1"}, {"col", "WE"}}},
  };
  for (const auto& [service, words_key, fixed] : cases) {
    for (const char* words : kWords) {
      const auto request = search_request(service, words, "WE");
      const auto fields = parse_query(request);
      EXPECT_EQ(field(request, words_key), words) << request;
      EXPECT_EQ(fields.size(), fixed.size() + 1 + (service == Service::MsnJapan ? 1 : 0))
          << "the words added or removed a parameter: " << request;
      for (const auto& [key, value] : fixed) {
        EXPECT_EQ(field(request, key), value) << request;
      }
    }
  }
}

TEST(RequestAddress, WordsAreUtf8PercentEncoded) {
  EXPECT_EQ(query_value("日本"), "%E6%97%A5%E6%9C%AC");
  EXPECT_EQ(query_value("a b&c#d%e?f+g=h"), "a%20b%26c%23d%25e%3Ff%2Bg%3Dh");
  EXPECT_EQ(query_value("Az09-._~"), "Az09-._~");
  EXPECT_EQ(search_request(Service::YahooJapan, "AT&T"),
            "http://search.yahoo.co.jp/bin/search?p=AT%26T");
}

struct GoogleCase {
  const char* option;  // the mode option last selected, or "" for a new window
  const char* expected_start;
  const char* expected_end;
};

TEST(RequestAddress, GoogleRequestsFollowTheWindowsMode) {
  const GoogleCase cases[] = {
      {"Option1", "http://www.google.co.jp/search?q=", "&lr=lang_ja"},
      {"Option2", "http://www.google.co.jp/search?q=", "&lr="},
      {"Option6", "http://images.google.co.jp/images?q=", "&hl=ja"},
      {"", "http://www.google.co.jp/search?q=", ""},
  };
  for (const auto& [option, start, end] : cases) {
    std::string prefix, suffix;
    for (const auto& mode : mode_options()) {
      if (mode.control == option) {
        prefix = *mode.google_prefix;
        suffix = *mode.google_suffix;
      }
    }
    for (const char* words : kWords) {
      const auto request = google_request(prefix, words, suffix);
      EXPECT_EQ(request.rfind(start, 0), 0u) << request;
      EXPECT_EQ(request.substr(request.size() - std::string(end).size()), end) << request;
      EXPECT_EQ(field(request, "q"), words) << request;
    }
  }
  EXPECT_EQ(google_request("http://images.google.co.jp/images?q=", "", "&hl=ja"),
            "http://images.google.co.jp/images?q=&hl=ja");
  EXPECT_EQ(google_request("", "猫", kJapanesePagesSuffix),
            "http://www.google.co.jp/search?q=%E7%8C%AB&lr=lang_ja")
      << "the translation window can give the main window a suffix without a prefix";
}

TEST(RequestAddress, ModeOptionsStoreGoogleOrDictionaryModesNeverBoth) {
  std::map<std::string, std::string> codes;
  for (const auto& mode : mode_options()) {
    EXPECT_EQ(mode.google_prefix.has_value(), mode.google_suffix.has_value()) << mode.control;
    EXPECT_NE(mode.google_prefix.has_value(), mode.dictionary_code.has_value()) << mode.control;
    if (mode.dictionary_code) {
      codes[std::string(mode.control)] = *mode.dictionary_code;
    }
  }
  EXPECT_EQ(codes, (std::map<std::string, std::string>{
                       {"Option3", "EW"}, {"Option4", "WE"}, {"Option5", "KO"}}));
}

TEST(RequestAddress, TranslationCarriesThePageAddressWholeWithItsOwnQueryAndFragment) {
  const char* const pages[] = {
      "http://example.com/a?b=1&c=2#frag",
      "https://en.example.org/wiki/Foo_(bar)?x=%20y",
      "example.com/",
      "http://例え.jp/パス?q=日本",
  };
  for (const char* page : pages) {
    const auto request = translation_request(page);
    EXPECT_EQ(field(request, "u"), page) << request;
    EXPECT_EQ(field(request, "sand"), "0") << request;
    EXPECT_EQ(field(request, "e"), "EJ") << request;
    EXPECT_EQ(parse_query(request).size(), 7u) << request;
  }
}

}  // namespace
}  // namespace brivane::core
