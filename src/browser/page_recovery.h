#pragma once

#include <gio/gio.h>

#include <chrono>
#include <optional>
#include <string>

namespace brivane::browser {

// What to do when the process that shows a page has died: bring the page back by loading it
// again, but once only. When the page takes the process down again soon after, it would go on
// doing so; a notice page says so instead.
class CrashRecovery {
 public:
  using Clock = std::chrono::steady_clock;
  // A crash this soon after bringing the page back counts as the page crashing again.
  static constexpr std::chrono::seconds kCrashAgainWithin{10};

  enum class Step { Reload, ShowNotice };

  Step after_crash(Clock::time_point now);

 private:
  std::optional<Clock::time_point> reloaded_at_;
};

// The notice page shown when the page at `address` crashed again right after being reloaded:
// it names the address and links to it for another try.
std::string crash_notice_page(const std::string& address);

// The error page shown in place of `address` when its server's certificate did not check out:
// it names the host and each problem in `problems`, and offers no way to go on to the page.
std::string certificate_error_page(const std::string& address, GTlsCertificateFlags problems);

}  // namespace brivane::browser
