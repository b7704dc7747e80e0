#pragma once

#include <array>
#include <functional>
#include <memory>

#include "window_kind.h"

namespace brivane::core {

// When a new window's load step runs: right after it is created, or, for a window made ahead of
// need, when it is first obtained for use.
enum class LoadStep { Now, WhenUsed };

// A live window as the registry sees it: created hidden, loaded, shown, closed.
class RegisteredWindow {
 public:
  virtual ~RegisteredWindow() = default;

  // What the window does when it is created, before anyone else uses it.
  virtual void run_load_step() = 0;
  // Makes the window visible without blocking and brings it to the front.
  virtual void bring_to_front() = 0;
  // True once the window has been shown, until it closes.
  virtual bool is_on_screen() const = 0;
};

// One slot per window kind, holding nothing or the one live window of that kind. Every access
// to another window goes through obtain() or show(); only closing a window empties its slot.
class WindowRegistry {
 public:
  // Makes the window of a kind, told when its load step will run.
  using Factory = std::function<std::unique_ptr<RegisteredWindow>(WindowKind, LoadStep)>;
  // Receives a window that has left its slot; it must be destroyed (at once or soon).
  using Retire = std::function<void(std::unique_ptr<RegisteredWindow>)>;
  using ProgramEnd = std::function<void()>;

  WindowRegistry(Factory create, Retire retire, ProgramEnd end_program);
  ~WindowRegistry();

  // The live window of `kind`. An empty slot gets a new hidden window, recorded in the slot
  // before its load step runs; obtain returns only after the load step has run to its end,
  // also the held one of a window made by make_ahead().
  RegisteredWindow& obtain(WindowKind kind);
  // The live window of `kind`, made now if need be, hidden, with its load step held until the
  // window is first obtained: a window readied for what the user is about to do, which shows
  // or loads nothing of its own before it is used.
  RegisteredWindow& make_ahead(WindowKind kind);
  // Obtains the window, then makes it visible and brings it to the front.
  RegisteredWindow& show(WindowKind kind);
  // Destroys the window of `kind` and empties its slot. When no window is left on screen, the
  // hidden windows go too and the program ends.
  void close(WindowKind kind);

  // The live window of `kind`, or nullptr; never creates one.
  RegisteredWindow* find(WindowKind kind) const;

 private:
  std::unique_ptr<RegisteredWindow> take(WindowKind kind);

  Factory create_;
  Retire retire_;
  ProgramEnd end_program_;
  std::array<std::unique_ptr<RegisteredWindow>, kAllWindowKinds.size()> slots_;
  std::array<bool, kAllWindowKinds.size()> load_step_held_{};
  bool ended_ = false;
};

}  // namespace brivane::core
