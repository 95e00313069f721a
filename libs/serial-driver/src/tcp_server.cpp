#include "quillon/serial-driver/tcp_server.hpp"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "quillon/serial-driver/tcp_client.hpp"

namespace quillon::driver {

// Lives as long as any handle of the server; its destructor is the shutdown.
struct TcpServer::Shared {
  struct Client {
    std::shared_ptr<Socket> socket;
    std::thread thread;
  };

  Socket listener;
  SocketAddress address;
  std::atomic<bool> stop{false};

  std::mutex clients_mutex;
  std::vector<std::shared_ptr<Client>> clients;  // accept order
  std::vector<std::thread> finished;             // threads of clients that left, to join

  std::mutex queue_mutex;
  std::condition_variable queue_ready;
  std::deque<std::vector<std::uint8_t>> queue;
  std::vector<std::uint8_t> current;  // the chunk being handed out
  std::size_t current_at = 0;

  std::thread accept_thread;

  Shared() = default;
  Shared(const Shared&) = delete;
  Shared& operator=(const Shared&) = delete;
  ~Shared() { shutdown(); }

  void shutdown() {
    // stop is set before the lock is taken. add_client tests it under that lock, so a new client
    // is either in the list and gets shut down here, or is refused.
    stop = true;
    std::vector<std::thread> threads;
    {
      std::lock_guard lock(clients_mutex);
      for (const auto& c : clients) c->socket->shutdown_both();
    }
    // Once the accept thread has ended no client thread can be added, so the lists taken below are
    // complete.
    if (accept_thread.joinable()) accept_thread.join();
    {
      std::lock_guard lock(clients_mutex);
      for (auto& c : clients) threads.push_back(std::move(c->thread));
      clients.clear();
      for (auto& t : finished) threads.push_back(std::move(t));
      finished.clear();
    }
    // The joins run without the lock because a leaving client_loop takes it in remove_client,
    // which then finds the list empty and returns.
    for (auto& t : threads) {
      if (t.joinable()) t.join();
    }
  }

  void accept_loop() {
    ::pthread_setname_np(::pthread_self(), "tcp-accept");
    while (!stop) {
      IoResult<Socket> accepted = listener.accept(accept_interval);
      // None yet, gone before we took it, or out of descriptors: keep serving.
      if (!accepted) continue;
      Socket socket = std::move(accepted).value();
      if (!socket.set_blocking(true) || !socket.set_no_delay() ||
          !socket.set_receive_timeout(receive_timeout) ||
          !socket.set_send_timeout(send_stall_timeout)) {
        continue;
      }
      add_client(std::make_shared<Socket>(std::move(socket)));
    }
  }

  void add_client(std::shared_ptr<Socket> socket) {
    auto client = std::make_shared<Client>();
    client->socket = std::move(socket);
    // The lock is held until the thread is stored, so a client that leaves at once cannot get into
    // remove_client before there is a thread to move.
    std::lock_guard lock(clients_mutex);
    if (stop) return;
    clients.push_back(client);
    try {
      client->thread = std::thread([this, client] { client_loop(client); });
    } catch (const std::system_error&) {
      clients.pop_back();
    }
  }

  void client_loop(const std::shared_ptr<Client>& client) {
    ::pthread_setname_np(::pthread_self(), "tcp-client");
    std::vector<std::uint8_t> buffer(client_read_size);
    while (!stop) {
      IoResult<std::size_t> n = client->socket->receive(buffer);
      if (!n) {
        const IoErrorKind kind = n.error().kind;
        // An idle time-out does not end the client; it gives the loop a chance to check stop.
        if (kind == IoErrorKind::timed_out || kind == IoErrorKind::would_block ||
            kind == IoErrorKind::interrupted) {
          continue;
        }
        break;
      }
      if (n.value() == 0) break;
      {
        std::lock_guard lock(queue_mutex);
        queue.emplace_back(buffer.begin(), buffer.begin() + static_cast<long>(n.value()));
      }
      queue_ready.notify_one();
    }
    remove_client(client);
  }

