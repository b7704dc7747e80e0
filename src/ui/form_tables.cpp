#include <array>

#include "form_spec.h"

namespace brivane::ui {
namespace {

using enum ControlKind;
constexpr auto kPop = FontRole::PopCaption;
constexpr auto kAddress = FontRole::AddressBox;
constexpr auto kPlain = FontRole::Default;
constexpr int kBehind = kBehindEverything;

// clang-format off

// Main window. Stacking from the front: Option6, Option5, Option4, Option3, Command13, Text7,
// Text6, Option2, Option1, Command12, Text5, Command11, Text4, Command10, Text3, Command9, Text2,
// Command8, Command7, Command6, Command5, Command4, Command3, Text1, Command2, Command1,
// WebBrowser1; labels behind all of them.
constexpr std::array kMainControls{
  //           name           kind           text            left   top  width height tab stack  font     picture
  ControlSpec{"Command1",    PictureButton, "",              240,   120,  1455,  975,  1, 25, kPlain, Picture::Back},
  ControlSpec{"Command4",    PictureButton, "",             1680,   120,  1575,  975,  6, 21, kPlain, Picture::Stop},
  ControlSpec{"Command6",    PictureButton, "",             3240,   120,  1455,  975,  8, 19, kPlain, Picture::Home},
  ControlSpec{"Command5",    PictureButton, "",             4680,   120,  1455,  975,  7, 20, kPlain, Picture::Refresh},
  ControlSpec{"Command2",    PictureButton, "",             6120,   120,  1575,  975,  2, 24, kPlain, Picture::Forward},
  ControlSpec{"Label1",      Label,         "http://",      7920,   480,  1215,  375,  4, kBehind, kPop},
  ControlSpec{"Text1",       TextBox,       "",             9000,   360,  4695,  435,  3, 23, kAddress},
  ControlSpec{"Command3",    PictureButton, "",            13680,   240,   975,  615,  5, 22, kPlain, Picture::Go},
  ControlSpec{"Command8",    PictureButton, "",                0,  1200,  1455,  975, 10, 17, kPlain, Picture::HomeSettings},
  ControlSpec{"Command7",    PictureButton, "",                0,  2280,  1455,  975,  9, 18, kPlain, Picture::Translate},
  ControlSpec{"Text2",       TextBox,       "Yahoo!Japan",   120,  3240,  1455,  375, 11, 16},
  ControlSpec{"Command9",    PictureButton, "",              360,  3720,   975,  615, 12, 15, kPlain, Picture::Search},
  ControlSpec{"Text3",       TextBox,       "infoseek",      120,  4440,  1455,  375, 13, 14},
  ControlSpec{"Command10",   PictureButton, "",              360,  4920,   975,  615, 14, 13, kPlain, Picture::Search},
  ControlSpec{"Text4",       TextBox,       "MSN",           120,  5640,  1455,  375, 15, 12},
  ControlSpec{"Command11",   PictureButton, "",              360,  6120,   975,  615, 16, 11, kPlain, Picture::Search},
  ControlSpec{"Text5",       TextBox,       "google",        120,  6840,  1455,  375, 17, 10},
  ControlSpec{"Option1",     OptionButton,  "日本語ペーシ",  120,  7320,  1455,  255, 19,  8},
  ControlSpec{"Option2",     OptionButton,  "Web全体",       120,  7560,  1455,  255, 20,  7},
  ControlSpec{"Option6",     OptionButton,  "画像検索",      120,  7800,  1335,  255, 30,  0},
  ControlSpec{"Command12",   PictureButton, "",              240,  8040,   975,  615, 18,  9, kPlain, Picture::Search},
  ControlSpec{"Text7",       TextBox,       "国語辞典",      120,  8880,  1455,  375, 23,  5},
  ControlSpec{"Option3",     OptionButton,  "英和",          120,  9360,   735,  180, 26,  3},
  ControlSpec{"Option4",     OptionButton,  "和英",          720,  9360,   735,  255, 27,  2},
  ControlSpec{"Option5",     OptionButton,  "国語",          480,  9600,   855,  180, 28,  1},
  ControlSpec{"Command13",   PictureButton, "",              240,  9840,   975,  615, 24,  4, kPlain, Picture::Dictionary},
  ControlSpec{"WebBrowser1", Browser,       "",             1680,  1200, 13575, 9375,  0, 26},
  ControlSpec{"Label2",      Label,         "",              240,  6960,  1215,  255, 21, kBehind},
  ControlSpec{"Label3",      Label,         "",              600,  8280,   255,  255, 29, kBehind},
  ControlSpec{"Label5",      Label,         "KO",            480,  8880,   615,  255, 25, kBehind},
  ControlSpec{"Text6",       TextBox,       "Text6",         720,  9960,   375,  495, 22,  6},
};

// Results window. Stacking from the front: Option6, Text7, Command13, Option3, Option4, Option5,
// Text6, Command1, Command2, Text1, Command3, Command4, Command5, Command6, Command7, Command8,
// Text2, Command9, Text3, Command10, Text4, Command11, Text5, Command12, Option1, Option2,
// WebBrowser1; labels behind all of them. Text6 lies below the client area.
constexpr std::array kResultsControls{
  //           name           kind           text            left   top  width height tab stack  font     picture
  ControlSpec{"Command1",    PictureButton, "",              360,     0,  1455,  975, 18,  7, kPlain, Picture::Back},
  ControlSpec{"Command4",    PictureButton, "",             1800,     0,  1575,  975, 14, 11, kPlain, Picture::Stop},
  ControlSpec{"Command6",    PictureButton, "",             3360,     0,  1455,  975, 12, 13, kPlain, Picture::Home},
  ControlSpec{"Command5",    PictureButton, "",             4800,     0,  1455,  975, 13, 12, kPlain, Picture::Refresh},
  ControlSpec{"Command2",    PictureButton, "",             6240,     0,  1575,  975, 17,  8, kPlain, Picture::Forward},
  ControlSpec{"Label1",      Label,         "http://",      7920,   360,  1215,  375, 21, kBehind, kPop},
  ControlSpec{"Text1",       TextBox,       "",             9000,   240,  4695,  435, 16,  9, kAddress},
  ControlSpec{"Command3",    PictureButton, "",            13680,   120,   975,  615, 15, 10, kPlain, Picture::Go},
  ControlSpec{"Command8",    PictureButton, "",                0,   960,  1455,  975, 10, 15, kPlain, Picture::HomeSettings},
  ControlSpec{"Command7",    PictureButton, "",                0,  2040,  1455,  975, 11, 14, kPlain, Picture::Translate},
  ControlSpec{"Text2",       TextBox,       "Yahoo!Japan",     0,  3120,  1455,  375,  9, 16},
  ControlSpec{"Command9",    PictureButton, "",              240,  3600,   975,  615,  8, 17, kPlain, Picture::Search},
  ControlSpec{"Text3",       TextBox,       "infoseek",        0,  4320,  1455,  375,  7, 18},
  ControlSpec{"Command10",   PictureButton, "",              240,  4800,   975,  615,  6, 19, kPlain, Picture::Search},
  ControlSpec{"Text4",       TextBox,       "MSN",           120,  5520,  1455,  375,  5, 20},
  ControlSpec{"Command11",   PictureButton, "",              240,  6000,   975,  615,  4, 21, kPlain, Picture::Search},
  ControlSpec{"Text5",       TextBox,       "google",        120,  6840,  1455,  375,  3, 22},
  ControlSpec{"Option1",     OptionButton,  "日本語ページ",    0,  7200,  1455,  255,  1, 24},
  ControlSpec{"Option2",     OptionButton,  "Web全体",         0,  7440,  1455,  255,  0, 25},
  ControlSpec{"Option6",     OptionButton,  "画像検索",        0,  7680,  1335,  255, 30,  0},
  ControlSpec{"Command12",   PictureButton, "",              240,  7920,   975,  615,  2, 23, kPlain, Picture::Search},
  ControlSpec{"Text7",       TextBox,       "国語辞典",      120,  8640,  1455,  375, 27,  1},
  ControlSpec{"Option3",     OptionButton,  "英和",            0,  9120,   735,  180, 25,  3},
  ControlSpec{"Option4",     OptionButton,  "和英",          720,  9120,   735,  255, 24,  4},
  ControlSpec{"Option5",     OptionButton,  "国語",          240,  9360,   855,  180, 23,  5},
  ControlSpec{"Command13",   PictureButton, "",              240,  9720,   975,  615, 26,  2, kPlain, Picture::Dictionary},
  ControlSpec{"WebBrowser1", Browser,       "",             1680,  1080, 13575, 9615, 19, 26},
  ControlSpec{"Label2",      Label,         "",              480,  8040,   615,  255, 20, kBehind},
  ControlSpec{"Label3",      Label,         "",              600,  8040,   255,  255, 29, kBehind},
  ControlSpec{"Label5",      Label,         "KO",            240,  8640,   615,  255, 28, kBehind},
  ControlSpec{"Text6",       TextBox,       "Text6",         480, 11160,   150,  270, 22,  6},
};

// Translation window: no Go button and no home address holder; the address box lies just right
// of the client area, and Label1 is a blank click area. Stacking from the front: Option6,
// Option5, Option4, Option3, Command13, Text7, Command1, Command2, Text1, Command4, Command5,
// Command6, Command7, Command8, Text2, Command9, Text3, Command10, Text4, Command11, Text5,
// Command12, Option1, Option2, WebBrowser1; labels behind all of them.
constexpr std::array kTranslationControls{
  //           name           kind           text            left   top  width height tab stack  font     picture
  ControlSpec{"Command1",    PictureButton, "",              240,   120,  1455,  975, 18,  6, kPlain, Picture::Back},
  ControlSpec{"Command4",    PictureButton, "",             1680,   120,  1575,  975, 15,  9, kPlain, Picture::Stop},
  ControlSpec{"Command6",    PictureButton, "",             3240,   120,  1455,  975, 13, 11, kPlain, Picture::Home},
  ControlSpec{"Command5",    PictureButton, "",             4680,   120,  1455,  975, 14, 10, kPlain, Picture::Refresh},
  ControlSpec{"Command2",    PictureButton, "",             6120,   120,  1575,  975, 17,  7, kPlain, Picture::Forward},
  ControlSpec{"Label1",      Label,         "",                0,  6240,   255,  255, 26, kBehind},
  ControlSpec{"Text1",       TextBox,       "",            15240,   600,  4695,  435, 16,  8, kAddress},
  ControlSpec{"Command8",    PictureButton, "",                0,  1200,  1455,  975, 11, 13, kPlain, Picture::HomeSettings},
  ControlSpec{"Command7",    PictureButton, "",                0,  2280,  1455,  975, 12, 12, kPlain, Picture::Translate},
  ControlSpec{"Text2",       TextBox,       "Yahoo!Japan",   120,  3360,  1455,  375, 10, 14},
  ControlSpec{"Command9",    PictureButton, "",              360,  3840,   975,  615,  9, 15, kPlain, Picture::Search},
  ControlSpec{"Text3",       TextBox,       "infoseek",      120,  4560,  1455,  375,  8, 16},
  ControlSpec{"Command10",   PictureButton, "",              360,  5040,   975,  615,  7, 17, kPlain, Picture::Search},
  ControlSpec{"Text4",       TextBox,       "MSN",           120,  5760,  1455,  375,  6, 18},
  ControlSpec{"Command11",   PictureButton, "",              360,  6240,   975,  615,  5, 19, kPlain, Picture::Search},
  ControlSpec{"Text5",       TextBox,       "google",        120,  6960,  1455,  375,  4, 20},
  ControlSpec{"Option1",     OptionButton,  "日本語ページ",  120,  7440,  1455,  255,  2, 22},
  ControlSpec{"Option2",     OptionButton,  "Web全体",       120,  7680,  1215,  255,  1, 23},
  ControlSpec{"Option6",     OptionButton,  "画像検索",      120,  7920,  1335,  255, 25,  0},
  ControlSpec{"Command12",   PictureButton, "",              240,  8160,   975,  615,  3, 21, kPlain, Picture::Search},
  ControlSpec{"Text7",       TextBox,       "国語辞典",      120,  8880,  1455,  375, 20,  5},
  ControlSpec{"Option3",     OptionButton,  "英和",          120,  9360,   735,  180, 22,  3},
  ControlSpec{"Option4",     OptionButton,  "和英",          840,  9360,   735,  255, 23,  2},
  ControlSpec{"Option5",     OptionButton,  "国語",          360,  9600,   855,  180, 24,  1},
  ControlSpec{"Command13",   PictureButton, "",              360,  9840,   975,  615, 21,  4, kPlain, Picture::Dictionary},
  ControlSpec{"WebBrowser1", Browser,       "",             1680,  1200, 13575, 9495, 19, 24},
  ControlSpec{"Label2",      Label,         "",              360,  8280,   255,  375, 27, kBehind},
  ControlSpec{"Label3",      Label,         "",              840,  8400,   255,  255, 28, kBehind},
  ControlSpec{"Label5",      Label,         "KO",            360,  9000,   615,  255,  0, kBehind},
};

// Home page settings dialog. Labels and the title picture are drawn beneath the buttons.
constexpr std::array kSettingsControls{
  //           name           kind           text                                      left   top  width height tab stack  font                      picture
  ControlSpec{"Text1",       TextBox,       "",                                       1560,  2640,  4935,  375, 0, 0},
  ControlSpec{"Option1",     OptionButton,  "Yahoo!",                                 2040,  1080,  1335,  495, 1, 1},
  ControlSpec{"Option2",     OptionButton,  "Yahoo!Kids",                             2040,  1560,  1455,  495, 2, 2},
  ControlSpec{"Option3",     OptionButton,  "Google",                                 2040,  2040,  2655,  495, 3, 3},
  ControlSpec{"Option5",     OptionButton,  "Calvetto",                               2040,   720,  2055,  375, 4, 4},
  ControlSpec{"Label5",      Label,         "下のオプションボタンから選ぶか、",       1920,   120,  4815,  375, 5, kBehind, FontRole::PopInstruction},
  ControlSpec{"Label6",      Label,         "テキストボックスに直接入力してください。", 1920,   480,  4815,  375, 6, kBehind, FontRole::PopInstruction},
  ControlSpec{"Label7",      Label,         "http://",                                 480,  2640,  1095,  375, 7, kBehind, kPop},
  ControlSpec{"Command1",    PictureButton, "",                                       4920,  3840,  1335,  975, 8, 5, kPlain, Picture::Save},
  ControlSpec{"Image1",      Image,         "",                                          0,     0,  1500,  975, kNoFocus, kBehind, kPlain, Picture::Title},
  // Where a failed save says why, so the user knows the home page was not written.
  ControlSpec{"SaveError",   Label,         "",                                        480,  3120,  4320, 1680, kNoFocus, kBehind},
};

// clang-format on

// What screen readers call the text boxes: the browser windows' address box and the search
// boxes, named after the service or caption beside each (the search strip names its buttons).
// The translation window has no address box to name (its Text1 is a holder), so it takes every
// name after the first.
constexpr std::array kBrowserReaderNames{
    ReaderName{"Text1", "アドレス"},        ReaderName{"Text2", "Yahoo!Japan 検索語"},
    ReaderName{"Text3", "infoseek 検索語"}, ReaderName{"Text4", "MSN 検索語"},
    ReaderName{"Text5", "Google 検索語"},   ReaderName{"Text7", "辞書 検索語"},
};
constexpr std::array kSettingsReaderNames{ReaderName{"Text1", "ホームページのアドレス"}};

// The values the browser windows keep out of sight: the Google suffix and prefix, the
// dictionary code and the home address.
constexpr std::array<std::string_view, 4> kBrowserHolders{"Label2", "Label3", "Label5", "Text6"};
constexpr std::array<std::string_view, 4> kTranslationHolders{"Label2", "Label3", "Label5",
                                                              "Text1"};

constexpr std::string_view kCaption = "Brivane-Web";

}  // namespace

// Caption, client size and screen position of the client area (twips), and the controls.
// clang-format off
const FormSpec& main_form() {
  static const FormSpec form{"Form1", kCaption, 15240, 10695, TwipPoint{60, 345}, kMainControls,
                               kBrowserReaderNames, kBrowserHolders};
  return form;
}

const FormSpec& results_form() {
  static const FormSpec form{"Form2", kCaption, 15240, 10860, TwipPoint{1950, 2880}, kResultsControls,
                               kBrowserReaderNames, kBrowserHolders};
  return form;
}

const FormSpec& settings_form() {
  static const FormSpec form{"Form3", kCaption, 6750, 4905, std::nullopt, kSettingsControls,
                               kSettingsReaderNames, {}};
  return form;
}

const FormSpec& translation_form() {
  static const FormSpec form{"Form4", kCaption, 15240, 10800, TwipPoint{-780, 2880}, kTranslationControls,
                               std::span(kBrowserReaderNames).subspan(1), kTranslationHolders};
  return form;
}
// clang-format on

}  // namespace brivane::ui
