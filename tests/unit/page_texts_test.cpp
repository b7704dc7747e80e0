// Which names downloads are saved under, which pages the program shows in place of a page,
// and when a crashed page is brought back: no display, no engine.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <glib.h>

#include "crash_recovery.h"
#include "download_names.h"
#include "notice_pages.h"
#include "support/files.h"

namespace brivane::core {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct NameCase {
  const char* suggested;
  const char* safe;
};

TEST(SafeDownloadName, KeepsOnlyAHarmlessLastComponent) {
  const std::string long_stem(300, 'a');
  const NameCase cases[] = {
      {"report.pdf", "report.pdf"},
      {"報告書 2024.pdf", "報告書 2024.pdf"},
      {"../../x", "x"},
      {"/etc/passwd", "passwd"},
      {"..\\..\\windows.ini", "windows.ini"},
      {"folder/", "download"},
      {".bashrc", "bashrc"},
      {"...hidden.txt", "hidden.txt"},
      {"..", "download"},
      {"", "download"},
      {"   ", "download"},
      {"\u3000全角.txt\u3000", "全角.txt"},
      {" . profile", "profile"},
      {"a\tb\nc\x7f.txt", "abc.txt"},
      {"line\u2028break\u2029.txt\u2028", "linebreak.txt"},
      {"\u2029\u2028.profile", "profile"},
      {"photo\u202Egpj.exe", "photogpj.exe"},
      {"x\xff\xfey.txt", "x\uFFFD\uFFFDy.txt"},
  };
  for (const auto& [suggested, safe] : cases) {
    EXPECT_EQ(safe_download_name(suggested), safe) << "suggested: " << suggested;
  }
  // A NUL ends nothing early and leaves no byte behind.
  EXPECT_EQ(safe_download_name(std::string("a\0b.txt", 7)), "ab.txt");

  // Long names are cut to fit the file system, extension kept, never inside a character.
  const std::string cut = safe_download_name(long_stem + ".pdf");
  EXPECT_EQ(cut.size(), 200u);
  EXPECT_TRUE(cut.ends_with("a.pdf"));
  std::string wide;
  for (int i = 0; i < 100; ++i) {
    wide += "字";
  }
  const std::string cut_wide = safe_download_name(wide + ".txt");
  EXPECT_LE(cut_wide.size(), 200u);
  EXPECT_TRUE(g_utf8_validate(cut_wide.c_str(), -1, nullptr));
  EXPECT_TRUE(cut_wide.ends_with("字.txt"));
}

TEST(UnusedDownloadPath, CountsUpPastTakenNamesPartialDownloadsAndClaimedPaths) {
  const testing::TempFolder temp;
  const fs::path& folder = temp.path();
  std::set<fs::path> claimed;
  const auto unused_download_path = [&claimed](const fs::path& in, const std::string& name) {
    return core::unused_download_path(
        in, name, [&claimed](const fs::path& path) { return claimed.contains(path); });
  };
  EXPECT_EQ(unused_download_path(folder, "a.txt"), folder / "a.txt");
  // A download still running has claimed its path before any file exists there.
  claimed.insert(folder / "c.txt");
  EXPECT_EQ(unused_download_path(folder, "c.txt"), folder / "c (1).txt");
  std::ofstream(folder / "a.txt") << "1";
  std::ofstream(folder / "a (1).txt") << "2";
  EXPECT_EQ(unused_download_path(folder, "a.txt"), folder / "a (2).txt");
  // WebKit writes into "<name>.wkdownload"; someone else's file of that name is taken too.
  std::ofstream(folder / "b.tar.gz.wkdownload") << "3";
  EXPECT_EQ(unused_download_path(folder, "b.tar.gz"), folder / "b.tar (1).gz");
  fs::create_symlink(folder / "nowhere", folder / "link");
  EXPECT_EQ(unused_download_path(folder, "link"), folder / "link (1)");
}

TEST(CrashRecovery, ReloadsOnceThenShowsTheNoticeWhenThePageCrashesAgainSoon) {
  CrashRecovery recovery;
  const auto start = CrashRecovery::Clock::time_point{} + 1h;
  EXPECT_EQ(recovery.after_crash(start), CrashRecovery::Step::Reload);
  EXPECT_EQ(recovery.after_crash(start + 3s), CrashRecovery::Step::ShowNotice);
  // After the notice, a later crash is a new first crash.
  EXPECT_EQ(recovery.after_crash(start + 4s), CrashRecovery::Step::Reload);
  // A crash long after the reload is not the page crashing again.
  EXPECT_EQ(recovery.after_crash(start + 4s + CrashRecovery::kCrashAgainWithin + 1s),
            CrashRecovery::Step::Reload);
}

constexpr LoadFailure kFailures[] = {
    LoadFailure::ConnectionRefused,
    LoadFailure::HostNotFound,
    LoadFailure::BadAddress,
    LoadFailure::SchemeNotShown,
    LoadFailure::BlockedPort,
    LoadFailure::FileNotFound,
    LoadFailure::Other,
};

// The href of the page's one link, or nothing when it has none.
std::optional<std::string> link_of(const std::string& page) {
  const auto start = page.find("<a href=\"");
  if (start == std::string::npos) {
    return std::nullopt;
  }
  const auto from = start + 9;
  return page.substr(from, page.find('"', from) - from);
}

TEST(NoticePages, NameTheAddressEscapedAndNeverRunIt) {
  const std::string hostile = "http://x.test/<script>alert(1)</script>\"&";
  std::vector<std::string> pages = {
      crash_notice_page(hostile), certificate_error_page(hostile, G_TLS_CERTIFICATE_EXPIRED),
      translation_refused_page(hostile, TranslationRefusal::LocalName),
      stopped_page_notice(hostile)};
  for (const LoadFailure failure : kFailures) {
    pages.push_back(load_failure_page(failure, hostile));
  }
  for (const std::string& page : pages) {
    EXPECT_EQ(page.find("<script>"), std::string::npos) << page;
    EXPECT_NE(page.find("&lt;script&gt;"), std::string::npos) << page;
    EXPECT_NE(page.find("lang=\"ja\""), std::string::npos) << page;
  }
}

TEST(NoticePages, FailurePagesNameTheAddressEscapedAndLinkOnlyToWebAddresses) {
  struct LinkCase {
    std::string address;
    std::optional<std::string> link;
  };
  const LinkCase cases[] = {
      {"http://x.test/a?b=1&c=<2>", "http://x.test/a?b=1&amp;c=&lt;2&gt;"},
      {"HTTPS://x.test/", "HTTPS://x.test/"},
      {"about:blank", "about:blank"},
      {"javascript:alert(\"x\")", std::nullopt},
      {"JavaScript:alert(1)", std::nullopt},
      {"data:text/html,<script>alert(1)</script>", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"ftp://x.test/", std::nullopt},
      {"http://\"onmouseover=\"alert(1)", "http://&quot;onmouseover=&quot;alert(1)"},
  };
  for (const auto& [address, link] : cases) {
    for (const std::string& page :
         {crash_notice_page(address), load_failure_page(LoadFailure::Other, address)}) {
      EXPECT_EQ(link_of(page), link) << address;
      EXPECT_EQ(page.find("<script"), std::string::npos) << page;
    }
  }
}

TEST(NoticePages, EachFailurePageSaysWhyInJapaneseAndNamesWhatItCan) {
  const std::string address = "http://host.test:25/<b>x</b>";
  for (const LoadFailure failure : kFailures) {
    const std::string page = load_failure_page(failure, address);
    EXPECT_NE(page.find("lang=\"ja\""), std::string::npos) << page;
    EXPECT_NE(page.find("<p class=\"address\">http://host.test:25/&lt;b&gt;x&lt;/b&gt;</p>"),
              std::string::npos)
        << page;
    EXPECT_EQ(page.find("<b>"), std::string::npos) << page;
  }
  const struct {
    LoadFailure failure;
    std::string address;
    std::string says;
  } texts[] = {
      {LoadFailure::ConnectionRefused, "http://host.test:8080/",
       "<strong>host.test</strong> のサーバーが接続を受け付けませんでした。"},
      {LoadFailure::HostNotFound, "http://nowhere.test/",
       "<strong>nowhere.test</strong> というサーバー"},
      {LoadFailure::BadAddress, "http://999.1.1.1/", "書き方が正しくない"},
      {LoadFailure::SchemeNotShown, "Gopher://x.test/", "「gopher:」で始まるアドレス"},
      {LoadFailure::SchemeNotShown, "not an address", "この種類のアドレス"},
      {LoadFailure::BlockedPort, "http://host.test:25/", "ポート 25 番は"},
      {LoadFailure::BlockedPort, "http://host.test/", "このポートは"},
      {LoadFailure::FileNotFound, "file:///x.html", "このファイルはありません。"},
      {LoadFailure::Other, "http://host.test/", "<strong>host.test</strong> からこのページ"},
  };
  for (const auto& [failure, address, says] : texts) {
    EXPECT_NE(load_failure_page(failure, address).find(says), std::string::npos)
        << address << " should say " << says;
  }
}

// The pages show an address as people write it, where that cannot mislead; the link to try
// again keeps the address as the engine gave it.
TEST(NoticePages, ShowAddressesAsPeopleWriteThem) {
  const std::string japanese = "http://xn--zck9awe6d.jp/%E3%83%88%E3%83%83%E3%83%97/";
  const std::string lookalike = "http://xn--pple-43d.com/";
  for (const std::string& page :
       {crash_notice_page(japanese), load_failure_page(LoadFailure::Other, japanese),
        stopped_page_notice(japanese),
        translation_refused_page(japanese, TranslationRefusal::LocalName),
        certificate_error_page(japanese, G_TLS_CERTIFICATE_EXPIRED)}) {
    EXPECT_NE(page.find(">http://ニュース.jp/トップ/<"), std::string::npos) << page;
  }
  for (const std::string& page :
       {load_failure_page(LoadFailure::Other, japanese), stopped_page_notice(japanese)}) {
    EXPECT_EQ(link_of(page), japanese);
  }
  EXPECT_NE(
      load_failure_page(LoadFailure::HostNotFound, japanese).find("<strong>ニュース.jp</strong>"),
      std::string::npos);
  EXPECT_NE(certificate_error_page(japanese, G_TLS_CERTIFICATE_EXPIRED)
                .find("<strong>ニュース.jp</strong>"),
            std::string::npos);
  const std::string page = load_failure_page(LoadFailure::HostNotFound, lookalike);
  EXPECT_NE(page.find("<strong>xn--pple-43d.com</strong>"), std::string::npos) << page;
  EXPECT_NE(page.find(">" + lookalike + "<"), std::string::npos) << page;
}

TEST(NoticePages, CertificatePageNamesTheHostAndEachProblem) {
  const std::string page = certificate_error_page(
      "https://bank.test/login",
      static_cast<GTlsCertificateFlags>(G_TLS_CERTIFICATE_UNKNOWN_CA | G_TLS_CERTIFICATE_EXPIRED));
  EXPECT_NE(page.find("<strong>bank.test</strong>"), std::string::npos);
  EXPECT_NE(page.find("証明書の発行元が信頼されていません。"), std::string::npos);
  EXPECT_NE(page.find("証明書の有効期限が切れています。"), std::string::npos);
  EXPECT_EQ(page.find("証明書が失効しています。"), std::string::npos);
  // No flag set still says something true.
  EXPECT_NE(certificate_error_page("https://bank.test/", GTlsCertificateFlags{})
                .find("証明書を確認できませんでした。"),
            std::string::npos);
}

TEST(NoticePages, TranslationRefusalSaysWhyForEachReason) {
  const TranslationRefusal refusals[] = {
      TranslationRefusal::NotWebPage,     TranslationRefusal::ThisComputer,
      TranslationRefusal::PrivateNetwork, TranslationRefusal::LinkLocal,
      TranslationRefusal::LocalName,      TranslationRefusal::OddNumericHost,
      TranslationRefusal::SpecialAddress,
  };
  std::set<std::string> pages;
  for (TranslationRefusal refusal : refusals) {
    const std::string page = translation_refused_page("http://192.168.1.1/setup", refusal);
    EXPECT_NE(page.find("このページのアドレスは送りませんでした"), std::string::npos) << page;
    EXPECT_NE(page.find("http://192.168.1.1/setup"), std::string::npos) << page;
    pages.insert(page);
  }
  EXPECT_EQ(pages.size(), std::size(refusals)) << "each reason reads differently";
}

}  // namespace
}  // namespace brivane::core
