#include "browser_window.h"

#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>
#include <gtkmm/eventcontrollerfocus.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/gestureclick.h>

#include "address_box_rule.h"
#include "browser_keys.h"
#include "form_style.h"
#include "home_page_file.h"
#include "readable_address.h"
#include "typed_address.h"

namespace brivane::ui {
namespace {

// Loads text as the user would have typed it into an address box.
void open_typed_in(engine::Engine& engine, const std::string& text) {
  if (const auto address = core::address_to_load(text, core::GoRule::WebAddress)) {
    engine.navigate(*address);
  }
}

// An update waits no longer than this for a frame.
constexpr unsigned kLateUpdateMs = 100;

// Whether a key pressed in the address box is the user working in it. A modifier alone is not;
// Escape, Enter and Tab end the work (Escape hands the box back to the page).
bool user_works_with(guint keyval, const Gdk::Event& event) {
  if (event.is_modifier()) {
    return false;
  }
  switch (keyval) {
    case GDK_KEY_Escape:
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
    case GDK_KEY_Tab:
    case GDK_KEY_KP_Tab:
    case GDK_KEY_ISO_Left_Tab:
      return false;
    default:
      return true;
  }
}

}  // namespace

AddressFollower::AddressFollower(Gtk::Window& window, Gtk::Entry& address_box,
                                 engine::Engine& engine)
    : window_(window),
      address_box_(address_box),
      page_address_(core::readable_address(engine.address_shown())),
      text_handlers_(gtk_editable_get_delegate(GTK_EDITABLE(address_box.gobj()))) {
  engine.signal_location_changed().connect(
      sigc::mem_fun(*this, &AddressFollower::on_engine_location_changed));
  address_box_.signal_changed().connect(
      sigc::mem_fun(*this, &AddressFollower::on_address_box_changed));
  auto focus = Gtk::EventControllerFocus::create();
  focus->signal_leave().connect(sigc::mem_fun(*this, &AddressFollower::on_address_box_focus_leave));
  address_box_.add_controller(focus);
  // After the box's input method, which uses Escape to cancel a composition.
  auto keys = Gtk::EventControllerKey::create();
  keys->signal_key_pressed().connect(
      sigc::mem_fun(*this, &AddressFollower::on_address_box_key_pressed), false);
  address_box_.add_controller(keys);
  // Before the box itself: a key that selects or moves the cursor (Ctrl+A, Shift+Home, the
  // arrows) and a click or drag in the box make its selection the user's, as typing makes its
  // text the user's.
  auto working_keys = Gtk::EventControllerKey::create();
  working_keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  working_keys->signal_key_pressed().connect(
      [this, working_keys = working_keys.get()](guint keyval, guint, Gdk::ModifierType) {
        if (user_works_with(keyval, *working_keys->get_current_event())) {
          edited_ = true;
        }
        return false;
      },
      false);
  address_box_.add_controller(working_keys);
  auto pointer = Gtk::GestureClick::create();
  pointer->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  pointer->signal_pressed().connect([this](int, double, double) { edited_ = true; });
  address_box_.add_controller(pointer);
  text_handlers_.connect("preedit-changed",
                         G_CALLBACK(&AddressFollower::on_address_box_preedit_changed), this);
}

AddressFollower::~AddressFollower() {
  if (update_tick_ != 0) {
    address_box_.remove_tick_callback(update_tick_);
  }
}

void AddressFollower::resume() {
  edited_ = false;
}

// One update a frame, however often the page changes its address. A window that draws no
// frames for a while (covered, or a frame clock held back) still gets its update soon after.
void AddressFollower::on_engine_location_changed(const std::string& address) {
  page_address_ = core::readable_address(address);
  if (update_tick_ == 0) {
    update_tick_ =
        address_box_.add_tick_callback(sigc::mem_fun(*this, &AddressFollower::on_address_box_tick));
    update_late_ = Glib::signal_timeout().connect(
        sigc::mem_fun(*this, &AddressFollower::on_update_late), kLateUpdateMs);
  }
}

bool AddressFollower::on_address_box_tick(const Glib::RefPtr<Gdk::FrameClock>&) {
  update_tick_ = 0;
  update_late_.disconnect();
  update_from_page();
  return false;
}

bool AddressFollower::on_update_late() {
  update_now();
  return false;
}

void AddressFollower::update_now() {
  if (update_tick_ == 0) {
    return;
  }
  address_box_.remove_tick_callback(update_tick_);
  update_tick_ = 0;
  update_late_.disconnect();
  update_from_page();
}

void AddressFollower::update_from_page() {
  if (core::address_box_takes_page_address(
          {page_address_, address_box_.get_text().raw(), focused(), edited_ || composing_})) {
    write(page_address_);
  }
}

void AddressFollower::on_address_box_changed() {
  if (!writing_ && focused()) {
    edited_ = true;
  }
}

// The box also loses the focus when its window stops being the active one; the user has only
// left the box when another control of the window has the focus.
void AddressFollower::on_address_box_focus_leave() {
  if (!focused()) {
    resume();
  }
}

bool AddressFollower::on_address_box_key_pressed(guint keyval, guint, Gdk::ModifierType) {
  if (keyval == GDK_KEY_Escape) {
    resume();
    if (address_box_.get_text().raw() != page_address_) {
      write(page_address_);
    }
  }
  return false;
}

void AddressFollower::on_address_box_preedit_changed(GtkText*, char* preedit, gpointer self) {
  static_cast<AddressFollower*>(self)->composing_ = preedit != nullptr && *preedit != '\0';
}

bool AddressFollower::focused() const {
  const Gtk::Widget* focus = window_.get_focus();
  return focus != nullptr && (focus == &address_box_ || focus->is_ancestor(address_box_));
}

// A box the user is in but has not worked in yet (the focus came to it by Tab, which selects
// all of it) keeps its whole text selected, so that the next key replaces the new address as it
// would have the old one. The new text goes in before the old one goes, so the selection never
// ends: an emptied selection gives up X's primary selection, and taking it back at once loses
// to that late release.
void AddressFollower::write(const std::string& address) {
  int start = 0;
  int end = 0;
  const int old_length = address_box_.get_text_length();
  const bool all_selected =
      focused() && address_box_.get_selection_bounds(start, end) && start == 0 && end == old_length;
  writing_ = true;
  if (all_selected) {
    int position = old_length;
    address_box_.insert_text(address, -1, position);
    address_box_.select_region(0, -1);
    address_box_.delete_text(0, old_length);
  } else {
    address_box_.set_text(address);
  }
  writing_ = false;
  edited_ = false;
}

BrowserWindow::BrowserWindow(core::WindowKind kind, std::unique_ptr<engine::Engine> engine,
                             Shell& shell, std::optional<std::string> start_text)
    : FormWindow(kind, browser_traits(kind).form(), &engine->widget(), shell),
      traits_(browser_traits(kind)),
      engine_(std::move(engine)),
      back_button_(controls().button("Command1")),
      forward_button_(controls().button("Command2")),
      go_button_(traits_.go != core::GoRule::None ? &controls().button("Command3") : nullptr),
      stop_button_(controls().button("Command4")),
      refresh_button_(controls().button("Command5")),
      home_button_(controls().button("Command6")),
      home_settings_button_(controls().button("Command8")),
      address_box_(controls().entry("Text1")),
      home_holder_(traits_.holds_home_address ? &controls().entry("Text6") : nullptr),
      start_text_(std::move(start_text)),
      translator_(*engine_),
      search_strip_(
          controls(), address_box_, traits_, shell, [this] { address_follower_.update_now(); },
          [this](const std::string& box_text) { translate(box_text); }),
      address_follower_(*this, address_box_, *engine_) {
  back_button_.signal_clicked().connect(
      sigc::mem_fun(*this, &BrowserWindow::on_back_button_clicked));
  forward_button_.signal_clicked().connect(
      sigc::mem_fun(*this, &BrowserWindow::on_forward_button_clicked));
  if (go_button_ != nullptr) {
    go_button_->signal_clicked().connect(
        sigc::mem_fun(*this, &BrowserWindow::on_go_button_clicked));
  }
  // Enter in the address box does what Go does; without a Go rule it does nothing.
  address_box_.signal_activate().connect(
      sigc::mem_fun(*this, &BrowserWindow::on_go_button_clicked));
  stop_button_.signal_clicked().connect(
      sigc::mem_fun(*this, &BrowserWindow::on_stop_button_clicked));
  refresh_button_.signal_clicked().connect(
      sigc::mem_fun(*this, &BrowserWindow::on_refresh_button_clicked));
  home_button_.signal_clicked().connect(
      sigc::mem_fun(*this, &BrowserWindow::on_home_button_clicked));
  home_settings_button_.signal_clicked().connect(
      sigc::mem_fun(*this, &BrowserWindow::on_home_settings_button_clicked));
  engine_->signal_focus_leaves_page().connect(
      sigc::mem_fun(*this, &BrowserWindow::focus_past_page));
  // The page's menu over selected text offers this window's own searches.
  engine_->set_selection_searches(SearchStrip::search_names());
  engine_->signal_search_selection().connect(
      sigc::mem_fun(search_strip_, &SearchStrip::search_for));
  install_browser_keys(*this, *engine_, [this] { return focus_address_box(); });
}

void BrowserWindow::run_load_step() {
  if (start_text_) {
    address_box_.set_text(*start_text_);
  }
}

void BrowserWindow::load(const std::string& address) {
  translator_.cancel();
  engine_->navigate(address);
}

void BrowserWindow::show_notice_page(const std::string& html) {
  translator_.cancel();
  engine_->show_notice_page(html, "");
}

void BrowserWindow::go_home(const std::string& address) {
  if (home_holder_ == nullptr) {
    open_typed(address);
    return;
  }
  home_holder_->set_text(address);
  open_typed(home_holder_->get_text());
}

bool BrowserWindow::focus_address_box() {
  if (traits_.go == core::GoRule::None) {
    return false;
  }
  address_box_.grab_focus();
  address_box_.select_region(0, -1);
  return true;
}

void BrowserWindow::open_typed(const std::string& text) {
  translator_.cancel();
  open_typed_in(*engine_, text);
}

void BrowserWindow::on_back_button_clicked() {
  translator_.cancel();
  engine_->go_back();
}

void BrowserWindow::on_forward_button_clicked() {
  translator_.cancel();
  engine_->go_forward();
}

void BrowserWindow::on_go_button_clicked() {
  address_follower_.resume();
  if (const auto address = core::address_to_load(address_box_.get_text().raw(), traits_.go)) {
    translator_.cancel();
    engine_->navigate(*address);
  }
}

void BrowserWindow::on_stop_button_clicked() {
  translator_.cancel();
  engine_->stop();
}

void BrowserWindow::on_refresh_button_clicked() {
  translator_.cancel();
  engine_->refresh();
}

void BrowserWindow::on_home_button_clicked() {
  // Home always sends the main window home, whichever window was clicked.
  shell().go_home_in_main();
}

void BrowserWindow::on_home_settings_button_clicked() {
  shell().show_settings();
}

std::unique_ptr<BrowserWindow> make_browser_window(core::WindowKind kind,
                                                   std::unique_ptr<engine::Engine> engine,
                                                   Shell& shell,
                                                   std::optional<std::string> start_text) {
  if (browser_traits(kind).has_load_step) {
    if (!start_text) {
      start_text = core::read_home_page();
    }
    open_typed_in(*engine, *start_text);
  } else {
    start_text.reset();
  }
  return std::make_unique<BrowserWindow>(kind, std::move(engine), shell, std::move(start_text));
}

}  // namespace brivane::ui
