/*
 * Batches give-back requests: after_work arms one low-priority timer, and when it fires on_due
 * runs the give-back callback once, so calls made while it waits add nothing.
 */
#include "freed_memory.h"

#include <glibmm/main.h>
#include <malloc.h>

#include <utility>

namespace brivane::app {

FreedMemory::FreedMemory(std::chrono::milliseconds after, std::function<void()> give_back)
    : after_(after), give_back_(std::move(give_back)) {}

void FreedMemory::after_work() {
  if (!due_.connected()) {
    due_ = Glib::signal_timeout().connect(sigc::mem_fun(*this, &FreedMemory::on_due),
                                          after_.count(), Glib::PRIORITY_LOW);
  }
}

bool FreedMemory::on_due() {
  give_back_();
  // Returning false removes the timeout, which disconnects due_, so the next after_work arms a new
  // one.
  return false;
}

void FreedMemory::give_back_heap() {
  malloc_trim(0);
}

}  // namespace brivane::app
