#pragma once

#include <gio/gio.h>

#include <memory>
#include <string>

#include "gobject_handles.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitWebResource WebKitWebResource;
typedef struct _WebKitURIRequest WebKitURIRequest;

namespace brivane::engine {

// Reads the pages of one view that declare no character set in the one they are written in.
// WebKit reads such a page in the default (Shift_JIS) as it arrives. Once the page's own bytes
// are all there, the detector looks at them; when they are in another Japanese character set or
// in UTF-8, those same bytes are shown once more, read in that one, at the page's address and in
// its place in the history. The page is never fetched again for it. A page that declares its
// character set is never looked at again, nor one whose server gives it rules in its headers
// (a second reading from the bytes would lose them), and no load is read again more than once.
// Once this is gone, nothing it started reaches it.
class UnlabeledPages {
 public:
  explicit UnlabeledPages(WebKitWebView* view);
  ~UnlabeledPages();

  UnlabeledPages(const UnlabeledPages&) = delete;
  UnlabeledPages& operator=(const UnlabeledPages&) = delete;

 private:
  struct Step;
  struct Watched;

  static void on_load_changed(WebKitWebView*, int event, gpointer self);
  static void on_resource_load_started(WebKitWebView* view, WebKitWebResource* resource,
                                       WebKitURIRequest* request, gpointer self);
  static void on_page_arrived(WebKitWebResource*, gpointer self);
  static void on_labels_read(GObject* view, GAsyncResult* result, gpointer step);
  static void on_bytes_read(GObject* page, GAsyncResult* result, gpointer step);

  void started();
  void committed();
  void forget_page();
  void check_once();
  void read_again(WebKitWebResource* page, GBytes* bytes, const std::string& charset);

  WebKitWebView* view_;
  GObjectPtr<GCancellable> check_;           // cancelled when the page it checks is no longer shown
  std::unique_ptr<Watched> page_;            // the page watched until its bytes have all arrived
  GObjectPtr<WebKitWebResource> sent_form_;  // the last page that answers a form
  bool checked_ = false;         // the page shown has been looked at, or is being looked at
  bool second_reading_ = false;  // the page shown is a second reading, never looked at again
  std::string rereading_;        // the address asked to be read again, until that load starts
  SignalHandlers handlers_;
};

}  // namespace brivane::engine
