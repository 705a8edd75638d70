/*
 * Carries request lines in and answer lines out over standard input and output and a Unix socket.
 * One Poll call waits on every open descriptor, accepts new clients, and splits the bytes it reads
 * into lines through a LineBuffer per source. Send writes standard output directly, while a socket
 * client's answers go through its pending buffer, which Flush empties as far as the socket takes
 * them. Failures only mark a client closed; DropClosed frees it at the end of Poll or Send, when
 * no pointer to it is in use.
 */
#include "app/ConsoleTransport.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "engine/core/Log.h"

namespace {

// Socket clients are numbered from 1, so this id never collides with one of them.
constexpr int kStdioClient = 0;
constexpr size_t kMaxPendingAnswers = 64u << 20;  // a client this far behind is dropped
constexpr size_t kMaxClients = 16;

// write() may take only part of the data, so it is repeated from where it stopped; an interrupted
// call is simply tried again.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

ConsoleTransport::~ConsoleTransport() {
  for (auto& c : _clients) ::close(c->fd);
  // The socket file is removed only if ListenSocket succeeded, because _listenFd and _socketPath
  // are set together at its end.
  if (_listenFd >= 0) {
    ::close(_listenFd);
    std::error_code ec;
    std::filesystem::remove(_socketPath, ec);
  }
}

void ConsoleTransport::ListenStdio() {
  // An answer to a reader that went away must not kill the game.
  std::signal(SIGPIPE, SIG_IGN);
  _stdio = true;
}

bool ConsoleTransport::ListenSocket(const std::filesystem::path& path, std::string& error) {
  std::signal(SIGPIPE, SIG_IGN);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string text = path.string();
  // The path must fit together with its terminating zero: a 108-byte sun_path holds at most 107
  // bytes.
  if (text.empty() || text.size() >= sizeof addr.sun_path) {
    error = "--console-socket path must be 1.." + std::to_string(sizeof addr.sun_path - 1) + " bytes long";
    return false;
  }
  std::memcpy(addr.sun_path, text.c_str(), text.size() + 1);

  // Replace only a stale socket of ours; anything else at the path stays untouched.
  struct stat st{};
  // lstat does not follow a symbolic link, so a link at the path counts as "not a socket" and is
  // left alone.
  if (::lstat(text.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      error = text + " exists and is not a socket";
      return false;
    }
    // A socket file outlives the program that bound it. Only a connection attempt tells whether
    // somebody still listens there.
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool live = probe >= 0 && ::connect(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (probe >= 0) ::close(probe);
    if (live) {
      error = "another program listens at " + text;
      return false;
    }
    if (st.st_uid != ::getuid() || ::unlink(text.c_str()) != 0) {
      error = "cannot replace the stale socket " + text;
      return false;
    }
  }

  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    error = std::string("cannot make a socket: ") + std::strerror(errno);
    return false;
  }
  // Owner-only from the moment it exists, not after a chmod.
  const mode_t old = ::umask(0177);
  // bind() creates the file with the mask applied: 0177 leaves at most 0600. The old mask is put
  // back straight after, since it applies to the whole process.
  const int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::umask(old);
  if (bound != 0 || ::listen(fd, 4) != 0) {
    error = "cannot listen at " + text + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  ::chmod(text.c_str(), 0600);
  _listenFd = fd;
  _socketPath = path;
  return true;
}

void ConsoleTransport::Accept() {
  // One readiness report may cover several connections, so it accepts until the non-blocking call
  // has no more to give.
  for (;;) {
    const int fd = ::accept4(_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    if (_clients.size() >= kMaxClients) {
      df::LogWarn("console: refused a socket client; " + std::to_string(kMaxClients) + " are connected");
      ::close(fd);
      continue;
    }
    ucred cred{};
    socklen_t len = sizeof cred;
    // The kernel supplies the peer's user id, so the client cannot choose it. A failed lookup is
    // refused like a wrong user.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::getuid()) {
      df::LogWarn("console: refused a socket client of another user");
      ::close(fd);
      continue;
    }
    auto c = std::make_unique<Client>();
    c->id = _nextClient++;
    c->fd = fd;
    df::LogDebug("console: client " + std::to_string(c->id) + " connected");
    _clients.push_back(std::move(c));
  }
}

// Reads until the socket would block, then hands out the complete lines. Lines that arrived before
// the end of the stream are still delivered, though the client is already marked closed.
void ConsoleTransport::ReadFrom(Client& c, std::vector<ConsoleRequest>& out) {
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(c.fd, buf, sizeof buf);
    if (n > 0) {
      c.lines.Append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // End of stream or an error: whatever was half sent is dropped with the client.
    if (c.lines.midLine()) df::LogDebug("console: client " + std::to_string(c.id) + " left in the middle of a line");
    c.closed = true;
    break;
  }
  std::string line;
  bool tooLong = false;
  while (c.lines.Next(line, tooLong)) out.push_back({c.id, std::move(line), tooLong});
}

void ConsoleTransport::Poll(int timeoutMs, std::vector<ConsoleRequest>& out) {
  std::vector<pollfd> fds;
  // Runs parallel to fds; a null owner means standard input or the listening socket. The raw
  // pointers stay good while Accept grows _clients, because the clients themselves are held by
  // unique_ptr and are not moved.
  std::vector<Client*> owners;
  if (_stdio && !_stdinClosed) {
    fds.push_back({STDIN_FILENO, POLLIN, 0});
    owners.push_back(nullptr);
  }
  if (_listenFd >= 0) {
    fds.push_back({_listenFd, POLLIN, 0});
    owners.push_back(nullptr);
  }
  for (auto& c : _clients) {
    // POLLOUT is asked for only while answers are pending. An idle socket is nearly always
    // writable and would end every wait at once.
    fds.push_back({c->fd, static_cast<short>(POLLIN | (c->pending.empty() ? 0 : POLLOUT)), 0});
    owners.push_back(c.get());
  }
  if (fds.empty()) return;
  if (::poll(fds.data(), fds.size(), timeoutMs) <= 0) return;
  for (size_t i = 0; i < fds.size(); ++i) {
    const short ev = fds[i].revents;
    if (!ev) continue;
    if (Client* c = owners[i]) {
      if (ev & (POLLIN | POLLHUP | POLLERR)) ReadFrom(*c, out);
      if (ev & POLLOUT) Flush(*c);
    } else if (fds[i].fd == _listenFd) {
      Accept();
    } else {
      char buf[65536];
      // Read once per poll, unlike the sockets: standard input may be blocking, and a second read
      // could stall the game.
      const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
      if (n > 0) {
        _stdinLines.Append(buf, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        // Takes standard input out of later polls; at end of stream it would report ready each
        // time and the idle wait would never wait.
        _stdinClosed = true;
      }
      std::string line;
      bool tooLong = false;
      while (_stdinLines.Next(line, tooLong)) out.push_back({kStdioClient, std::move(line), tooLong});
    }
  }
  DropClosed();
}

// An answer for a client that has left is dropped silently. The bound is checked after Flush, so
// it counts only what the socket would not take.
void ConsoleTransport::Send(int client, const std::string& line) {
  if (client == kStdioClient) {
    if (!_stdio) return;
    std::string text = line + "\n";
    WriteAll(STDOUT_FILENO, text.data(), text.size());
    return;
  }
  for (auto& c : _clients) {
    if (c->id != client || c->closed) continue;
    c->pending += line;
    c->pending += '\n';
    Flush(*c);
    if (c->pending.size() > kMaxPendingAnswers) {
      df::LogWarn("console: client " + std::to_string(c->id) + " reads no answers; dropped");
      c->closed = true;
    }
  }
  DropClosed();
}

// Sends what the socket takes now and keeps the rest for the next POLLOUT or Send. MSG_NOSIGNAL
// turns a vanished peer into an error return, which marks the client closed.
void ConsoleTransport::Flush(Client& c) {
  while (!c.pending.empty()) {
    const ssize_t n = ::send(c.fd, c.pending.data(), c.pending.size(), MSG_NOSIGNAL);
    if (n > 0) {
      c.pending.erase(0, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    c.closed = true;
    return;
  }
}

void ConsoleTransport::DropClosed() {
  // The index moves on only when nothing was erased, since erasing shifts the next client into the
  // same place.
  for (size_t i = 0; i < _clients.size();) {
    if (_clients[i]->closed) {
      ::close(_clients[i]->fd);
      _clients.erase(_clients.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}
