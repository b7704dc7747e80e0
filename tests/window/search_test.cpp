#include <gtest/gtest.h>
#include <gtkmm/gestureclick.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "home_page_file.h"
#include "notice_pages.h"
#include "request_address.h"
#include "support/main_loop.h"
#include "support/scratch.h"
#include "support/stand_in_resolver.h"
#include "support/window_test.h"
#include "translator.h"

namespace brivane {
namespace {

using core::Service;
using core::WindowKind;
using Calls = std::vector<std::string>;

constexpr WindowKind kBrowserKinds[] = {WindowKind::Main, WindowKind::Results,
                                        WindowKind::Translation};

class SearchTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::in_scratch(core::home_page_path()));
    ASSERT_EQ(core::save_home_page("home.example.test"), core::SaveOutcome::Saved);
  }

  std::string label(WindowKind kind, const char* name) {
    return controls(kind).label(name).get_text();
  }
  void close(WindowKind kind) {
    window(kind).close();
    testing::drain_main_loop();
  }
  // What the window's page was asked to load, leaving out what it was readied for.
  Calls loads(WindowKind kind) {
    Calls found;
    for (const auto& call : engine(kind).calls) {
      if (call.starts_with("navigate ")) {
        found.push_back(call);
      }
    }
    return found;
  }
  // Runs the main loop until the translation window's page was asked for `count` things: a
  // translation whose host is a name goes once the resolver has answered.
  bool translation_calls_reach(std::size_t count) {
    return testing::run_until(
        [this, count] { return engine(WindowKind::Translation).calls.size() >= count; });
  }

  // No name is looked up in the DNS or the machine's hosts file: those the tests do not give
  // are not found.
  testing::StandInResolver resolver;
};

struct StripCase {
  const char* button;
  const char* box;
  std::string (*expected)(const std::string& words);
};

const StripCase kStrip[] = {
    {"Command9", "Text2",
     [](const std::string& w) { return core::search_request(Service::YahooJapan, w); }},
    {"Command10", "Text3",
     [](const std::string& w) { return core::search_request(Service::Infoseek, w); }},
    {"Command11", "Text4",
     [](const std::string& w) { return core::search_request(Service::MsnJapan, w); }},
    {"Command12", "Text5", [](const std::string& w) { return core::google_request("", w, ""); }},
    {"Command13", "Text7",
     [](const std::string& w) { return core::search_request(Service::Dictionary, w, "KO"); }},
};

TEST_F(SearchTest, EverySearchButtonAndEnterKeySendsThatWindowsWordsToTheResultsWindow) {
  for (WindowKind from : kBrowserKinds) {
    windows->show(WindowKind::Main);
    windows->show(WindowKind::Translation);
    for (const auto& [button, box, expected] : kStrip) {
      const std::string words =
          std::string("東京 & ") + button + " from " + std::string(core::window_kind_name(from));
      controls(from).entry(box).set_text(words);
      for (const bool by_enter : {false, true}) {
        forget_calls();
        if (by_enter) {
          testing::press_enter(controls(from).entry(box));
        } else {
          testing::click(controls(from).button(button));
        }
        const auto how = std::string(by_enter ? "Enter in " : "click on ") +
                         (by_enter ? box : button) + " of " +
                         std::string(core::window_kind_name(from));
        EXPECT_EQ(engine(WindowKind::Results).calls, Calls{"navigate " + expected(words)}) << how;
        EXPECT_TRUE(on_screen(WindowKind::Results)) << how;
        EXPECT_EQ(controls(from).entry(box).get_text().raw(), words) << "the box keeps its words";
        for (WindowKind other : {WindowKind::Main, WindowKind::Translation}) {
          EXPECT_TRUE(engine(other).calls.empty()) << how << " touched another window's page";
        }
      }
    }
  }
}

TEST_F(SearchTest, ASearchBeforeTypingSendsTheBoxesInitialText) {
  windows->show(WindowKind::Main);
  testing::click(controls(WindowKind::Main).button("Command9"));
  EXPECT_EQ(engine(WindowKind::Results).calls,
            Calls{"navigate http://search.yahoo.co.jp/bin/search?p=Yahoo%21Japan"});
}

