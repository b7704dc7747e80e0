#include "window_registry.h"

#include <algorithm>
#include <utility>

namespace brivane::core {

WindowRegistry::WindowRegistry(Factory create, Retire retire, ProgramEnd end_program)
    : create_(std::move(create)),
      retire_(std::move(retire)),
      end_program_(std::move(end_program)) {}

WindowRegistry::~WindowRegistry() = default;

RegisteredWindow& WindowRegistry::obtain(WindowKind kind) {
  const std::size_t index = slot_index(kind);
  auto& slot = slots_[index];
  if (!slot) {
    slot = create_(kind, LoadStep::Now);
  } else if (!std::exchange(load_step_held_[index], false)) {
    return *slot;
  }
  // The slot holds the window before its load step runs, so the load step itself (or
  // anything it triggers) reaches this same window instead of creating a second one.
  auto& window = *slot;
  window.run_load_step();
  return window;
}

RegisteredWindow& WindowRegistry::make_ahead(WindowKind kind) {
  const std::size_t index = slot_index(kind);
  auto& slot = slots_[index];
  if (!slot) {
    slot = create_(kind, LoadStep::WhenUsed);
    load_step_held_[index] = true;
  }
  return *slot;
}

RegisteredWindow& WindowRegistry::show(WindowKind kind) {
  auto& window = obtain(kind);
  window.bring_to_front();
  return window;
}

RegisteredWindow* WindowRegistry::find(WindowKind kind) const {
  return slots_[slot_index(kind)].get();
}

std::unique_ptr<RegisteredWindow> WindowRegistry::take(WindowKind kind) {
  load_step_held_[slot_index(kind)] = false;
  return std::exchange(slots_[slot_index(kind)], nullptr);
}

void WindowRegistry::close(WindowKind kind) {
  if (auto closed = take(kind)) {
    retire_(std::move(closed));
  }
  const bool any_on_screen = std::any_of(
      slots_.begin(), slots_.end(), [](const auto& slot) { return slot && slot->is_on_screen(); });
  if (any_on_screen || ended_) {
    return;
  }
  // Hidden windows never keep the program alive on their own: they go with the last window
  // the user could see.
  for (WindowKind other : kAllWindowKinds) {
    if (auto hidden = take(other)) {
      retire_(std::move(hidden));
    }
  }
  ended_ = true;
  end_program_();
}

}  // namespace brivane::core
