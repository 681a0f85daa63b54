/*
 * Finds and launches the speech-dispatcher program for a given unix socket path. service_program
 * takes the command from SPEECHD_CMD or uses the default name. service_at_hand first tries to
 * connect to the socket and otherwise searches for that program the way posix_spawnp would.
 * start_service spawns it with --spawn and its standard streams on /dev/null, then polls for its
 * exit until the wait runs out.
 */
#include "speech/engine/service_start.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace lumaquill::speech {
namespace {

std::string service_program() {
  const char* command = std::getenv("SPEECHD_CMD");
  // An empty SPEECHD_CMD counts as unset.
  return command && *command ? command : "speech-dispatcher";
}

bool takes_connections(const std::string& socket_path) {
  sockaddr_un address{};
  // sun_path needs room for the terminating NUL, so a path of its full size is refused.
  if (socket_path.size() >= sizeof(address.sun_path)) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
  const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  const bool connected =
      ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::close(probe);
  return connected;
}

// As posix_spawnp finds it: a path as it is, a bare name in PATH.
bool installed(const std::string& program) {
  if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
  const char* search = std::getenv("PATH");
  // With PATH unset, the search falls back to /usr/bin and /bin.
  std::istringstream folders(search ? search : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    // An empty PATH entry stands for the current directory.
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace

bool service_at_hand(const std::string& socket_path) {
  return takes_connections(socket_path) || installed(service_program());
}

bool start_service(const std::string& socket_path, std::chrono::milliseconds wait) {
  std::string program = service_program();
  std::vector<std::string> arguments{program,       "--spawn",       "--communication-method",
                                     "unix_socket", "--socket-path", socket_path};
  std::vector<char*> argv;
  // argv points into the strings of `arguments`, which must stay alive and unchanged until
  // posix_spawnp has run.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  // Its messages ("already running", and so on) are no business of the app's output.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned =
      posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;

  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (true) {
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs, so the loop checks every 10 ms
    // until the deadline.
    const pid_t ended = ::waitpid(child, &status, WNOHANG);
    // Only a normal exit with status 0 counts as started; a signal or a nonzero status gives
    // false.
    if (ended == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (ended < 0) return false;
    // Not ended in time: it is left to run, and counts as no service.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace lumaquill::speech