  void remove_client(const std::shared_ptr<Client>& client) {
    std::lock_guard lock(clients_mutex);
    auto it = std::find(clients.begin(), clients.end(), client);
    if (it == clients.end()) return;  // shutting down, or dropped by a failed write
    (*it)->socket->shutdown_both();
    // This thread cannot join itself; the next removal or the shutdown does.
    finished.push_back(std::move((*it)->thread));
    clients.erase(it);
  }

  void reap_finished() {
    std::vector<std::thread> done;
    {
      std::lock_guard lock(clients_mutex);
      for (auto it = finished.begin(); it != finished.end();) {
        if (it->get_id() == std::this_thread::get_id()) {
          ++it;
          continue;
        }
        done.push_back(std::move(*it));
        it = finished.erase(it);
      }
    }
    for (auto& t : done) {
      if (t.joinable()) t.join();
    }
  }
};

Result<std::unique_ptr<TcpServer>> TcpServer::open(std::string_view address_text) {
  const std::string_view address = trim(address_text);
  Result<SocketAddress, std::string> local = resolve(address, SOCK_STREAM, PortUse::local);
  if (!local) return net_open_error(address, local.error());
  IoResult<Socket> socket = Socket::create(local.value().family(), SOCK_STREAM);
  if (!socket) return net_open_error(address, socket.error().text);

  auto shared = std::make_shared<Shared>();
  shared->listener = std::move(socket).value();
  // A listener that just closed leaves TIME_WAIT entries; they must not block a reopen.
  (void)shared->listener.allow_quick_rebind();
  if (IoStatus b = shared->listener.bind(local.value()); !b) {
    return net_open_error(address, b.error().text);
  }
  if (IoStatus l = shared->listener.listen(backlog); !l) {
    return net_open_error(address, l.error().text);
  }
  if (IoStatus nb = shared->listener.set_blocking(false); !nb) {
    return net_open_error(address, nb.error().text);
  }
  IoResult<SocketAddress> bound = shared->listener.local_address();
  shared->address = bound ? bound.value() : local.value();
  try {
    shared->accept_thread = std::thread([s = shared.get()] { s->accept_loop(); });
  } catch (const std::system_error& e) {
    return net_open_error(address, os_error_text(e.code().value()));
  }
  return std::make_unique<TcpServer>(std::move(shared));
}

IoResult<std::size_t> TcpServer::read(std::span<std::uint8_t> buffer) {
  Shared& s = *m_shared;
  std::unique_lock lock(s.queue_mutex);
  // A chunk larger than the buffer is spread over several calls: 10 bytes read into a 4-byte
  // buffer come out as 4, 4 and 2.
  if (s.current_at >= s.current.size()) {
    if (!s.queue_ready.wait_for(lock, receive_timeout, [&] { return !s.queue.empty(); })) {
      // A thread in finished may still be waiting for queue_mutex to push its last chunk, so
      // joining it with the lock held could hang.
      lock.unlock();
      s.reap_finished();
      return IoError{IoErrorKind::timed_out, os_error_text(ETIMEDOUT)};
    }
    s.current = std::move(s.queue.front());
    s.queue.pop_front();
    s.current_at = 0;
  }
  const std::size_t n = std::min(buffer.size(), s.current.size() - s.current_at);
  std::memcpy(buffer.data(), s.current.data() + s.current_at, n);
  s.current_at += n;
  return n;
}

IoStatus TcpServer::write_all(std::span<const std::uint8_t> bytes) {
  Shared& s = *m_shared;
  std::lock_guard lock(s.clients_mutex);
  if (s.clients.empty()) return IoError{IoErrorKind::other, "no TCP client connected"};
  for (auto it = s.clients.begin(); it != s.clients.end();) {
    // A client whose send fails is dropped and the others still get the bytes. The shutdown ends
    // its client_loop, which then finds itself gone from the list.
    if ((*it)->socket->send_all(bytes)) {
      ++it;
      continue;
    }
    (*it)->socket->shutdown_both();
    s.finished.push_back(std::move((*it)->thread));
    it = s.clients.erase(it);
  }
  return {};
}

IoResult<std::unique_ptr<Device>> TcpServer::try_clone() {
  // Clones read from the same queue, so a received byte goes to just one of them.
  return std::unique_ptr<Device>(std::make_unique<TcpServer>(m_shared));
}

SocketAddress TcpServer::local_address() const { return m_shared->address; }

}  // namespace quillon::driver
