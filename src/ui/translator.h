#pragma once

#include <giomm/cancellable.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "page_engine.h"
#include "translation_address.h"

namespace brivane::ui {

// How long a translation waits to learn where its page's host name leads before it is sent
// anyway. A name resolves in milliseconds when its page was just loaded.
inline constexpr std::chrono::milliseconds kHostNameCheckDeadline{1500};

// Sends pages to the translation service in one window's page view, or shows there why not
// (core::translation_source). When the page's requests go out directly, a host name is sent
// only after the system's resolver has said where it leads, and refused when that is this
// computer or the user's network (core::resolved_host_refusal): such a name is one of that
// network's own, however public it looks ("10.0.0.1.nip.io", a company's split DNS). Through
// a proxy the proxy resolves names, so nothing is asked here. A name that resolves to nothing,
// or not within kHostNameCheckDeadline, is sent: the service looks it up itself. Nothing
// blocks: the click returns at once. One translation waits at a time; a newer one, anything
// else the window loads (cancel()) and the translator's end each drop it.
class Translator {
 public:
  explicit Translator(engine::Engine& engine) : engine_(engine) {}
  ~Translator() { cancel(); }

  Translator(const Translator&) = delete;
  Translator& operator=(const Translator&) = delete;

  // Translates the page that `box_text`, the text of an address box, names.
  void translate(const std::string& box_text);
  // Drops the translation that waits for its host name, if any.
  void cancel();
  // Whether a translation waits for its host name.
  bool waiting() const { return static_cast<bool>(check_); }

 private:
  struct Check;  // shared with the lookups under way, which outlive a dropped check

  static void on_proxies_found(const std::shared_ptr<Check>& check,
                               const Glib::RefPtr<Gio::AsyncResult>& result);
  static void on_host_resolved(const std::shared_ptr<Check>& check,
                               const Glib::RefPtr<Gio::AsyncResult>& result);
  void finish(std::optional<core::TranslationRefusal> refusal);
  void show(const std::string& address, std::optional<core::TranslationRefusal> refusal);

  engine::Engine& engine_;
  std::shared_ptr<Check> check_;  // the translation waiting for its host name, if any
};

}  // namespace brivane::ui
