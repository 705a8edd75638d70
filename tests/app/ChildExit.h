#pragma once
// Collecting a game started as a child process, for tests that run the real binary.
#include <sys/wait.h>

#include <cerrno>

namespace dftest {

// Waits for the child and gives its exit code, or 128 + the signal that ended it (as a shell does).
inline int WaitForExit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace dftest
