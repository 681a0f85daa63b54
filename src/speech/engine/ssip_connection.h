#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "result.h"
#include "speech/engine/ssip_protocol.h"

namespace lumaquill::speech {

// One connection to speech-dispatcher over its unix socket. A thread of its own reads what the
// service sends: replies go to the command waiting for them, events to `on_event`, and the end
// of the connection to `on_lost` (both called on that thread, never after destruction begins).
class SsipConnection {
 public:
  struct Listener {
    std::function<void(const ssip::Event&)> on_event;
    std::function<void()> on_lost;
  };

  // Connects to the socket at `path`. Error when nothing accepts there within `wait`.
  static Result<std::unique_ptr<SsipConnection>> open(const std::string& path,
                                                      std::chrono::milliseconds wait,
                                                      Listener listener);
  // Says QUIT without waiting, closes the socket and ends the reading thread.
  ~SsipConnection();
  SsipConnection(const SsipConnection&) = delete;
  SsipConnection& operator=(const SsipConnection&) = delete;

  // Sends `text` (one command line, or a SPEAK's data, with their line ends) and returns the
  // service's reply. nullopt when the connection is lost, or no reply came within `wait`: then
  // the connection is closed for good. One caller at a time; any thread.
  std::optional<ssip::Reply> ask(std::string_view text, std::chrono::milliseconds wait);

  // False once the connection is lost.
  bool is_open() const;

 private:
  SsipConnection(int handle, Listener listener);
  void read_until_lost();
  bool send_all(std::string_view text, std::chrono::steady_clock::time_point deadline);
  // Ends the connection: the reading thread sees its end.
  void lose();

  const int socket_;
  Listener listener_;
  mutable std::mutex mutex_;
  std::condition_variable replied_;
  std::deque<ssip::Reply> replies_;
  bool lost_ = false;
  bool closing_ = false;  // set by the destructor: no more calls to the listener
  std::thread reader_;
};

}  // namespace lumaquill::speech
