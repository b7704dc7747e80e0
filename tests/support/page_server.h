/*
 * Builds a local HTTP or HTTPS server for engine tests and records what each request asked for.
 * One catch-all handler, on_request, counts each path and keeps its last query, Cookie and
 * headers, then answers from the replies set with on(), or with a page titled by the path. "/slow"
 * and "/stalled" are held with an extra reference in slow_ and stalled_ until finish_slow_pages()
 * completes them or the destructor drops them. Reply, html_page, attachment and redirect build the
 * answers.
 */
#pragma once

#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A web server for engine tests: fixed answers on 127.0.0.1, served from the test's own main
// loop.
namespace brivane::testing {

// Title and body go in unescaped, so any markup in them becomes part of the page.
inline std::string html_page(const std::string& title, const std::string& body = "") {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
         "</title></head><body>" + body + "</body></html>";
}

// One answer of the test server.
struct Reply {
  using Headers = std::vector<std::pair<std::string, std::string>>;
  // Not explicit, so a plain string such as {html_page("a")} becomes a 200 UTF-8 HTML reply with
  // no extra headers.
  Reply(std::string body = "", std::string content_type = "text/html; charset=utf-8",
        Headers headers = {}, guint status = SOUP_STATUS_OK)
      : body(std::move(body)),
        content_type(std::move(content_type)),
        headers(std::move(headers)),
        status(status) {}

  std::string body;
  std::string content_type;
  // Appended rather than set, so a name given twice is sent twice.
  Headers headers;
  // Set with no reason phrase, so libsoup supplies its default one.
  guint status;
};

// Status 200 with a binary body, for download tests.
inline Reply attachment(const std::string& disposition, const std::string& body) {
  return {body, "application/octet-stream", {{"Content-Disposition", disposition}}};
}

// A "302 Found" to `location`.
inline Reply redirect(const std::string& location) {
  // The body is empty; only the Location header matters.
  return {"", "text/html; charset=utf-8", {{"Location", location}}, SOUP_STATUS_FOUND};
}

// Serves fixed answers on 127.0.0.1 from the test's own main loop, over TLS when given a
// certificate, and counts the requests per path. An unknown path gets a page titled by its
// path; "/slow" is answered only by finish_slow_pages(); "/stalled" sends the start of a page
// titled "stalled" at once and the rest only on finish_slow_pages().
class PageServer {
 public:
  // The certificate both makes the server TLS and picks "https" for url().
  explicit PageServer(GTlsCertificate* certificate = nullptr)
      : server_(certificate != nullptr ? soup_server_new("tls-certificate", certificate, nullptr)
                                       : soup_server_new(nullptr, nullptr)),
        scheme_(certificate != nullptr ? "https" : "http") {
    // A null path registers the handler for every path.
    soup_server_add_handler(server_, nullptr, &PageServer::on_request, this, nullptr);
    GError* error = nullptr;
    const auto options = SoupServerListenOptions(
        SOUP_SERVER_LISTEN_IPV4_ONLY | (certificate != nullptr ? SOUP_SERVER_LISTEN_HTTPS : 0));
    // Port 0 lets the system choose a free port; on failure port_ stays 0.
    if (!soup_server_listen_local(server_, 0, options, &error)) {
      ADD_FAILURE() << "cannot listen: " << error->message;
      g_error_free(error);
      return;
    }
    GSList* uris = soup_server_get_uris(server_);
    // The chosen port is read back from the first URI the server reports.
    port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  }

  // Held "/slow" and "/stalled" requests are released unanswered before the server stops.
  ~PageServer() {
    for (SoupServerMessage* message : slow_) {
      g_object_unref(message);
    }
    for (SoupServerMessage* message : stalled_) {
      g_object_unref(message);
    }
    soup_server_disconnect(server_);
    g_object_unref(server_);
  }

  // The request handler and the login callback both point into this object, so it must not be
  // copied.
  PageServer(const PageServer&) = delete;
  PageServer& operator=(const PageServer&) = delete;

  // Keyed by path without the query, and a later call replaces the earlier reply.
  void on(const std::string& path, Reply reply) { replies_[path] = std::move(reply); }

  // Asks for a login (HTTP basic) on `path`, and takes only `user` with `password`.
  void require_login(const std::string& path, const std::string& user,
                     const std::string& password) {
    // The callback reads login_ at request time, so a second call changes the login for every path
    // already protected.
    login_ = {user, password};
    SoupAuthDomain* domain = soup_auth_domain_basic_new("realm", "brivane-test", nullptr);
    soup_auth_domain_add_path(domain, path.c_str());
    soup_auth_domain_basic_set_auth_callback(
        domain,
        [](SoupAuthDomain*, SoupServerMessage*, const char* user, const char* password,
           gpointer data) -> gboolean {
          const auto* login = static_cast<std::pair<std::string, std::string>*>(data);
          return login->first == user && login->second == password;
        },
        &login_, nullptr);
    soup_server_add_auth_domain(server_, domain);
    // The server keeps the domain once it is added, so this reference can go.
    g_object_unref(domain);
  }

