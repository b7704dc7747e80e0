/*
 * Remembers one reload time; a second crash within ten seconds gives the notice and forgets it.
 */
#include "crash_recovery.h"

namespace brivane::core {

CrashRecovery::Step CrashRecovery::after_crash(Clock::time_point now) {
  if (reloaded_at_ && now - *reloaded_at_ < kCrashAgainWithin) {
    reloaded_at_.reset();
    return Step::ShowNotice;
  }
  reloaded_at_ = now;
  return Step::Reload;
}

}  // namespace brivane::core
