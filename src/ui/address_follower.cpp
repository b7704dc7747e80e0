#include "address_follower.h"

#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>
#include <gtkmm/eventcontrollerfocus.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/gestureclick.h>

#include "address_box_rule.h"
#include "readable_address.h"

namespace brivane::ui {
namespace {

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

}  // namespace brivane::ui
