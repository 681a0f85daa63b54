#include "speech/engine/ssip_speaker.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <thread>
#include <tuple>
#include <utility>

#include "speech/engine/service_start.h"
#include "speech/engine/voice_order.h"
#include "speech/voice_match.h"

namespace lumaquill::speech {
namespace {

Error not_available() { return Error{std::string(no_speech_service)}; }

Error failed(const ssip::Reply& reply) {
  return Error{"speech failed: " + std::string(reply.summary())};
}

// The reply to `text` when the service did what it asked. Errors: not_available when the
// connection failed on the way (then it is closed), or the service's refusal.
Result<ssip::Reply> command(SsipConnection& connection, std::string_view text,
                            std::chrono::milliseconds wait) {
  auto reply = connection.ask(text, wait);
  if (!reply) return not_available();
  if (!reply->succeeded()) return failed(*reply);
  return std::move(*reply);
}

std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// Where the service listens, from the environment as the desktop's clients read it.
std::optional<std::string> service_socket() {
  return ssip::socket_path(
      {variable("SPEECHD_ADDRESS"), variable("XDG_RUNTIME_DIR"), variable("HOME")});
}

std::string user_name() {
  passwd entry{};
  passwd* found = nullptr;
  std::array<char, 4096> buffer{};
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    return found->pw_name;
  }
  return variable("USER").value_or("");
}

bool is_blank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

// The voices as the speech commands list them: by language, then name, each once.
std::vector<Voice> sorted_voices(const std::vector<ssip::ListedVoice>& listed) {
  std::vector<Voice> voices;
  voices.reserve(listed.size());
  for (const ssip::ListedVoice& each : listed) voices.push_back(each.voice);
  std::sort(voices.begin(), voices.end(), [](const Voice& a, const Voice& b) {
    return std::tie(a.language, a.name) < std::tie(b.language, b.name);
  });
  voices.erase(std::unique(voices.begin(), voices.end(),
                           [](const Voice& a, const Voice& b) {
                             return a.language == b.language && a.name == b.name;
                           }),
               voices.end());
  return voices;
}

}  // namespace

SsipSpeaker::SsipSpeaker(SpeakerWaits waits) : waits_(waits) {}

SsipSpeaker::~SsipSpeaker() = default;

bool SsipSpeaker::available() {
  {
    const std::lock_guard calls(calls_);
    if (connection_ && connection_->is_open()) return true;
  }
  // Asked before each reminder: answered without connecting or starting the service, so that
  // speech costs nothing while it is not used.
  const auto path = service_socket();
  return path && service_at_hand(*path);
}

Result<void> SsipSpeaker::speak(const std::string& text, const std::optional<std::string>& language,
                                double rate) {
  std::unique_lock calls(calls_);
  auto queued = on_service<std::optional<Queued>>(
      [&](SsipConnection& connection) { return queue_speech(connection, text, language, rate); });
  // Waiting for speech to start leaves the service to other calls, so that a newer speak or a
  // stop can cut this one off.
  calls.unlock();
  if (!queued) return queued.error();
  if (!*queued) return {};
  return wait_until_started(**queued);
}

void SsipSpeaker::stop() {
  const std::lock_guard calls(calls_);
  cut_off();
}

Result<std::vector<Voice>> SsipSpeaker::voices() {
  const std::lock_guard calls(calls_);
  return on_service<std::vector<Voice>>(
      [&](SsipConnection& connection) -> Result<std::vector<Voice>> {
        auto listed = listed_voices(connection);
        if (!listed) return listed.error();
        return sorted_voices(**listed);
      });
}

template <typename T, typename Work>
Result<T> SsipSpeaker::on_service(Work work) {
  bool fresh = !connection_ || !connection_->is_open();
  while (SsipConnection* current = connection()) {
    Result<T> done = work(*current);
    // A refusal on a working connection is the service's answer; a failed connection is retried
    // once when it had been open before this call (the service may have restarted since).
    if (done || current->is_open() || fresh) return done;
    fresh = true;
  }
  return not_available();
}

SsipConnection* SsipSpeaker::connection() {
  if (connection_ && connection_->is_open()) return connection_.get();
  if (connection_) {
    connection_.reset();
    take_loss();
  }
  session_ = {};
  {
    const std::lock_guard lock(speech_);
    newest_reported_id_ = 0;  // a new service counts its messages from the start
  }
  connection_ = open_connection();
  if (connection_ && !set_up(*connection_)) connection_.reset();
  return connection_.get();
}

std::unique_ptr<SsipConnection> SsipSpeaker::open_connection() {
  const auto path = service_socket();
  if (!path) return nullptr;
  const auto open = [&] {
    return SsipConnection::open(
        *path, waits_.answer,
        {[this](const ssip::Event& event) { take_event(event); }, [this] { take_loss(); }});
  };
  if (auto opened = open()) return std::move(opened).value();

  const auto deadline = std::chrono::steady_clock::now() + waits_.start;
  const bool started = start_service(*path, waits_.start);
  // A service that started takes a moment to listen; one that did not may have lost a race
  // with another that did.
  do {
    if (auto opened = open()) return std::move(opened).value();
    if (!started) return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < deadline);
  return nullptr;
}

