#include "input_method.h"

#include <dlfcn.h>
#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>
#include <link.h>

#include <cmath>
#include <filesystem>
#include <optional>

#include "gobject_handles.h"
#include "input_method_caret.h"

namespace brivane::ui {
namespace {

// ibus's own methods, which the wrappers below hand on to.
void (*ibus_set_client_widget)(GtkIMContext*, GtkWidget*) = nullptr;
void (*ibus_set_cursor_location)(GtkIMContext*, GdkRectangle*) = nullptr;

// The text widget an ibus context serves, which GTK gives it and offers no way to ask back.
class ClientWidget {
 public:
  explicit ClientWidget(GtkWidget* widget) { g_weak_ref_init(&widget_, widget); }
  ~ClientWidget() { g_weak_ref_clear(&widget_); }
  ClientWidget(const ClientWidget&) = delete;
  ClientWidget& operator=(const ClientWidget&) = delete;

  engine::GObjectPtr<GtkWidget> get() {
    return engine::GObjectPtr<GtkWidget>(static_cast<GtkWidget*>(g_weak_ref_get(&widget_)));
  }

 private:
  GWeakRef widget_;
};

GQuark client_widget_quark() {
  static const GQuark quark = g_quark_from_static_string("brivane-input-method-client-widget");
  return quark;
}

void set_client_widget(GtkIMContext* context, GtkWidget* widget) {
  if (widget != nullptr) {
    g_object_set_qdata_full(G_OBJECT(context), client_widget_quark(), new ClientWidget(widget),
                            [](gpointer data) { delete static_cast<ClientWidget*>(data); });
  } else {
    g_object_set_qdata(G_OBJECT(context), client_widget_quark(), nullptr);
  }
  ibus_set_client_widget(context, widget);
}

// The rectangle that makes the module open the candidate list under `caret`, which GTK gives
// in `widget`'s own pixels; nothing while the widget has no X window to measure.
std::optional<GdkRectangle> rectangle_for_module(GtkWidget* widget, const GdkRectangle& caret) {
  GtkNative* native = gtk_widget_get_native(widget);
  GdkSurface* surface = native != nullptr ? gtk_native_get_surface(native) : nullptr;
  if (surface == nullptr || !GDK_IS_X11_SURFACE(surface)) {
    return std::nullopt;
  }
  graphene_point_t in_native;
  const graphene_point_t at_caret =
      GRAPHENE_POINT_INIT(static_cast<float>(caret.x), static_cast<float>(caret.y));
  if (!gtk_widget_compute_point(widget, GTK_WIDGET(native), &at_caret, &in_native)) {
    return std::nullopt;
  }
  double surface_x = 0, surface_y = 0;
  gtk_native_get_surface_transform(native, &surface_x, &surface_y);
  const core::PixelBox in_surface{static_cast<int>(std::lround(in_native.x + surface_x)),
                                  static_cast<int>(std::lround(in_native.y + surface_y)),
                                  caret.width, caret.height};

  // The same two questions the module asks the X server, asked just before it does.
  GdkDisplay* display = gdk_surface_get_display(surface);
  Display* xdisplay = gdk_x11_display_get_xdisplay(display);
  const Window xid = gdk_x11_surface_get_xid(surface);
  XWindowAttributes attributes{};
  int root_x = 0, root_y = 0;
  Window child = 0;
  gdk_x11_display_error_trap_push(display);
  const bool answered =
      XGetWindowAttributes(xdisplay, xid, &attributes) != 0 &&
      XTranslateCoordinates(xdisplay, xid, attributes.root, 0, 0, &root_x, &root_y, &child) != 0;
  if (gdk_x11_display_error_trap_pop(display) != 0 || !answered) {
    return std::nullopt;
  }
  const auto handed = core::caret_for_misreading_ibus(
      in_surface, gtk_widget_get_scale_factor(widget),
      {root_x, root_y, attributes.x, attributes.y, attributes.height});
  return GdkRectangle{handed.x, handed.y, handed.width, handed.height};
}

void set_cursor_location(GtkIMContext* context, GdkRectangle* caret) {
  auto* client =
      static_cast<ClientWidget*>(g_object_get_qdata(G_OBJECT(context), client_widget_quark()));
  const auto widget = client != nullptr ? client->get() : nullptr;
  auto handed = widget ? rectangle_for_module(widget.get(), *caret) : std::nullopt;
  ibus_set_cursor_location(context, handed ? &*handed : caret);
}

// The release of the ibus library the module brought into the process, if it did.
std::optional<core::IbusVersion> loaded_ibus_version() {
  void* library = dlopen("libibus-1.0.so.5", RTLD_LAZY | RTLD_NOLOAD);
  if (library == nullptr) {
    return std::nullopt;
  }
  std::optional<core::IbusVersion> version;
  link_map* map = nullptr;
  if (dlinfo(library, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr) {
    // The loader opens the library by its interface name, a link to the file with the release
    // in its name.
    std::error_code error;
    const auto file = std::filesystem::canonical(map->l_name, error);
    if (!error) {
      version = core::ibus_version_of_library(file.filename().native());
    }
  }
  dlclose(library);
  return version;
}

}  // namespace

void keep_candidates_at_caret() {
  GdkDisplay* display = gdk_display_get_default();
  if (ibus_set_cursor_location != nullptr || display == nullptr || !GDK_IS_X11_DISPLAY(display)) {
    return;
  }
  // A context made now delegates to the input method every text box will use.
  const engine::GObjectPtr<GtkIMContext> probe(gtk_im_multicontext_new());
  if (g_strcmp0(gtk_im_multicontext_get_context_id(GTK_IM_MULTICONTEXT(probe.get())), "ibus") !=
      0) {
    return;
  }
  const GType ibus_type = g_type_from_name("IBusIMContext");
  const auto version = loaded_ibus_version();
  if (ibus_type == 0 || !g_type_is_a(ibus_type, GTK_TYPE_IM_CONTEXT) || !version ||
      !core::ibus_misreads_caret_on_x11(*version)) {
    return;
  }
  // The module's class is made again, without the wrappers, if its last reference ever goes:
  // this one is kept for the life of the program.
  auto* ibus_class = static_cast<GtkIMContextClass*>(g_type_class_ref(ibus_type));
  ibus_set_client_widget = ibus_class->set_client_widget;
  ibus_set_cursor_location = ibus_class->set_cursor_location;
  ibus_class->set_client_widget = set_client_widget;
  ibus_class->set_cursor_location = set_cursor_location;
}

}  // namespace brivane::ui