TEST_F(SearchTest, AResultsWindowCreatedByASearchStartsLoadingWhileHidden) {
  windows->show(WindowKind::Main);
  ASSERT_EQ(windows->find(WindowKind::Results), nullptr);
  testing::click(controls(WindowKind::Main).button("Command10"));
  EXPECT_EQ(engine(WindowKind::Results).shown_at_navigate, std::vector<bool>{false});
  EXPECT_TRUE(on_screen(WindowKind::Results));

  testing::click(controls(WindowKind::Main).button("Command10"));
  EXPECT_EQ(engine(WindowKind::Results).shown_at_navigate, (std::vector<bool>{false, true}))
      << "the second search reuses the one results window";
}

// Showing a window holds the main thread, which the engine needs to let the load leave: the
// results window shows once its load has left, and a load that never leaves keeps it away only
// for a moment. A window closed meanwhile stays closed; one whose page process is still
// starting shows at once.
TEST_F(SearchTest, TheResultsWindowShowsOnceItsLoadHasLeftOrSoonAfter) {
  windows->show(WindowKind::Main);
  windows->ready_results("http://search.yahoo.co.jp/bin/search?p=");
  engine(WindowKind::Results).loads_start = false;
  testing::click(controls(WindowKind::Main).button("Command9"));
  ASSERT_EQ(engine(WindowKind::Results).calls.back(),
            "navigate http://search.yahoo.co.jp/bin/search?p=Yahoo%21Japan");
  EXPECT_TRUE(testing::holds_for([&] { return !on_screen(WindowKind::Results); },
                                 app::kShowLoadingWithin / 2))
      << "shown before its load left";
  EXPECT_TRUE(testing::run_until([&] { return on_screen(WindowKind::Results); }))
      << "a load that never leaves kept the window away";

  windows->close(WindowKind::Results);
  windows->ready_results("http://search.yahoo.co.jp/bin/search?p=");
  engine(WindowKind::Results).loads_start = false;
  testing::click(controls(WindowKind::Main).button("Command9"));
  windows->close(WindowKind::Results);
  testing::let_late_work_run(app::kShowLoadingWithin * 2);
  EXPECT_FALSE(exists(WindowKind::Results)) << "a window closed while waiting came back";

  // Its load cannot leave before its page process is up: meanwhile the window draws.
  windows->ready_results("http://search.yahoo.co.jp/bin/search?p=");
  engine(WindowKind::Results).loads_start = false;
  engine(WindowKind::Results).process_answered = false;
  testing::click(controls(WindowKind::Main).button("Command9"));
  EXPECT_TRUE(on_screen(WindowKind::Results)) << "a window whose process is starting waited";
}

// The translation window, too, shows once the translation's own load has left: not while the
// translation waits for its host name, whatever else the page view starts meanwhile.
TEST_F(SearchTest, TheTranslationWindowShowsOnceTheTranslationHasLeftOrSoonAfter) {
  resolver.answers = {{"www.example.org", {"93.184.216.34"}}};
  resolver.silent = {"slow.example.org"};
  windows->show(WindowKind::Main);
  const auto translate_in_hidden_window = [this](const char* page, bool loads_start) {
    if (windows->find(WindowKind::Translation)) {
      close(WindowKind::Translation);
    }
    window(WindowKind::Translation);  // obtained, hidden
    engine(WindowKind::Translation).loads_start = loads_start;
    controls(WindowKind::Main).entry("Text1").set_text(page);
    forget_calls();
    testing::click(controls(WindowKind::Main).button("Command7"));
  };

  translate_in_hidden_window("http://www.example.org/news", true);
  ASSERT_TRUE(translation_calls_reach(1));
  EXPECT_TRUE(on_screen(WindowKind::Translation)) << "not shown as its load left";

  // An address goes at once, with no name to look up.
  translate_in_hidden_window("http://93.184.216.34/", false);
  ASSERT_EQ(engine(WindowKind::Translation).calls,
            Calls{"navigate " + core::translation_request("http://93.184.216.34/")});
  EXPECT_TRUE(testing::holds_for([&] { return !on_screen(WindowKind::Translation); },
                                 app::kShowLoadingWithin / 2))
      << "shown before its load left";
  EXPECT_TRUE(testing::run_until([&] { return on_screen(WindowKind::Translation); }))
      << "a load that never leaves kept the window away";

  translate_in_hidden_window("http://slow.example.org/", true);
  engine(WindowKind::Translation).signal_load_started().emit();
  EXPECT_FALSE(on_screen(WindowKind::Translation))
      << "shown on a load started while the translation waits for its name";
  EXPECT_TRUE(testing::run_until([&] { return on_screen(WindowKind::Translation); }))
      << "a translation that waits for its name kept the window away";

  // Its load cannot leave before its page process is up: meanwhile the window draws.
  close(WindowKind::Translation);
  window(WindowKind::Translation);
  engine(WindowKind::Translation).process_answered = false;
  testing::click(controls(WindowKind::Main).button("Command7"));
  EXPECT_TRUE(on_screen(WindowKind::Translation)) << "a window whose process is starting waited";
}