  int port() const { return port_; }
  std::string url(const std::string& path) const {
    return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
  }
  int requests(const std::string& path) const {
    const auto found = requests_.find(path);
    return found == requests_.end() ? 0 : found->second;
  }
  // Sums the per-path counts.
  int all_requests() const {
    int sum = 0;
    for (const auto& [path, count] : requests_) {
      sum += count;
    }
    return sum;
  }
  // The query of the last request for `path`.
  std::string query_of(const std::string& path) const {
    const auto found = queries_.find(path);
    return found == queries_.end() ? "" : found->second;
  }
  // The Cookie header of the last request for `path`.
  std::string cookie(const std::string& path) const {
    const auto found = cookies_.find(path);
    return found == cookies_.end() ? "" : found->second;
  }
  // The header `name` of the last request for `path`, or nothing when it had none.
  std::optional<std::string> request_header(const std::string& path,
                                            const std::string& name) const {
    // Names match case-insensitively, and a repeated header gives its first value.
    const auto found = request_headers_.find(path);
    if (found == request_headers_.end()) {
      return std::nullopt;
    }
    for (const auto& [header, value] : found->second) {
      if (g_ascii_strcasecmp(header.c_str(), name.c_str()) == 0) {
        return value;
      }
    }
    return std::nullopt;
  }

  // A second call does nothing until new "/slow" or "/stalled" requests arrive, because both lists
  // are cleared.
  void finish_slow_pages() {
    for (SoupServerMessage* message : slow_) {
      answer(message, {html_page("slow")});
      soup_server_message_unpause(message);
      g_object_unref(message);
    }
    slow_.clear();
    for (SoupServerMessage* message : stalled_) {
      SoupMessageBody* body = soup_server_message_get_response_body(message);
      // 14 is the length of "</body></html>"; completing the body ends the chunked response.
      soup_message_body_append(body, SOUP_MEMORY_STATIC, "</body></html>", 14);
      soup_message_body_complete(body);
      soup_server_message_unpause(message);
      g_object_unref(message);
    }
    stalled_.clear();
  }

 private:
  // The body is copied, so the Reply may go as soon as this returns.
  static void answer(SoupServerMessage* message, const Reply& reply) {
    soup_server_message_set_status(message, reply.status, nullptr);
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    for (const auto& [name, value] : reply.headers) {
      soup_message_headers_append(headers, name.c_str(), value.c_str());
    }
    soup_server_message_set_response(message, reply.content_type.c_str(), SOUP_MEMORY_COPY,
                                     reply.body.data(), reply.body.size());
  }

  static void on_request(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*,
                         gpointer data) {
    auto* self = static_cast<PageServer*>(data);
    // Counted and recorded on arrival, before any answer, so a held "/slow" request already shows
    // in requests().
    ++self->requests_[path];
    const char* query = g_uri_get_query(soup_server_message_get_uri(message));
    self->queries_[path] = query != nullptr ? query : "";
    const char* cookie =
        soup_message_headers_get_one(soup_server_message_get_request_headers(message), "Cookie");
    self->cookies_[path] = cookie != nullptr ? cookie : "";
    auto& headers = self->request_headers_[path];
    // Only the last request's headers are kept for each path.
    headers.clear();
    soup_message_headers_foreach(
        soup_server_message_get_request_headers(message),
        [](const char* name, const char* value, gpointer list) {
          static_cast<Reply::Headers*>(list)->emplace_back(name, value);
        },
        &headers);
    if (std::string_view(path) == "/slow") {
      // The extra reference keeps the message alive while it waits paused.
      self->slow_.push_back(SOUP_SERVER_MESSAGE(g_object_ref(message)));
      soup_server_message_pause(message);
      return;
    }
    if (std::string_view(path) == "/stalled") {
      self->stall(message);
      return;
    }
    const auto found = self->replies_.find(path);
    // The path keeps its leading slash, so substr(1) turns "/abc" into a page titled "abc".
    answer(message, found != self->replies_.end() ? found->second
                                                  : Reply{html_page(std::string(path).substr(1))});
  }

  // Sends the head of a page, padded so that the engine shows it at once, and holds the rest.
  void stall(SoupServerMessage* message) {
    soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    // Chunked encoding lets the body go out in pieces without a length known in advance.
    soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
    soup_message_headers_set_content_type(headers, "text/html", nullptr);
    // The page stops inside the body; the closing tags come from finish_slow_pages().
    const std::string head =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>stalled</title>"
        "</head><body>" +
        std::string(4096, ' ') + "<p>stalled</p>";
    soup_message_body_append(soup_server_message_get_response_body(message), SOUP_MEMORY_COPY,
                             head.data(), head.size());
    // The body is left incomplete, so the response stays open until finish_slow_pages() completes
    // it.
    stalled_.push_back(SOUP_SERVER_MESSAGE(g_object_ref(message)));
  }

  SoupServer* server_;
  std::string scheme_;
  int port_ = 0;
  // The answers set with on(), by path.
  std::map<std::string, Reply> replies_;
  // Requests seen per path, including held ones.
  std::map<std::string, int> requests_;
  std::map<std::string, std::string> cookies_;
  std::map<std::string, std::string> queries_;
  std::map<std::string, Reply::Headers> request_headers_;
  // Paused "/slow" requests, each holding a reference this object must release.
  std::vector<SoupServerMessage*> slow_;
  // Half-sent "/stalled" requests, each holding a reference this object must release.
  std::vector<SoupServerMessage*> stalled_;
  // The one user and password every login domain accepts.
  std::pair<std::string, std::string> login_;
};

}  // namespace brivane::testing
