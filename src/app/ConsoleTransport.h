#pragma once
// Where console requests come from and answers go: standard input and output, and a Unix
// socket that only this user can reach (mode 0600, and each peer's user checked). Polled on
// the main loop; nothing here blocks longer than the timeout asked for, and a client that
// stops reading has its answers queued (up to a bound) instead of stalling the game.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/LineBuffer.h"

struct ConsoleRequest {
  int client = 0;
  std::string line;
  bool tooLong = false;
};

class ConsoleTransport {
 public:
  static constexpr size_t kMaxRequest = 1u << 20;

  ConsoleTransport() = default;
  ~ConsoleTransport();
  ConsoleTransport(const ConsoleTransport&) = delete;
  ConsoleTransport& operator=(const ConsoleTransport&) = delete;

  void ListenStdio();
  // False with the reason when the socket cannot be made (the path holds something else, or
  // another game listens there).
  bool ListenSocket(const std::filesystem::path& path, std::string& error);

  // Waits up to `timeoutMs` (0: not at all) for input and appends complete requests.
  void Poll(int timeoutMs, std::vector<ConsoleRequest>& out);
  void Send(int client, const std::string& line);

  bool stdioServed() const { return _stdio; }
  bool stdinClosed() const { return _stdinClosed; }

 private:
  struct Client {
    int id;
    int fd;
    LineBuffer lines{kMaxRequest};
    std::string pending;  // answers not yet written
    bool closed = false;
  };
  void Accept();
  void ReadFrom(Client& c, std::vector<ConsoleRequest>& out);
  void Flush(Client& c);
  void DropClosed();

  bool _stdio = false;
  bool _stdinClosed = false;
  LineBuffer _stdinLines{kMaxRequest};
  int _listenFd = -1;
  std::filesystem::path _socketPath;
  std::vector<std::unique_ptr<Client>> _clients;
  int _nextClient = 1;
};