TEST_F(SearchTest, ModeOptionsStoreTheirModesInTheirOwnWindowsLabels) {
  struct Step {
    const char* option;
    const char* label2;
    const char* label3;
    const char* label5;
  };
  const Step steps[] = {
      {"Option1", "&lr=lang_ja", "http://www.google.co.jp/search?q=", "KO"},
      {"Option4", "&lr=lang_ja", "http://www.google.co.jp/search?q=", "WE"},
      {"Option6", "&hl=ja", "http://images.google.co.jp/images?q=", "WE"},
      {"Option3", "&hl=ja", "http://images.google.co.jp/images?q=", "EW"},
      {"Option2", "&lr=", "http://www.google.co.jp/search?q=", "EW"},
      {"Option5", "&lr=", "http://www.google.co.jp/search?q=", "KO"},
  };
  for (WindowKind kind : kBrowserKinds) {
    EXPECT_EQ(label(kind, "Label2"), "");
    EXPECT_EQ(label(kind, "Label3"), "");
    EXPECT_EQ(label(kind, "Label5"), "KO");
    for (const auto& [option, label2, label3, label5] : steps) {
      controls(kind).option(option).activate();
      const auto where = std::string(option) + " on " + std::string(core::window_kind_name(kind));
      EXPECT_EQ(label(kind, "Label2"), label2) << where;
      EXPECT_EQ(label(kind, "Label3"), label3) << where;
      EXPECT_EQ(label(kind, "Label5"), label5) << where;
      for (const char* other : {"Option1", "Option2", "Option3", "Option4", "Option5", "Option6"}) {
        EXPECT_EQ(controls(kind).option(other).get_active(), std::string(other) == option)
            << "one exclusive group: " << where;
      }
    }
    for (WindowKind other : kBrowserKinds) {
      if (other != kind) {
        EXPECT_EQ(label(other, "Label2"), "") << "modes belong to one window";
        EXPECT_EQ(label(other, "Label5"), "KO");
      }
    }
    controls(kind).option("Option5").set_active(false);
    controls(kind).label("Label2").set_text("");
    controls(kind).label("Label3").set_text("");
  }
}

TEST_F(SearchTest, GoogleAndDictionaryRequestsFollowTheStoredModes) {
  windows->show(WindowKind::Main);
  auto& main_controls = controls(WindowKind::Main);
  main_controls.entry("Text5").set_text("猫");
  main_controls.entry("Text7").set_text("cat");

  main_controls.option("Option1").activate();
  main_controls.option("Option4").activate();
  forget_calls();
  testing::click(main_controls.button("Command12"));
  testing::click(main_controls.button("Command13"));
  EXPECT_EQ(engine(WindowKind::Results).calls,
            (Calls{"navigate http://www.google.co.jp/search?q=%E7%8C%AB&lr=lang_ja",
                   "navigate http://dictionary.www.infoseek.co.jp/Kokugo?pg=result_k.html&qt=cat"
                   "&sm=1&col=WE"}))
      << "a dictionary option clears the Google mark but keeps the Google mode";

  main_controls.option("Option6").activate();
  main_controls.entry("Text5").set_text("");
  forget_calls();
  testing::click(main_controls.button("Command12"));
  EXPECT_EQ(engine(WindowKind::Results).calls,
            Calls{"navigate http://images.google.co.jp/images?q=&hl=ja"});
}

