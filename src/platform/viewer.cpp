// viewer.cpp -- tavix-view run beside the formatter (--pdf, --html, --png):
// found beside the formatter's own program, else on PATH, it reads the
// formatted stream from a pipe.
#include "platform/platform.h"

#if defined(TAVIX_WEB) || defined(TAVIX_FUZZ) || defined(__EMSCRIPTEN__)

// Runs the viewer as a child process fed through a pipe and later collects its exit status.
// start_viewer finds the program, spawns it with the pipe as standard input and returns the
// writing end as a stream, or null with the reason in error. wait_viewer reaps the child
// remembered in viewer_pid. The caller closes the stream before waiting, since an open writing end
// keeps the viewer from seeing the end of its input. The web and fuzz builds get stubs that only
// report failure.
FILE* Platform::start_viewer(const std::vector<std::string>&, std::string* error) {
  *error = "tavix-view can't be run from here";
  return nullptr;
}

int Platform::wait_viewer() { return -1; }

#else

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {
bool runnable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

// tavix-view beside the running program, else the first on PATH; "" when
// there is none.
std::string find_viewer() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    // readlink writes no terminating NUL, so the length comes from n.
    std::string dir(self, static_cast<size_t>(n));
    const size_t slash = dir.rfind('/');
    if (slash != std::string::npos) {
      std::string beside = dir.substr(0, slash + 1);
      beside.append("tavix-view");
      if (runnable(beside)) return beside;
    }
  }
  const char* path = std::getenv("PATH");
  std::string list = path ? path : "";
  size_t from = 0;
  // The <= lets an empty last entry count: "/bin:" gives /bin/tavix-view, then from = 5 equals the
  // size and ./tavix-view is tried.
  while (from <= list.size()) {
    size_t colon = list.find(':', from);
    if (colon == std::string::npos) colon = list.size();
    std::string candidate(list, from, colon - from);
    if (candidate.empty()) candidate.push_back('.');
    candidate.append("/tavix-view");
    if (runnable(candidate)) return candidate;
    from = colon + 1;
  }
  return "";
}
}  // namespace

FILE* Platform::start_viewer(const std::vector<std::string>& args, std::string* error) {
  if (console_in() != stdin) {
    *error = "tavix-view can't be run by a formatter embedded in another program";
    return nullptr;
  }
  const std::string viewer = find_viewer();
  if (viewer.empty()) {
    *error = "tavix-view not found beside tavix or on PATH; it makes --pdf, --html and --png";
    return nullptr;
  }
  int fds[2];
  if (pipe(fds) != 0) {
    *error = std::string("can't start tavix-view: ") + std::strerror(errno);
    return nullptr;
  }
  // The formatter's end of the pipe is not inherited by the viewer.
  fcntl(fds[1], F_SETFD, FD_CLOEXEC);
  std::vector<std::string> words;
  words.push_back(viewer);
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of words, so words must not change until the spawn is done.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::fflush(nullptr);
  pid_t pid = -1;
  const int err = posix_spawn(&pid, viewer.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the reading end open only in the viewer, writes fail once it exits instead of blocking on
  // a full pipe.
  close(fds[0]);
  // posix_spawn returns its error number, so the message uses err, not errno.
  if (err != 0) {
    close(fds[1]);
    error->assign("can't start ").append(viewer).append(": ").append(std::strerror(err));
    return nullptr;
  }
  FILE* f = fdopen(fds[1], "wb");
  if (!f) {
    // Closing the writing end first gives the viewer its end of input; waiting before that could
    // hang.
    close(fds[1]);
    waitpid(pid, nullptr, 0);
    *error = std::string("can't start tavix-view: ") + std::strerror(errno);
    return nullptr;
  }
  viewer_pid = pid;
  return f;
}

int Platform::wait_viewer() {
  if (viewer_pid < 0) return -1;
  int status = 0;
  pid_t got;
  do {
    got = waitpid(static_cast<pid_t>(viewer_pid), &status, 0);
  } while (got < 0 && errno == EINTR);
  // Forgotten even when the wait failed, so a second call returns -1.
  viewer_pid = -1;
  if (got < 0) return 1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // Shell convention: a viewer killed by signal 9 gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

#endif
