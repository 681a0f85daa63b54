#pragma once

#include <chrono>
#include <string>

namespace lumaquill::speech {

// Starts speech-dispatcher for the unix socket at `socket_path`, as the desktop's own clients do
// when none answers there: $SPEECHD_CMD (else "speech-dispatcher") with --spawn, which leaves a
// service running and ends. Waits for that command at most `wait`; false when it cannot be run or
// ends in failure, or has not ended by then. Any thread.
bool start_service(const std::string& socket_path, std::chrono::milliseconds wait);

// Whether speech-dispatcher can be had at `socket_path` without starting anything: a service takes
// connections there, or the program that start_service runs is installed. Any thread.
bool service_at_hand(const std::string& socket_path);

}  // namespace lumaquill::speech