// The page's menu over selected words offers each of the window's searches by the name of its
// service. The one chosen runs exactly as its button does once the words are typed into its box:
// that window's box, its modes, the one results window.
TEST_F(SearchTest, ASearchChosenFromThePagesMenuRunsAsItsButtonWithTheWordsTyped) {
  const std::vector<std::string> names = {"Yahoo!Japanで検索", "infoseekで検索", "MSNで検索",
                                          "Googleで検索", "辞書で調べる"};
  const std::string words = "東京&大阪 タワー";
  for (WindowKind from : kBrowserKinds) {
    windows->show(WindowKind::Main);
    windows->show(WindowKind::Translation);
    const auto where = std::string(core::window_kind_name(from));
    ASSERT_EQ(engine(from).selection_searches, names) << where;
    controls(from).option("Option6").activate();
    controls(from).option("Option4").activate();
    for (std::size_t index = 0; index < std::size(kStrip); ++index) {
      const auto& [button, box, expected] = kStrip[index];
      controls(from).entry(box).set_text(words);
      forget_calls();
      testing::click(controls(from).button(button));
      const Calls typed = loads(WindowKind::Results);
      ASSERT_EQ(typed.size(), 1u) << button << " on " << where;

      controls(from).entry(box).set_text("前の言葉");
      forget_calls();
      engine(from).choose_selection_search(index, words);
      EXPECT_EQ(loads(WindowKind::Results), typed) << names[index] << " on " << where;
      EXPECT_EQ(controls(from).entry(box).get_text().raw(), words) << "the words are in the box";
      EXPECT_TRUE(on_screen(WindowKind::Results));
      for (WindowKind other : {WindowKind::Main, WindowKind::Translation}) {
        EXPECT_TRUE(engine(other).calls.empty())
            << names[index] << " on " << where << " touched another window's page";
      }
    }
  }
}

void press_blank_label(Gtk::Label& label) {
  auto controllers = label.observe_controllers();
  for (guint i = 0; i < controllers->get_n_items(); ++i) {
    if (auto click = std::dynamic_pointer_cast<Gtk::GestureClick>(controllers->get_object(i))) {
      g_signal_emit_by_name(click->gobj(), "pressed", 1, 5.0, 5.0);
      return;
    }
  }
  ADD_FAILURE() << "the label takes no clicks";
}

TEST_F(SearchTest, TheTranslationWindowsBlankLabelGivesTheMainWindowTheJapanesePagesSuffix) {
  windows->show(WindowKind::Main);
  windows->show(WindowKind::Translation);
  controls(WindowKind::Main).option("Option6").activate();
  press_blank_label(controls(WindowKind::Translation).label("Label1"));
  EXPECT_EQ(label(WindowKind::Main, "Label2"), "&lr=lang_ja");
  EXPECT_EQ(label(WindowKind::Main, "Label3"), "http://images.google.co.jp/images?q=");
  EXPECT_TRUE(controls(WindowKind::Main).option("Option6").get_active());
  EXPECT_EQ(label(WindowKind::Translation, "Label2"), "");

  controls(WindowKind::Main).entry("Text5").set_text("dog");
  forget_calls();
  testing::click(controls(WindowKind::Main).button("Command12"));
  EXPECT_EQ(engine(WindowKind::Results).calls,
            Calls{"navigate http://images.google.co.jp/images?q=dog&lr=lang_ja"});

  for (WindowKind kind : {WindowKind::Main, WindowKind::Results}) {
    auto* other_label = &controls(kind).label("Label1");
    EXPECT_EQ(other_label->get_text(), "http://");
  }
}

