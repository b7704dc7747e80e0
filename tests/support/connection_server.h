/*
 * A loopback web server for tests that records each TCP connection made to it, by the client's
 * port, and the connection each request arrived on. A GSocketService listens on a port the kernel
 * picks and hands every accepted connection to a SoupServer that has no listener of its own, so
 * on_incoming sees each connection before any request. on_request then logs the request and
 * answers it, except "/slow", which is paused and kept until destruction. Both callbacks run on
 * the test's main loop and append to the shared vectors that the accessors read.
 */
#pragma once

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <string>
#include <vector>

#include "support/page_server.h"

namespace brivane::testing {

// A web server on 127.0.0.1 that tells the connections made to it and which of them each
// request came on, each connection known by the client's port. Every path is answered with a
// page titled by the path, from the test's own main loop; "/slow" is never answered.
class ConnectionServer {
 public:
  struct Request {
    std::string path;
    int client_port;
  };

  ConnectionServer()
      : server_(soup_server_new(nullptr, nullptr)), service_(g_socket_service_new()) {
    // A null path makes this one handler catch every path.
    soup_server_add_handler(server_, nullptr, &ConnectionServer::on_request, this, nullptr);
    GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    GSocketAddress* any_port = g_inet_socket_address_new(loopback, 0);
    GSocketAddress* bound = nullptr;
    GError* error = nullptr;
    // Port 0 lets the kernel choose, and the bound address is read back so that url() names the
    // real port; if listening fails, port_ stays 0.
    if (g_socket_listener_add_address(G_SOCKET_LISTENER(service_), any_port, G_SOCKET_TYPE_STREAM,
                                      G_SOCKET_PROTOCOL_TCP, nullptr, &bound, &error)) {
      port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
      g_object_unref(bound);
    } else {
      ADD_FAILURE() << "cannot listen: " << error->message;
      g_error_free(error);
    }
    g_object_unref(any_port);
    g_object_unref(loopback);
    g_signal_connect(service_, "incoming", G_CALLBACK(&ConnectionServer::on_incoming), this);
    g_socket_service_start(service_);
  }

  ~ConnectionServer() {
    g_socket_service_stop(service_);
    g_socket_listener_close(G_SOCKET_LISTENER(service_));
    // The handlers carry `this` as data, so they are cut off before the service is released.
    g_signal_handlers_disconnect_by_data(service_, this);
    g_object_unref(service_);
    // Each paused "/slow" message holds an extra reference taken in on_request, which is dropped
    // here before the server disconnects.
    for (SoupServerMessage* message : slow_) {
      g_object_unref(message);
    }
    soup_server_disconnect(server_);
    g_object_unref(server_);
  }

  ConnectionServer(const ConnectionServer&) = delete;
  ConnectionServer& operator=(const ConnectionServer&) = delete;

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // The client ports of the connections made, in the order they came.
  const std::vector<int>& connections() const { return connections_; }
  const std::vector<Request>& requests() const { return requests_; }
  // The connections no request has come on yet.
  std::vector<int> unused_connections() const {
    // For example, with connections [5001, 5002] and one request from 5001, this returns [5002].
    std::vector<int> unused;
    for (const int port : connections_) {
      bool used = false;
      for (const auto& request : requests_) {
        used = used || request.client_port == port;
      }
      if (!used) {
        unused.push_back(port);
      }
    }
    return unused;
  }

 private:
  static gboolean on_incoming(GSocketService*, GSocketConnection* connection, GObject*,
                              gpointer data) {
    auto* self = static_cast<ConnectionServer*>(data);
    GSocketAddress* local = g_socket_connection_get_local_address(connection, nullptr);
    GSocketAddress* remote = g_socket_connection_get_remote_address(connection, nullptr);
    // A connection whose addresses cannot be read is neither recorded nor served.
    if (local == nullptr || remote == nullptr) {
      g_clear_object(&local);
      g_clear_object(&remote);
      return FALSE;
    }
    // The port is recorded before soup takes the connection, so it is listed even when soup
    // refuses it.
    self->connections_.push_back(g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(remote)));
    GError* error = nullptr;
    if (!soup_server_accept_iostream(self->server_, G_IO_STREAM(connection), local, remote,
                                     &error)) {
      ADD_FAILURE() << "cannot serve a connection: " << error->message;
      g_error_free(error);
    }
    g_object_unref(local);
    g_object_unref(remote);
    return TRUE;
  }

  static void on_request(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*,
                         gpointer data) {
    auto* self = static_cast<ConnectionServer*>(data);
    GSocketAddress* remote = soup_server_message_get_remote_address(message);
    // A request with no remote address is recorded with port 0.
    self->requests_.push_back({path, remote != nullptr ? int(g_inet_socket_address_get_port(
                                                             G_INET_SOCKET_ADDRESS(remote)))
                                                       : 0});
    if (std::string(path) == "/slow") {
      // The reference keeps the paused, never-answered message alive until the destructor.
      self->slow_.push_back(SOUP_SERVER_MESSAGE(g_object_ref(message)));
      soup_server_message_pause(message);
      return;
    }
    // substr(1) drops the leading slash, so "/news" yields a page built from "news".
    const std::string page = html_page(std::string(path).substr(1));
    soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
    // SOUP_MEMORY_COPY is needed because `page` is a local string that is destroyed on return.
    soup_server_message_set_response(message, "text/html; charset=utf-8", SOUP_MEMORY_COPY,
                                     page.data(), page.size());
  }

  SoupServer* server_;
  GSocketService* service_;
  int port_ = 0;
  std::vector<int> connections_;
  std::vector<Request> requests_;
  std::vector<SoupServerMessage*> slow_;
};

}  // namespace brivane::testing
