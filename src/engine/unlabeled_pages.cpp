#include "unlabeled_pages.h"

#include <libsoup/soup.h>
#include <webkit/webkit.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "page_charset.h"
#include "page_rules.h"

namespace brivane::engine {
namespace {

// The page is looked at from a script world of its own, where the page's scripts cannot change
// what is seen.
constexpr char kScriptWorld[] = "brivane-charset";

// What the page was read in, and whether it declares a character set itself. An XML
// declaration before an HTML page becomes a comment, the page's first node.
constexpr char kLabelsScript[] =
    "[document.characterSet,"
    " document.querySelector('meta[charset],"
    " meta[http-equiv=\"content-type\" i][content*=\"charset\" i]') !== null"
    " || (document.firstChild instanceof Comment"
    "     && /^\\?xml\\b[^>]*\\bencoding\\b/i.test(document.firstChild.data))]";

// Pages from the web and from files. The program's own pages and data: addresses always say
// what they are written in.
bool is_checked_address(const char* uri) {
  const char* scheme = uri != nullptr ? g_uri_peek_scheme(uri) : nullptr;
  return g_strcmp0(scheme, "http") == 0 || g_strcmp0(scheme, "https") == 0 ||
         g_strcmp0(scheme, "file") == 0;
}

// Text the engine reads in the default when nothing says otherwise.
bool is_text_page(WebKitURIResponse* response) {
  const char* type = webkit_uri_response_get_mime_type(response);
  return g_strcmp0(type, "text/html") == 0 || g_strcmp0(type, "text/plain") == 0;
}

bool declared_by_server(WebKitURIResponse* response) {
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  GHashTable* parameters = nullptr;
  if (headers == nullptr ||
      soup_message_headers_get_content_type(headers, &parameters) == nullptr) {
    return false;
  }
  const bool declared = parameters != nullptr && g_hash_table_contains(parameters, "charset");
  if (parameters != nullptr) {
    g_hash_table_destroy(parameters);
  }
  return declared;
}

// Rules a server gives a page in its response headers, which a page read again from its bytes
// would no longer have: what its scripts may load and run, what it tells other sites of itself,
// whether it stays in a process group of its own, and where it moves on to by itself.
constexpr const char* kRulesInHeaders[] = {
    "Content-Security-Policy",      "Referrer-Policy",
    "Permissions-Policy",           "Cross-Origin-Opener-Policy",
    "Cross-Origin-Embedder-Policy", "Refresh",
};

bool has_rules_in_headers(WebKitURIResponse* response) {
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  if (headers == nullptr) {
    return false;
  }
  for (const char* name : kRulesInHeaders) {
    if (soup_message_headers_get_list(headers, name) != nullptr) {
      return true;
    }
  }
  return false;
}

}  // namespace

// One asynchronous step of a check: it goes on only while its check is not cancelled.
struct UnlabeledPages::Step {
  Step(UnlabeledPages* pages, GCancellable* check, WebKitWebResource* page)
      : pages(pages), check(take_ref(check)), page(take_ref(page)) {}

  UnlabeledPages* pages;
  GObjectPtr<GCancellable> check;
  GObjectPtr<WebKitWebResource> page;
  core::ReadPage facts;
};

// The page shown, watched until its bytes have all arrived.
struct UnlabeledPages::Watched {
  explicit Watched(WebKitWebResource* page) : page(take_ref(page)), handlers(page) {}

  GObjectPtr<WebKitWebResource> page;
  SignalHandlers handlers;
};

UnlabeledPages::UnlabeledPages(WebKitWebView* view)
    : view_(view), check_(g_cancellable_new()), handlers_(view) {
  handlers_.connect("load-changed", G_CALLBACK(&UnlabeledPages::on_load_changed), this);
  handlers_.connect("resource-load-started", G_CALLBACK(&UnlabeledPages::on_resource_load_started),
                    this);
}

UnlabeledPages::~UnlabeledPages() {
  g_cancellable_cancel(check_.get());
}

void UnlabeledPages::on_load_changed(WebKitWebView*, int event, gpointer self) {
  auto* pages = static_cast<UnlabeledPages*>(self);
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      pages->started();
      break;
    case WEBKIT_LOAD_COMMITTED:
      pages->committed();
      break;
    case WEBKIT_LOAD_FINISHED:
      // The page's bytes may have arrived before it could be watched.
      pages->check_once();
      break;
    default:
      break;
  }
}

// The answer to a form sent with POST is never read again: its reading from the bytes would
// stand in the history as a plain visit of the address, which Refresh then fetches without the
// form instead of sending the form again.
void UnlabeledPages::on_resource_load_started(WebKitWebView* view, WebKitWebResource* resource,
                                              WebKitURIRequest* request, gpointer self) {
  auto* pages = static_cast<UnlabeledPages*>(self);
  if (resource == webkit_web_view_get_main_resource(view)) {
    const bool posted = g_strcmp0(webkit_uri_request_get_http_method(request), "GET") != 0;
    pages->sent_form_ = posted ? take_ref(resource) : nullptr;
  }
}

