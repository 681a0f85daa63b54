#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "speech/engine/ssip_connection.h"
#include "speech/engine/ssip_protocol.h"
#include "speech/speaker.h"

namespace lumaquill::speech {

// How long a caller waits for the speech service before it counts as not there.
struct SpeakerWaits {
  // Starting speech-dispatcher when none answers, until it takes the connection.
  std::chrono::milliseconds start = std::chrono::seconds(10);
  // Any answer of the service, speech starting included.
  std::chrono::milliseconds answer = std::chrono::seconds(5);
};

// The Speaker over speech-dispatcher, spoken to in its own protocol (SSIP) over its unix socket
// (SPEECHD_ADDRESS, else the runtime folder's). Nothing is connected until the first call; a
// service that does not answer there is started as the desktop's clients start it. A lost
// connection (the service restarted) is opened again by the next call. Every call may come from
// any thread and waits at most the start wait plus a few answer waits; a service that does not
// answer in time counts as none (no_speech_service), and its connection is dropped.
class SsipSpeaker final : public Speaker {
 public:
  explicit SsipSpeaker(SpeakerWaits waits = {});
  ~SsipSpeaker() override;
  SsipSpeaker(const SsipSpeaker&) = delete;
  SsipSpeaker& operator=(const SsipSpeaker&) = delete;

  bool available() override;
  Result<void> speak(const std::string& text, const std::optional<std::string>& language,
                     double rate) override;
  void stop() override;
  Result<std::vector<Voice>> voices() override;

 private:
  // A message queued, and what to compare with while waiting for it to start.
  struct Queued {
    std::uint64_t message_id;
    std::uint64_t cut_offs;
    std::uint64_t losses;
  };

  // Runs `work` on a connection, opening one if needed; once more on a new connection when one
  // that was open before turns out lost. Caller holds calls_.
  template <typename T, typename Work>
  Result<T> on_service(Work work);
  // The connection, set up for this client, or nullptr when no service answers. Caller holds
  // calls_.
  SsipConnection* connection();
  std::unique_ptr<SsipConnection> open_connection();
  bool set_up(SsipConnection& connection);

  // Queues `text` (nullopt for a blank text, which only stops what was being said).
  Result<std::optional<Queued>> queue_speech(SsipConnection& connection, const std::string& text,
                                             const std::optional<std::string>& language,
                                             double rate);
  Result<std::string> service_language_for(SsipConnection& connection,
                                           const std::optional<std::string>& language);
  Result<const std::vector<ssip::ListedVoice>*> listed_voices(SsipConnection& connection);
  // Sends SET SELF `name` `value` unless the connection has that value already.
  Result<void> set(SsipConnection& connection, const std::string& name,
                   std::optional<std::string>& current, const std::string& value);
  // Cancels what the service says for this client; a caller still waiting for it to start is
  // told it did. Caller holds calls_.
  void cut_off();
  Result<void> wait_until_started(const Queued& queued);

  void take_event(const ssip::Event& event);
  void take_loss();

  const SpeakerWaits waits_;

  // One call at a time talks to the service.
  std::mutex calls_;
  // What the current connection was told and answered; reset with each new connection.
  struct Session {
    std::optional<std::vector<ssip::ListedVoice>> voices;
    std::string default_language;
    std::optional<std::string> language;
    std::optional<std::string> rate;
  } session_;

  // What the connection's thread reports, for the callers waiting for speech to start.
  std::mutex speech_;
  std::condition_variable speech_changed_;
  std::uint64_t newest_reported_id_ = 0;  // newest message the service told of (ids grow)
  std::uint64_t cut_offs_ = 0;            // speech cut off by a stop or a newer speak
  std::uint64_t losses_ = 0;              // connections lost

  // Last: its thread, which reports into the members above, ends before they go.
  std::unique_ptr<SsipConnection> connection_;
};

}  // namespace lumaquill::speech
