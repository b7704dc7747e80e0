/*
 * A TCP relay on the loopback interface that delays one direction. The constructor binds a socket
 * service to a free IPv4 loopback port, which port() reports. Each accepted connection from the
 * engine is paired with a fresh connection to the server port as a Pipe, and two asynchronous
 * reads, one for each direction, are kept running on it. Bytes from the engine are written to the
 * server at once. Bytes from the server are queued with a due time, and a 5 ms timeout writes them
 * once they are due. reading_ counts the reads in flight, so the destructor can cancel them and
 * wait until every callback has run before it frees the pipes.
 */
#pragma once

#include <gio/gio.h>
#include <glibmm/main.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "main_loop.h"

namespace brivane::testing {

// A slow line in front of a server on this machine: every connection made to it is passed on to
// the server, and what the server sends reaches the engine `delay` later.
class SlowLine {
 public:
  // Port 0 lets the system pick any free port, and `bound` receives the address actually bound,
  // whose port becomes port_.
  SlowLine(int server_port, std::chrono::milliseconds delay)
      : server_port_(server_port), delay_(delay), service_(g_socket_service_new()) {
    GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    GSocketAddress* any_port = g_inet_socket_address_new(loopback, 0);
    GSocketAddress* bound = nullptr;
    g_socket_listener_add_address(G_SOCKET_LISTENER(service_), any_port, G_SOCKET_TYPE_STREAM,
                                  G_SOCKET_PROTOCOL_TCP, nullptr, &bound, nullptr);
    port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
    g_object_unref(bound);
    g_object_unref(any_port);
    g_object_unref(loopback);
    // `this` is the signal's data, which is what lets the destructor disconnect the handler by
    // data alone.
    g_signal_connect(service_, "incoming", G_CALLBACK(&SlowLine::on_incoming), this);
  }
  // The order matters: the reads are cancelled and no new connection can arrive, and the timers
  // are stopped, before the wait and the closing, so no callback touches a pipe after it is freed.
  ~SlowLine() {
    g_cancellable_cancel(cancellable_);
    g_socket_service_stop(service_);
    g_signal_handlers_disconnect_by_data(service_, this);
    for (auto& pipe : pipes_) {
      pipe->timer.disconnect();
    }
    // The reads under way end, cancelled, before what they report to goes.
    run_until([this] { return reading_ == 0; }, std::chrono::seconds(5));
    for (auto& pipe : pipes_) {
      g_io_stream_close(G_IO_STREAM(pipe->engine), nullptr, nullptr);
      g_io_stream_close(G_IO_STREAM(pipe->server), nullptr, nullptr);
      g_object_unref(pipe->engine);
      g_object_unref(pipe->server);
    }
    g_object_unref(service_);
    g_object_unref(cancellable_);
  }
  SlowLine(const SlowLine&) = delete;
  SlowLine& operator=(const SlowLine&) = delete;

  int port() const { return port_; }
  // pipes_ only grows, so this counts every connection that reached the server, including those
  // whose reads have already ended.
  int connections() const { return static_cast<int>(pipes_.size()); }

 private:
  // One engine connection and its server connection. `held` keeps the server's chunks in arrival
  // order with their due times, and `timer` drains them.
  struct Pipe {
    SlowLine* line;
    GSocketConnection* engine;
    GSocketConnection* server;
    std::vector<std::pair<std::chrono::steady_clock::time_point, GBytes*>> held;
    sigc::connection timer;
  };
  // Heap data for one pending read, released by on_read through a unique_ptr.
  struct Read {
    Pipe* pipe;
    bool from_server;
  };

