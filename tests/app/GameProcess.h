#pragma once
// The game binary as a child process with its standard input and output on pipes, for tests
// that speak the console protocol to the real game. Answers are awaited with a time limit so
// a game that stops answering fails the test instead of hanging it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace dftest {

class GameProcess {
 public:
  GameProcess(const std::vector<std::string>& args, const std::filesystem::path& stderrFile) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    _pid = ::fork();
    if (_pid == 0) {
      ::dup2(in[0], STDIN_FILENO);
      ::dup2(out[1], STDOUT_FILENO);
      const int err = ::open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (err >= 0) ::dup2(err, STDERR_FILENO);
      ::close(in[1]);
      ::close(out[0]);
      std::vector<std::string> all{std::string(DAYFALL_BINARY_DIR) + "/src/app/dayfall"};
      all.insert(all.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (auto& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    _in = in[1];
    _out = out[0];
    ::signal(SIGPIPE, SIG_IGN);
  }
  ~GameProcess() {
    CloseInput();
    if (_pid > 0 && _status < 0) {
      ::kill(_pid, SIGKILL);
      Wait();
    }
    if (_out >= 0) ::close(_out);
  }

  bool Send(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(_in, bytes.data() + done, bytes.size() - done);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }
  // One line of output, or "" after `seconds` without one (or at the end of output).
  std::string ReadLine(int seconds = 60) {
    for (;;) {
      const size_t nl = _buffer.find('\n');
      if (nl != std::string::npos) {
        std::string line = _buffer.substr(0, nl);
        _buffer.erase(0, nl + 1);
        return line;
      }
      pollfd p{_out, POLLIN, 0};
      if (::poll(&p, 1, seconds * 1000) <= 0) return "";
      char buf[65536];
      const ssize_t n = ::read(_out, buf, sizeof buf);
      if (n <= 0) return "";
      _buffer.append(buf, static_cast<size_t>(n));
    }
  }
  nlohmann::json Ask(const nlohmann::json& request) {
    Send(request.dump() + "\n");
    const std::string line = ReadLine();
    if (line.empty()) return {{"ok", false}, {"error", "no answer"}};
    return nlohmann::json::parse(line);
  }
  void CloseInput() {
    if (_in >= 0) ::close(_in);
    _in = -1;
  }
  int Wait() {
    if (_status >= 0) return _status;
    int st = 0;
    ::waitpid(_pid, &st, 0);
    _status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return _status;
  }
  bool started() const { return _pid > 0; }

 private:
  pid_t _pid = -1;
  int _in = -1, _out = -1;
  int _status = -1;
  std::string _buffer;
};

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace dftest
