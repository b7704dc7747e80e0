#include "translator.h"

#include <giomm/inetaddress.h>
#include <giomm/proxyresolver.h>
#include <giomm/resolver.h>
#include <glibmm/main.h>

#include <vector>

#include "notice_pages.h"
#include "request_address.h"

namespace brivane::ui {

struct Translator::Check {
  // None once dropped or done: what is still under way then ends unheard.
  Translator* owner = nullptr;
  std::string address;
  std::string host_name;
  Glib::RefPtr<Gio::Cancellable> cancellable = Gio::Cancellable::create();
  // The ones asked, which must also give the answers. (giomm's ProxyResolver::get_default()
  // gives up a reference it does not own, which frees the system's resolver.)
  Glib::RefPtr<Gio::ProxyResolver> proxy_resolver =
      Glib::wrap(g_proxy_resolver_get_default(), true);
  Glib::RefPtr<Gio::Resolver> resolver = Gio::Resolver::get_default();
  sigc::connection deadline;
};

void Translator::translate(const std::string& box_text) {
  cancel();
  const auto source = core::translation_source(box_text);
  if (source.refusal || source.host_name.empty()) {
    show(source.address, source.refusal);
    return;
  }
  auto check = std::make_shared<Check>();
  check->owner = this;
  check->address = source.address;
  check->host_name = source.host_name;
  check->deadline = Glib::signal_timeout().connect(
      [this] {
        finish(std::nullopt);
        return false;
      },
      kHostNameCheckDeadline.count());
  check_ = check;
  // The page's requests go where the system's proxy settings send them, as the engine's do.
  check->proxy_resolver->lookup_async(
      check->address,
      [check](const Glib::RefPtr<Gio::AsyncResult>& result) { on_proxies_found(check, result); },
      check->cancellable);
}

void Translator::cancel() {
  if (!check_) {
    return;
  }
  const auto check = std::move(check_);
  // Ended first: cancelling may run a lookup's callback at once.
  check->owner = nullptr;
  check->deadline.disconnect();
  check->cancellable->cancel();
}

void Translator::on_proxies_found(const std::shared_ptr<Check>& check,
                                  const Glib::RefPtr<Gio::AsyncResult>& result) {
  std::vector<Glib::ustring> proxies;
  try {
    proxies = check->proxy_resolver->lookup_finish(result);
  } catch (const Glib::Error&) {
    // Unknown: the engine is no better off, and the translation goes as it would have.
  }
  if (check->owner == nullptr) {
    return;
  }
  if (proxies.size() != 1 || proxies.front() != "direct://") {
    check->owner->finish(std::nullopt);
    return;
  }
  check->resolver->lookup_by_name_async(
      check->host_name,
      [check](const Glib::RefPtr<Gio::AsyncResult>& result) { on_host_resolved(check, result); },
      check->cancellable);
}

void Translator::on_host_resolved(const std::shared_ptr<Check>& check,
                                  const Glib::RefPtr<Gio::AsyncResult>& result) {
  std::vector<std::string> addresses;
  try {
    for (const auto& address : check->resolver->lookup_by_name_finish(result)) {
      addresses.push_back(address->to_string());
    }
  } catch (const Glib::Error&) {
    // No such name here, or the lookup was dropped.
  }
  if (check->owner != nullptr) {
    check->owner->finish(core::resolved_host_refusal(addresses));
  }
}

void Translator::finish(std::optional<core::TranslationRefusal> refusal) {
  const std::string address = check_->address;
  cancel();
  show(address, refusal);
}

void Translator::show(const std::string& address, std::optional<core::TranslationRefusal> refusal) {
  if (refusal) {
    engine_.show_notice_page(core::translation_refused_page(address, *refusal), "");
  } else {
    engine_.navigate(core::translation_request(address));
  }
}

}  // namespace brivane::ui
