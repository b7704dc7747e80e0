/*
 * Defines a GResolver subclass whose instances point back to a StandInResolver. The constructor
 * makes it the process's default resolver, and the destructor puts the previous default back.
 * Plain and flagged name lookups both go to look_up. It records each name in `asked`, then answers
 * from `answers`, or leaves a silent name pending until its cancellable fires, or fails with
 * not-found. Results travel through GTask, so look_up_finish only propagates what the task holds.
 */
#include "support/stand_in_resolver.h"

namespace brivane::testing {
namespace {

// The GResolver parent must come first, because the code casts between the two pointer types.
// `table` is cleared in the destructor.
struct BrivaneStandInResolver {
  GResolver parent;
  StandInResolver* table;
};

struct BrivaneStandInResolverClass {
  GResolverClass parent_class;
};

G_DEFINE_TYPE(BrivaneStandInResolver, brivane_stand_in_resolver, G_TYPE_RESOLVER)

void free_addresses(gpointer addresses) {
  // Frees the address list if the task's result is never taken.
  g_resolver_free_addresses(static_cast<GList*>(addresses));
}

// State for a pending silent lookup. It is owned by the cancellable's handler, and it holds a
// reference to the task.
struct SilentLookup {
  GTask* task;
  StandInResolver* table;
  std::string name;
};

void on_silent_lookup_cancelled(GCancellable*, gpointer data) {
  auto* lookup = static_cast<SilentLookup*>(data);
  lookup->table->cancelled.push_back(lookup->name);
  // The cancellable is cancelled by now, so this returns the cancellation error through the task.
  g_task_return_error_if_cancelled(lookup->task);
  // The task holds the cancellable: let go of it now, or neither would ever go.
  g_clear_object(&lookup->task);
}

// Runs when the handler is disconnected. The task may already have been released by
// on_silent_lookup_cancelled.
void end_silent_lookup(gpointer data) {
  auto* lookup = static_cast<SilentLookup*>(data);
  g_clear_object(&lookup->task);
  delete lookup;
}

void look_up(GResolver* resolver, const gchar* name, GCancellable* cancellable,
             GAsyncReadyCallback callback, gpointer data) {
  StandInResolver& table = *reinterpret_cast<BrivaneStandInResolver*>(resolver)->table;
  table.asked.push_back(name);
  GTask* task = g_task_new(resolver, cancellable, callback, data);
  // `answers` is checked before `silent`, so a name that is in both resolves.
  if (const auto found = table.answers.find(name); found != table.answers.end()) {
    GList* addresses = nullptr;
    for (const auto& text : found->second) {
      // The addresses come back in the order they are listed in the table.
      addresses = g_list_append(addresses, g_inet_address_new_from_string(text.c_str()));
    }
    g_task_return_pointer(task, addresses, free_addresses);
  } else if (table.silent.contains(name) && cancellable != nullptr) {
    // The task is answered only when its lookup is cancelled, and let go with the handler.
    g_cancellable_connect(cancellable, G_CALLBACK(on_silent_lookup_cancelled),
                          new SilentLookup{g_object_ref(task), &table, name}, end_silent_lookup);
  } else {
    g_task_return_new_error(task, G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND,
                            "no stand-in answer for %s", name);
  }
  // This drops look_up's own reference. A pending silent task lives on through the SilentLookup's
  // reference.
  g_object_unref(task);
}

// The flags are ignored, and the lookup is answered like a plain one.
void look_up_with_flags(GResolver* resolver, const gchar* name, GResolverNameLookupFlags,
                        GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
  look_up(resolver, name, cancellable, callback, data);
}

GList* look_up_finish(GResolver*, GAsyncResult* result, GError** error) {
  return static_cast<GList*>(g_task_propagate_pointer(G_TASK(result), error));
}

// Only by-name lookups are replaced; the other GResolver methods keep the base class's behaviour.
void brivane_stand_in_resolver_class_init(BrivaneStandInResolverClass* type) {
  GResolverClass* resolver = G_RESOLVER_CLASS(type);
  resolver->lookup_by_name_async = look_up;
  resolver->lookup_by_name_finish = look_up_finish;
  resolver->lookup_by_name_with_flags_async = look_up_with_flags;
  resolver->lookup_by_name_with_flags_finish = look_up_finish;
}

void brivane_stand_in_resolver_init(BrivaneStandInResolver*) {}

}  // namespace

// g_resolver_get_default returns a new reference, which the destructor reinstates and then
// releases.
StandInResolver::StandInResolver()
    : previous_(g_resolver_get_default()),
      resolver_(
          static_cast<GResolver*>(g_object_new(brivane_stand_in_resolver_get_type(), nullptr))) {
  // The back pointer is set before the resolver becomes the default, so no lookup can reach it
  // without its table.
  reinterpret_cast<BrivaneStandInResolver*>(resolver_)->table = this;
  g_resolver_set_default(resolver_);
}

StandInResolver::~StandInResolver() {
  g_resolver_set_default(previous_);
  g_object_unref(previous_);
  reinterpret_cast<BrivaneStandInResolver*>(resolver_)->table = nullptr;
  g_object_unref(resolver_);
}

}  // namespace brivane::testing