TEST_F(SearchTest, TheBlankLabelRecreatesAClosedMainWindowHidden) {
  windows->show(WindowKind::Main);
  windows->show(WindowKind::Translation);
  close(WindowKind::Main);
  press_blank_label(controls(WindowKind::Translation).label("Label1"));
  ASSERT_NE(windows->find(WindowKind::Main), nullptr);
  EXPECT_FALSE(on_screen(WindowKind::Main));
  EXPECT_EQ(label(WindowKind::Main, "Label2"), "&lr=lang_ja");
}

TEST_F(SearchTest, TranslateFromTheMainOrResultsWindowShowsTheAnswerInTheTranslationWindow) {
  for (WindowKind from : {WindowKind::Main, WindowKind::Results}) {
    windows->show(WindowKind::Main);
    windows->show(from);
    if (windows->find(WindowKind::Translation)) {
      close(WindowKind::Translation);
    }
    controls(from).entry("Text1").set_text("http://example.com/a?b=1&c=2#top");
    forget_calls();
    testing::click(controls(from).button("Command7"));
    ASSERT_TRUE(translation_calls_reach(2));
    EXPECT_EQ(engine(WindowKind::Translation).calls,
              (Calls{"navigate http://home.example.test",
                     "navigate " + core::translation_request("http://example.com/a?b=1&c=2")}))
        << "the new window's load step runs first; the translation replaces it";
    EXPECT_TRUE(on_screen(WindowKind::Translation));
    EXPECT_TRUE(engine(from).calls.empty()) << "the source window keeps its page";

    forget_calls();
    controls(from).entry("Text1").set_text("typed.example.test");
    testing::click(controls(from).button("Command7"));
    ASSERT_TRUE(translation_calls_reach(1));
    EXPECT_EQ(engine(WindowKind::Translation).calls,
              Calls{"navigate " + core::translation_request("http://typed.example.test")})
        << "an open translation window is reused without a load step; typed text is read as Go "
           "reads it";
  }
}

TEST_F(SearchTest, TranslateOnTheTranslationWindowTranslatesInPlaceWithoutShowing) {
  auto& translation = window(WindowKind::Translation);  // obtained, still hidden
  controls(WindowKind::Translation).entry("Text1").set_text("http://shown.example.test/page");
  forget_calls();
  testing::click(controls(WindowKind::Translation).button("Command7"));
  ASSERT_TRUE(translation_calls_reach(1));
  EXPECT_EQ(engine(WindowKind::Translation).calls,
            Calls{"navigate " + core::translation_request("http://shown.example.test/page")});
  EXPECT_FALSE(translation.get_visible());
  EXPECT_EQ(windows->find(WindowKind::Results), nullptr);
}

struct TranslateCase {
  const char* box;
  const char* sent;  // none: refused
  const char* refused_address;
  core::TranslationRefusal refusal;
};

TEST_F(SearchTest, TranslateSendsNoPasswordAndShowsWhyItSendsNothingForAnUnreachableAddress) {
  using enum core::TranslationRefusal;
  const TranslateCase cases[] = {
      {"http://alice:hunter2@example.com/x", "http://example.com/x", nullptr, NotWebPage},
      {"file:///etc/passwd", nullptr, "file:///etc/passwd", NotWebPage},
      {"http://alice:hunter2@192.168.1.1/", nullptr, "http://192.168.1.1/", PrivateNetwork},
      {"http://intranet/", nullptr, "http://intranet/", LocalName},
  };
  window(WindowKind::Translation);  // obtained first: its load step is not among the calls
  for (WindowKind from : kBrowserKinds) {
    windows->show(WindowKind::Main);
    windows->show(from);
    for (const auto& [box, sent, refused_address, refusal] : cases) {
      controls(from).entry("Text1").set_text(box);
      forget_calls();
      engine(WindowKind::Translation).notice_html.clear();
      testing::click(controls(from).button("Command7"));
      ASSERT_TRUE(translation_calls_reach(1)) << box;
      const auto& calls = engine(WindowKind::Translation).calls;
      if (sent != nullptr) {
        EXPECT_EQ(calls, Calls{"navigate " + core::translation_request(sent)})
            << core::window_kind_name(from) << " " << box;
        EXPECT_EQ(engine(WindowKind::Translation).notice_html, "");
      } else {
        EXPECT_EQ(calls, Calls{"notice "}) << core::window_kind_name(from) << " " << box;
        EXPECT_EQ(engine(WindowKind::Translation).notice_html,
                  core::translation_refused_page(refused_address, refusal))
            << core::window_kind_name(from) << " " << box;
      }
      EXPECT_TRUE(on_screen(WindowKind::Translation)) << core::window_kind_name(from);
      if (from != WindowKind::Translation) {
        EXPECT_TRUE(engine(from).calls.empty()) << "the source window keeps its page";
      }
    }
  }
}

