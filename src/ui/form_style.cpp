#include "form_style.h"

#include <gdkmm/display.h>
#include <gio/gio.h>
#include <gtk/gtk.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/icontheme.h>
#include <gtkmm/stylecontext.h>
#include <gtkmm/window.h>

#include "picture_face.h"
#include "reader_names.h"

// Registers the program's compiled-in pictures and icon.
extern "C" void brivane_register_resource(void);

namespace brivane::ui {
namespace {

constexpr char kControlClass[] = "brivane-control";
constexpr char kIconName[] = "brivane-web";

// Showing the first window looks its icon up, and the first lookup loads the whole icon theme:
// about 12 ms of the main thread, just when the home page's processes start and wait on it. The
// theme is loaded on a worker thread instead, as soon as it is set up. GTK allows lookups from
// any thread once the theme is set up on the main thread; a lookup made there meanwhile waits
// for this one.
void load_icon_theme_aside(const Glib::RefPtr<Gtk::IconTheme>& theme) {
  GTask* task = g_task_new(theme->gobj(), nullptr, nullptr, nullptr);
  g_task_run_in_thread(task, [](GTask* task, gpointer theme, gpointer, GCancellable*) {
    gtk_icon_theme_has_icon(GTK_ICON_THEME(theme), kIconName);
    g_task_return_boolean(task, TRUE);
  });
  g_object_unref(task);
}

// Lengths are in points, which follow the font resolution as text and the control boxes do:
// at 96 dpi 1.5pt is 2 pixels. A picture button's border, 1 pixel at 96 dpi, grows as the frame
// around its picture does, and keeps hiding it. Each font list names the face the windows were
// designed with, then the face that stands in for it on Linux desktops, then a generic family.
constexpr char kStyleSheet[] = R"css(
.brivane-control, .brivane-control check, .brivane-control radio, .brivane-control label,
.brivane-control text {
  min-width: 0;
  min-height: 0;
  padding: 0;
  margin: 0;
  box-shadow: none;
}
entry.brivane-control { padding-left: 1.5pt; padding-right: 1.5pt; }
checkbutton.brivane-control { border-spacing: 1.5pt; }
.brivane-control radio { min-width: 8.25pt; min-height: 8.25pt; -gtk-icon-size: 6.75pt; }
button.brivane-control { border-radius: 0; border-width: 0.75pt; }
.font-address-box {
  font-family: "ＭＳ Ｐゴシック", "IPAPGothic", sans-serif;
  font-size: 14.25pt;
  font-weight: 400;
}
.font-pop-caption, .font-pop-instruction {
  font-family: "HG創英角ﾎﾟｯﾌﾟ体", "RocknRoll One", sans-serif;
  font-weight: 400;
}
.font-pop-caption { font-size: 14.25pt; }
.font-pop-instruction { font-size: 12pt; }
)css";

}  // namespace

void install_form_style() {
  static Glib::RefPtr<Gtk::CssProvider> provider;
  if (provider) {
    return;
  }
  brivane_register_resource();
  // Window icons are looked up by name in the icon theme.
  const auto icon_theme = Gtk::IconTheme::get_for_display(Gdk::Display::get_default());
  icon_theme->add_resource_path("/org/brivane/Web/icons");
  load_icon_theme_aside(icon_theme);
  Gtk::Window::set_default_icon_name(kIconName);
  provider = Gtk::CssProvider::create();
  provider->load_from_data(kStyleSheet);
  Gtk::StyleContext::add_provider_for_display(Gdk::Display::get_default(), provider,
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void mark_as_control(Gtk::Widget& control) {
  control.add_css_class(kControlClass);
}

void apply_font(Gtk::Widget& control, FontRole font) {
  switch (font) {
    case FontRole::Default:
      return;
    case FontRole::AddressBox:
      control.add_css_class("font-address-box");
      return;
    case FontRole::PopCaption:
      control.add_css_class("font-pop-caption");
      return;
    case FontRole::PopInstruction:
      control.add_css_class("font-pop-instruction");
      return;
  }
}

void describe_picture_button(Gtk::Button& button, Picture picture) {
  engine::name_picture_button(button, to_ustring(picture_text(picture)));
}

}  // namespace brivane::ui
