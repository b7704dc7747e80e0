#pragma once

#include <sigc++/connection.h>
#include <sigc++/trackable.h>

#include <chrono>
#include <functional>

namespace brivane::app {

// How long after a burst of work the memory it freed goes back to the system.
inline constexpr std::chrono::milliseconds kGiveBackFreedMemoryAfter{1000};

// Gives the memory the program has freed back to the system soon after a burst of work. The C
// library keeps freed memory inside its heap for later use and returns only what lies at its
// top: after windows are built and pages load, several MiB of the window process can lie freed
// between blocks still in use, and stay counted against the program. Giving them back walks the
// heap, under a millisecond in the window process. It runs at most once per
// kGiveBackFreedMemoryAfter, when the main loop is idle, so a page that loads again and again
// cannot keep the program busy with it.
class FreedMemory : public sigc::trackable {
 public:
  // `give_back` hands the freed memory back; by default the C library's whole heap.
  explicit FreedMemory(std::chrono::milliseconds after = kGiveBackFreedMemoryAfter,
                       std::function<void()> give_back = give_back_heap);

  // A burst of work has just freed memory: it goes back within `after`.
  void after_work();

  static void give_back_heap();

 private:
  bool on_due();

  std::chrono::milliseconds after_;
  std::function<void()> give_back_;
  sigc::connection due_;
};

}  // namespace brivane::app