// Sets an environment variable for the life of the object.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) { ::setenv(name, value, 1); }
  ~ScopedVariable() { ::unsetenv(name_); }

  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
};

TEST_F(SearchTest, TranslateRefusesANameTheSystemPlacesOnThisComputerOrTheUsersNetwork) {
  using enum core::TranslationRefusal;
  resolver.answers = {
      {"10.0.0.1.nip.io", {"10.0.0.1"}},
      // A company's own answer for a public-looking name: one address inside is enough.
      {"wiki.example.com", {"93.184.216.34", "192.168.178.20"}},
      {"dev.example.net", {"::1"}},
      {"www.example.org", {"93.184.216.34", "2606:2800:220:1:248:1893:25c8:1946"}},
  };
  const struct {
    const char* box;
    const char* asked;
    std::optional<core::TranslationRefusal> refusal;  // none: sent
    const char* address;                              // sent, or named on the refusal page
  } cases[] = {
      {"http://10.0.0.1.nip.io/admin#token", "10.0.0.1.nip.io", PrivateNetwork,
       "http://10.0.0.1.nip.io/admin"},
      {"https://Wiki.Example.com/", "wiki.example.com", PrivateNetwork,
       "https://Wiki.Example.com/"},
      {"dev.example.net:3000/", "dev.example.net", ThisComputer, "http://dev.example.net:3000/"},
      {"http://www.example.org/news", "www.example.org", std::nullopt,
       "http://www.example.org/news"},
      // Not found here: the service looks the name up itself.
      {"http://elsewhere.example.org/", "elsewhere.example.org", std::nullopt,
       "http://elsewhere.example.org/"},
  };
  window(WindowKind::Translation);  // obtained first: its load step is not among the calls
  windows->show(WindowKind::Main);
  for (const auto& [box, asked, refusal, address] : cases) {
    controls(WindowKind::Main).entry("Text1").set_text(box);
    forget_calls();
    resolver.asked.clear();
    engine(WindowKind::Translation).notice_html.clear();
    testing::click(controls(WindowKind::Main).button("Command7"));
    EXPECT_TRUE(engine(WindowKind::Translation).calls.empty())
        << box << ": the click waits for nothing, and nothing goes before the name's addresses";
    ASSERT_TRUE(translation_calls_reach(1)) << box;
    EXPECT_EQ(resolver.asked, Calls{asked}) << box;
    if (refusal) {
      EXPECT_EQ(engine(WindowKind::Translation).calls, Calls{"notice "}) << box;
      EXPECT_EQ(engine(WindowKind::Translation).notice_html,
                core::translation_refused_page(address, *refusal))
          << box;
    } else {
      EXPECT_EQ(engine(WindowKind::Translation).calls,
                Calls{"navigate " + core::translation_request(address)})
          << box;
    }
    EXPECT_TRUE(on_screen(WindowKind::Translation)) << box;
  }

  // An address decides by itself: nothing is asked, and it goes at once.
  controls(WindowKind::Main).entry("Text1").set_text("http://93.184.216.34/");
  forget_calls();
  resolver.asked.clear();
  testing::click(controls(WindowKind::Main).button("Command7"));
  EXPECT_EQ(engine(WindowKind::Translation).calls,
            Calls{"navigate " + core::translation_request("http://93.184.216.34/")});
  EXPECT_TRUE(resolver.asked.empty());
}

