#pragma once

#include <glib-object.h>

#include <memory>
#include <vector>

namespace brivane::engine {

// Owns one reference to a GObject of the C API.
struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes a new reference to `object` (sinking a floating one) into a GObjectPtr.
template <typename T>
GObjectPtr<T> take_ref(T* object) {
  return GObjectPtr<T>(static_cast<T*>(g_object_ref_sink(object)));
}

// Shares one new reference to `object` among copies, for a GObject that a copyable function
// or slot keeps.
template <typename T>
std::shared_ptr<T> shared_ref(T* object) {
  return std::shared_ptr<T>(static_cast<T*>(g_object_ref(object)), GObjectUnref{});
}

// Handlers connected to one object, disconnected when this goes. Declared after the handle of
// the object it listens to, so the handlers go first.
class SignalHandlers {
 public:
  explicit SignalHandlers(gpointer instance) : instance_(instance) {}
  ~SignalHandlers() {
    for (const gulong id : ids_) {
      g_signal_handler_disconnect(instance_, id);
    }
  }
  SignalHandlers(const SignalHandlers&) = delete;
  SignalHandlers& operator=(const SignalHandlers&) = delete;

  void connect(const char* signal, GCallback handler, gpointer data) {
    ids_.push_back(g_signal_connect(instance_, signal, handler, data));
  }

 private:
  gpointer instance_;
  std::vector<gulong> ids_;
};

}  // namespace brivane::engine