bool SsipSpeaker::set_up(SsipConnection& connection) {
  const std::string commands[] = {
      "SET SELF CLIENT_NAME " + ssip::client_name(user_name()) + "\r\n",
      "SET SELF NOTIFICATION BEGIN on\r\n",
      "SET SELF NOTIFICATION END on\r\n",
      "SET SELF NOTIFICATION CANCEL on\r\n",
  };
  for (const std::string& each : commands) {
    if (!command(connection, each, waits_.answer)) return false;
  }
  auto language = command(connection, "GET LANGUAGE\r\n", waits_.answer);
  if (!language || language->lines.size() < 2) return false;
  session_.default_language = language->lines.front();
  session_.language = session_.default_language;
  return true;
}

Result<std::optional<SsipSpeaker::Queued>> SsipSpeaker::queue_speech(
    SsipConnection& connection, const std::string& text, const std::optional<std::string>& language,
    double rate) {
  const auto service_language = service_language_for(connection, language);
  if (!service_language) return service_language.error();
  if (auto set_language = set(connection, "LANGUAGE", session_.language, *service_language);
      !set_language) {
    return set_language.error();
  }
  if (auto set_rate =
          set(connection, "RATE", session_.rate, std::to_string(ssip::service_rate(rate)));
      !set_rate) {
    return set_rate.error();
  }
  cut_off();
  if (is_blank(text)) return std::optional<Queued>();

  Queued queued{};
  {
    const std::lock_guard lock(speech_);
    queued.cut_offs = cut_offs_;
    queued.losses = losses_;
  }
  if (auto receiving = command(connection, "SPEAK\r\n", waits_.answer); !receiving) {
    return receiving.error();
  }
  const auto reply = connection.ask(ssip::speak_data(text), waits_.answer);
  if (!reply) return not_available();
  const auto id = ssip::queued_message_id(*reply);
  if (!reply->succeeded() || !id) return failed(*reply);
  queued.message_id = *id;
  return std::optional<Queued>(queued);
}

Result<std::string> SsipSpeaker::service_language_for(SsipConnection& connection,
                                                      const std::optional<std::string>& language) {
  if (!language) return session_.default_language;
  auto listed = listed_voices(connection);
  if (!listed) return listed.error();
  std::vector<std::string> tags;
  tags.reserve((*listed)->size());
  for (const ssip::ListedVoice& each : **listed) tags.push_back(each.voice.language);
  const std::vector<std::size_t> order =
      preferred_order(tags, ssip::tag_of(session_.default_language));
  std::vector<std::string> ordered;
  ordered.reserve(order.size());
  for (const std::size_t at : order) ordered.push_back(tags[at]);
  const auto found = match_language(*language, ordered);
  if (!found) return no_voice_for(*language);
  return (**listed)[order[*found]].service_language;
}

Result<const std::vector<ssip::ListedVoice>*> SsipSpeaker::listed_voices(
    SsipConnection& connection) {
  // The list does not change while the service runs: asked once per connection.
  if (!session_.voices) {
    auto reply = command(connection, "LIST SYNTHESIS_VOICES\r\n", waits_.answer);
    if (!reply) return reply.error();
    session_.voices = ssip::listed_voices(*reply);
  }
  return &*session_.voices;
}

Result<void> SsipSpeaker::set(SsipConnection& connection, const std::string& name,
                              std::optional<std::string>& current, const std::string& value) {
  if (current == value) return {};
  auto reply = command(connection, "SET SELF " + name + " " + value + "\r\n", waits_.answer);
  if (!reply) return reply.error();
  current = value;
  return {};
}

void SsipSpeaker::cut_off() {
  {
    const std::lock_guard lock(speech_);
    ++cut_offs_;
  }
  speech_changed_.notify_all();
  if (connection_ && connection_->is_open()) {
    static_cast<void>(connection_->ask("CANCEL self\r\n", waits_.answer));
  }
}

Result<void> SsipSpeaker::wait_until_started(const Queued& queued) {
  std::unique_lock lock(speech_);
  const auto started = [&] { return newest_reported_id_ >= queued.message_id; };
  const bool settled = speech_changed_.wait_for(lock, waits_.answer, [&] {
    return started() || cut_offs_ != queued.cut_offs || losses_ != queued.losses;
  });
  // Cut off before it started: the caller is told it did, as the speech it asked for is over.
  if (settled && (started() || cut_offs_ != queued.cut_offs)) return {};
  return not_available();
}

void SsipSpeaker::take_event(const ssip::Event& event) {
  // Any news of a message (begun, ended or canceled) means it is no longer waiting to start.
  {
    const std::lock_guard lock(speech_);
    newest_reported_id_ = std::max(newest_reported_id_, event.message_id);
  }
  speech_changed_.notify_all();
}

void SsipSpeaker::take_loss() {
  {
    const std::lock_guard lock(speech_);
    ++losses_;
  }
  speech_changed_.notify_all();
}

}  // namespace lumaquill::speech