void UnlabeledPages::on_page_arrived(WebKitWebResource*, gpointer self) {
  static_cast<UnlabeledPages*>(self)->check_once();
}

void UnlabeledPages::started() {
  const char* uri = webkit_web_view_get_uri(view_);
  const bool second_reading = !rereading_.empty() && rereading_ == (uri != nullptr ? uri : "");
  rereading_.clear();
  forget_page();
  second_reading_ = second_reading;
}

void UnlabeledPages::committed() {
  if (second_reading_) {
    return;
  }
  if (WebKitWebResource* page = webkit_web_view_get_main_resource(view_)) {
    page_ = std::make_unique<Watched>(page);
    page_->handlers.connect("finished", G_CALLBACK(&UnlabeledPages::on_page_arrived), this);
  }
}

void UnlabeledPages::forget_page() {
  g_cancellable_cancel(check_.get());
  check_.reset(g_cancellable_new());
  page_.reset();
  checked_ = false;
  second_reading_ = false;
}

// Looks at the page shown, unless it was looked at already or is a second reading.
void UnlabeledPages::check_once() {
  if (checked_ || second_reading_) {
    return;
  }
  checked_ = true;
  WebKitWebResource* page = webkit_web_view_get_main_resource(view_);
  if (page == nullptr || page == sent_form_.get() ||
      !is_checked_address(webkit_web_resource_get_uri(page))) {
    return;
  }
  WebKitURIResponse* response = webkit_web_resource_get_response(page);
  // A page its server labels is done with at once, and so is one its server gives rules.
  if (response == nullptr || !is_text_page(response) || declared_by_server(response) ||
      has_rules_in_headers(response)) {
    return;
  }
  webkit_web_view_evaluate_javascript(view_, kLabelsScript, -1, kScriptWorld, nullptr, check_.get(),
                                      &UnlabeledPages::on_labels_read,
                                      new Step(this, check_.get(), page));
}

void UnlabeledPages::on_labels_read(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Step> step(static_cast<Step*>(data));
  const GObjectPtr<JSCValue> labels(
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr));
  if (!labels) {
    return;
  }
  const GObjectPtr<JSCValue> read_as(jsc_value_object_get_property_at_index(labels.get(), 0));
  const GObjectPtr<JSCValue> declared(jsc_value_object_get_property_at_index(labels.get(), 1));
  gchar* name = jsc_value_to_string(read_as.get());
  step->facts.read_as = name != nullptr ? name : "";
  step->facts.declared_in_document = jsc_value_to_boolean(declared.get());
  g_free(name);
  // A page that declares its character set is done with here, before its bytes are fetched.
  if (g_cancellable_is_cancelled(step->check.get()) ||
      !core::may_read_again(step->facts, core::kDefaultPageCharset)) {
    return;
  }
  WebKitWebResource* page = step->page.get();
  GCancellable* check = step->check.get();
  webkit_web_resource_get_data(page, check, &UnlabeledPages::on_bytes_read, step.release());
}

void UnlabeledPages::on_bytes_read(GObject* page, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Step> step(static_cast<Step*>(data));
  gsize size = 0;
  guchar* bytes =
      webkit_web_resource_get_data_finish(WEBKIT_WEB_RESOURCE(page), result, &size, nullptr);
  if (bytes == nullptr) {
    return;
  }
  GBytes* received = g_bytes_new_take(bytes, size);
  const std::optional<std::string> charset = core::charset_to_read_again(
      step->facts, core::kDefaultPageCharset,
      std::string_view(static_cast<const char*>(g_bytes_get_data(received, nullptr)), size));
  if (charset && !g_cancellable_is_cancelled(step->check.get())) {
    step->pages->read_again(step->page.get(), received, *charset);
  }
  g_bytes_unref(received);
}

// Shows the page's own bytes again, read in `charset`, at the address it is shown at. Nothing is
// fetched again, and the engine takes a load of the address shown for the same page, so the
// history gains no entry.
void UnlabeledPages::read_again(WebKitWebResource* page, GBytes* bytes,
                                const std::string& charset) {
  const char* uri = webkit_web_view_get_uri(view_);
  if (webkit_web_view_get_main_resource(view_) != page || uri == nullptr ||
      !core::same_document(uri, webkit_web_resource_get_uri(page))) {
    return;  // another page is on its way
  }
  const char* type = webkit_uri_response_get_mime_type(webkit_web_resource_get_response(page));
  const std::string address = uri;
  rereading_ = address;
  webkit_web_view_load_bytes(view_, bytes, type, charset.c_str(), address.c_str());
}

}  // namespace brivane::engine