TEST_F(SearchTest, TranslateThroughAProxyAsksTheResolverNothing) {
  // Nothing listens there, and nothing connects: the window's engine is a recording one.
  const ScopedVariable http_proxy("http_proxy", "http://127.0.0.1:9");
  const ScopedVariable https_proxy("https_proxy", "http://127.0.0.1:9");
  resolver.answers = {{"10.0.0.1.nip.io", {"10.0.0.1"}}};
  window(WindowKind::Translation);
  windows->show(WindowKind::Main);
  controls(WindowKind::Main).entry("Text1").set_text("http://10.0.0.1.nip.io/");
  forget_calls();
  testing::click(controls(WindowKind::Main).button("Command7"));
  ASSERT_TRUE(translation_calls_reach(1));
  EXPECT_EQ(engine(WindowKind::Translation).calls,
            Calls{"navigate " + core::translation_request("http://10.0.0.1.nip.io/")})
      << "the proxy resolves names; what this computer's resolver says does not count";
  EXPECT_TRUE(resolver.asked.empty());
}

TEST_F(SearchTest, ANameWithoutAnAnswerInTimeIsTranslatedAtTheDeadline) {
  resolver.silent = {"slow.example.org"};
  window(WindowKind::Translation);
  windows->show(WindowKind::Main);
  controls(WindowKind::Main).entry("Text1").set_text("http://slow.example.org/");
  forget_calls();
  const auto clicked = std::chrono::steady_clock::now();
  testing::click(controls(WindowKind::Main).button("Command7"));
  ASSERT_TRUE(translation_calls_reach(1));
  EXPECT_GE(std::chrono::steady_clock::now() - clicked, ui::kHostNameCheckDeadline)
      << "sent before the deadline although the resolver never answered";
  EXPECT_EQ(engine(WindowKind::Translation).calls,
            Calls{"navigate " + core::translation_request("http://slow.example.org/")});
  EXPECT_EQ(resolver.cancelled, Calls{"slow.example.org"}) << "the lookup is not left running";
}

TEST_F(SearchTest, WhatTheTranslationWindowDoesNextDropsATranslationWaitingForItsName) {
  resolver.silent = {"slow.example.org"};
  const auto translate_slow_page = [this] {
    windows->show(WindowKind::Main);
    controls(WindowKind::Main).entry("Text1").set_text("http://slow.example.org/");
    forget_calls();
    const std::size_t asked = resolver.asked.size();
    testing::click(controls(WindowKind::Main).button("Command7"));
    // Past the proxy settings: the translation waits for the resolver.
    ASSERT_TRUE(testing::run_until([this, asked] { return resolver.asked.size() > asked; }));
  };
  // Until past the moment the dropped translation would have gone, `unchanged` holds.
  const auto holds_past_the_deadline = [](const std::function<bool()>& unchanged) {
    return testing::holds_for(unchanged,
                              ui::kHostNameCheckDeadline + std::chrono::milliseconds(500));
  };
  const auto translation_calls_stay = [&](const Calls& expected) {
    return holds_past_the_deadline(
        [&] { return engine(WindowKind::Translation).calls == expected; });
  };

  window(WindowKind::Translation);  // obtained first: its load step is not among the calls
  translate_slow_page();
  testing::click(controls(WindowKind::Translation).button("Command4"));
  EXPECT_TRUE(translation_calls_stay(Calls{"stop"}))
      << "Stop: " << ::testing::PrintToString(engine(WindowKind::Translation).calls);

  translate_slow_page();
  controls(WindowKind::Main).entry("Text1").set_text("http://93.184.216.34/");
  testing::click(controls(WindowKind::Main).button("Command7"));
  EXPECT_TRUE(translation_calls_stay(
      Calls{"navigate " + core::translation_request("http://93.184.216.34/")}))
      << "a newer translation: " << ::testing::PrintToString(engine(WindowKind::Translation).calls);

  translate_slow_page();
  close(WindowKind::Translation);
  EXPECT_TRUE(holds_past_the_deadline([&] { return !exists(WindowKind::Translation); }))
      << "a closed translation window came back for a translation it had dropped";
  EXPECT_EQ(resolver.cancelled, (Calls(3, "slow.example.org")));
}

}  // namespace
}  // namespace brivane
