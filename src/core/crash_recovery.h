#pragma once

#include <chrono>
#include <optional>

namespace brivane::core {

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

}  // namespace brivane::core