  // The connect to the server is synchronous, so the main loop waits until it is made. If it
  // fails, FALSE is returned and no pipe is made, so the engine connection is not kept.
  static gboolean on_incoming(GSocketService*, GSocketConnection* engine, GObject*, gpointer self) {
    auto* line = static_cast<SlowLine*>(self);
    GSocketClient* client = g_socket_client_new();
    GSocketConnection* server = g_socket_client_connect_to_host(
        client, ("127.0.0.1:" + std::to_string(line->server_port_)).c_str(), 0, nullptr, nullptr);
    g_object_unref(client);
    if (server == nullptr) {
      return FALSE;
    }
    line->pipes_.push_back(std::make_unique<Pipe>(
        Pipe{line, G_SOCKET_CONNECTION(g_object_ref(engine)), server, {}, {}}));
    Pipe* pipe = line->pipes_.back().get();
    line->read(pipe, false);
    line->read(pipe, true);
    return TRUE;
  }

  // reading_ goes up before each read is started and goes down in on_read. Each read takes at most
  // 16384 bytes.
  void read(Pipe* pipe, bool from_server) {
    GIOStream* from = G_IO_STREAM(from_server ? pipe->server : pipe->engine);
    ++reading_;
    g_input_stream_read_bytes_async(g_io_stream_get_input_stream(from), 16384, G_PRIORITY_DEFAULT,
                                    cancellable_, &SlowLine::on_read, new Read{pipe, from_server});
  }

  static void on_read(GObject* stream, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Read> read(static_cast<Read*>(data));
    SlowLine* line = read->pipe->line;
    // The count goes down before any early return, so cancelled or failed reads still let the
    // destructor's wait end.
    --line->reading_;
    GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(stream), result, nullptr);
    // An error, a cancellation or the end of the stream gives null or empty bytes. That
    // direction's reads then stop, because no new read is started.
    if (bytes == nullptr || g_bytes_get_size(bytes) == 0) {
      if (bytes != nullptr) {
        g_bytes_unref(bytes);
      }
      return;
    }
    Pipe* pipe = read->pipe;
    if (read->from_server) {
      // The queue owns the bytes until write() releases them. For example, with a 200 ms delay, a
      // chunk that arrives at time t goes out on the first 5 ms tick at or after t+200 ms.
      pipe->held.emplace_back(std::chrono::steady_clock::now() + line->delay_, bytes);
      // Each pipe has one timer. pass_on_due returns false once the queue is empty, which
      // disconnects the timer, so the next chunk starts it again.
      if (!pipe->timer.connected()) {
        pipe->timer =
            Glib::signal_timeout().connect([pipe] { return pipe->line->pass_on_due(pipe); }, 5);
      }
    } else {
      write(pipe->server, bytes);
    }
    // Starting the next read only after handling this one keeps at most one read pending per
    // direction, which keeps the chunks in order.
    line->read(pipe, read->from_server);
  }

  bool pass_on_due(Pipe* pipe) {
    const auto now = std::chrono::steady_clock::now();
    // Every chunk gets the same delay on a steady clock, so the due times rise along the queue and
    // the first chunk that is not yet due ends the loop.
    while (!pipe->held.empty() && pipe->held.front().first <= now) {
      write(pipe->engine, pipe->held.front().second);
      pipe->held.erase(pipe->held.begin());
    }
    return !pipe->held.empty();
  }

  // Takes ownership of `bytes`, and the write blocks until all of it is sent.
  static void write(GSocketConnection* to, GBytes* bytes) {
    gsize size = 0;
    const void* data = g_bytes_get_data(bytes, &size);
    g_output_stream_write_all(g_io_stream_get_output_stream(G_IO_STREAM(to)), data, size, nullptr,
                              nullptr, nullptr);
    g_bytes_unref(bytes);
  }

  int server_port_;
  std::chrono::milliseconds delay_;
  GSocketService* service_;
  // One cancellable is shared by every read and cancelled by the destructor.
  GCancellable* cancellable_ = g_cancellable_new();
  int port_ = 0;
  int reading_ = 0;
  std::vector<std::unique_ptr<Pipe>> pipes_;
};

}  // namespace brivane::testing
