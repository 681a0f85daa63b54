/*
 * Runs sync for the app: a worker thread decides when a cycle is due, runs it and records its
 * outcome, while commands change the options, start a cycle at once or read the status.
 * `cycle_mutex_` keeps update() and every cycle from running together. `mutex_` guards the fields
 * that the worker, commands and status share: state, last error, cached key and its salt, backoff
 * and due times, and the `requested_` and `stopping_` flags the worker waits on. Status changes go
 * out as "sync-status-changed" events built by status(). start() runs once after construction; the
 * destructor stops and joins the worker.
 */
#include "sync/sync_service.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <utility>

#include "clock/clock.h"
#include "sync/format_file.h"
#include "sync/local_changes.h"
#include "sync/sync_store.h"

namespace lumaquill::sync {
namespace {

using Steady = std::chrono::steady_clock;

// While a target is set, the worker checks at least this often even when nothing notifies it.
constexpr auto poll_every = std::chrono::seconds(2);
// Counted from the first check that sees pending changes, not from the last edit.
constexpr auto quiet_after_change = std::chrono::seconds(3);
// Consecutive failures wait 30 s, 60 s, 120 s and so on up to `max_backoff`: the seventh would be
// 1920 s and is cut to 1800 s.
constexpr auto first_backoff = std::chrono::seconds(30);
constexpr auto max_backoff = std::chrono::minutes(30);
constexpr std::uint64_t max_format_bytes = 64 * 1024;
// An empty file written by update() to prove that the target takes writes before anything is
// saved.
constexpr std::string_view write_check_path = "LumaQuill/.write-check";

// Any failure to read the secret counts as no secret.
std::optional<std::string> stored_secret(const SecretStore& secrets, const char* account) {
  auto secret = secrets.read(account);
  if (!secret) return std::nullopt;
  return *secret;
}

// The text of a bad file for the status: the exact refusal of a newer format, otherwise the file
// and the computer named.
std::string problem_text(const FileProblem& problem) {
  // The newer-format refusal is shown as it stands, without the path or the computer's name.
  if (problem.error.starts_with("made by a newer LumaQuill")) return problem.error;
  return problem.path + " from " + problem.device_name + ": " + problem.error;
}

// Reads format.json, writing a new one (encrypted with `passphrase`) when the target has none.
Result<TargetFormat> target_format(Target& target, const std::optional<std::string>& passphrase,
                                   std::optional<Key>& made_key) {
  // Listing first tells a missing format.json, which is then created, from one that cannot be
  // read, which fails the call.
  auto listed = target.list("LumaQuill");
  if (!listed) return listed.error();
  const bool present = std::any_of(listed->begin(), listed->end(),
                                   [](const RemoteFile& file) { return file.path == format_path; });
  if (present) {
    auto bytes = target.read(format_path, max_format_bytes);
    if (!bytes) return bytes.error();
    return read_target_format(*bytes);
  }
  auto made = new_target_format(passphrase);
  if (!made) return made.error();
  if (auto written = target.write_atomically(format_path, write_target_format(made->format));
      !written) {
    return written.error();
  }
  // Set only for a format made here, so the caller uses this key instead of unlocking.
  made_key = made->key;
  return made->format;
}

}  // namespace

SyncService::SyncService(std::shared_ptr<AppHandle> app, std::shared_ptr<db::DbState> db,
                         std::shared_ptr<clock::Clock> wall_clock, SecretStore secrets,
                         TargetKinds kinds, std::string host_name)
    : app_(std::move(app)),
      db_(std::move(db)),
      clock_(std::move(wall_clock)),
      secrets_(std::move(secrets)),
      kinds_(std::move(kinds)),
      host_name_(std::move(host_name)) {}

// `stopping_` is set under `mutex_` so the worker's wait predicate sees it; join() also waits for
// a cycle that is running.
SyncService::~SyncService() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void SyncService::start() {
  // A second call would assign to a joinable std::thread, and std::thread answers that with
  // std::terminate.
  worker_ = std::thread([this] { run(); });
}

// Wall time from the injected clock; the scheduling in due() and run() uses the steady clock
// instead.
std::int64_t SyncService::now_ms() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(clock_->now().time_since_epoch())
      .count();
}

Result<nlohmann::ordered_json> SyncService::options_record() {
  auto guard = db_->lock();
  if (!guard) return guard.error();
  auto options = read_sync_options(**guard, host_name_);
  if (!options) return options.error();
  auto device = read_device_state(**guard);
  if (!device) return device.error();
  return to_json(*options, device->device_id);
}

Result<void> SyncService::update(const SyncOptions& options,
                                 const std::optional<std::string>& password,
                                 const std::optional<std::string>& passphrase) {
  // Held for the whole update, so no cycle runs against options or secrets that are half changed.
  std::lock_guard cycle(cycle_mutex_);
  SyncOptions saved = options;
  // Turning sync off stops recording before the options are saved, then drops both secrets and the
  // cached key.
  if (!options.target) {
    if (auto stopped = stop_recording(*db_); !stopped) return stopped;
    {
      auto guard = db_->lock();
      if (!guard) return guard.error();
      if (auto written = write_sync_options(**guard, saved); !written) return written;
    }
    secrets_.remove(password_account);
    secrets_.remove(passphrase_account);
    {
      std::lock_guard lock(mutex_);
      key_.reset();
      state_ = SyncState::off;
      last_error_.reset();
    }
    tell_status();
    return {};
  }
  // A failed read counts as a different target, so no stored secret is reused.
  const auto old = [&]() -> std::optional<SyncOptions> {
    auto guard = db_->lock();
    if (!guard) return std::nullopt;
    auto read = read_sync_options(**guard, host_name_);
    return read ? std::optional<SyncOptions>(*read) : std::nullopt;
  }();
  // Stored secrets serve only the same target: changing the URL without giving a password opens
  // the new one with none.
  const bool same_target = old && old->target == options.target;
  std::optional<std::string> use_password = password;
  if (!use_password && same_target) use_password = stored_secret(secrets_, password_account);
  std::optional<std::string> use_passphrase = passphrase;
  if (!use_passphrase && same_target) use_passphrase = stored_secret(secrets_, passphrase_account);

  auto target = kinds_.open(*options.target, use_password);
  if (!target) return target.error();
  std::optional<Key> key;
  auto format = target_format(**target, use_passphrase, key);
  if (!format) return format.error();
  if (!key) {
    auto unlocked = unlock(*format, use_passphrase);
    if (!unlocked) return unlocked.error();
    key = *unlocked;
  }
  // Every check comes before any secret or option is saved, so a target that fails leaves the
  // saved setup as it was.
  if (auto writable = (*target)->write_atomically(write_check_path, "");
      !writable) {
    return writable.error();
  }
  // Follows the target's format, not the caller's value: joining an encrypted target saves true.
  saved.encrypted = format->encryption.has_value();
  if (use_password && options.target->kind == TargetOptions::Kind::webdav) {
    if (auto kept = secrets_.write(password_account, *use_password); !kept) return kept;
  }
  // A passphrase is kept only for an encrypted target.
  if (saved.encrypted && use_passphrase) {
    if (auto kept = secrets_.write(passphrase_account, *use_passphrase); !kept) return kept;
  }
  {
    auto guard = db_->lock();
    if (!guard) return guard.error();
    if (auto written = write_sync_options(**guard, saved); !written) return written;
  }
  if (auto recording = start_recording(*db_, now_ms()); !recording) return recording;
  {
    std::lock_guard lock(mutex_);
    key_ = key;
    // Records which format the cached key belongs to, for open_current().
    key_salt_ = format->encryption ? format->encryption->salt : "";
    state_ = SyncState::idle;
    last_error_.reset();
    backoff_ = std::chrono::seconds(0);
    // Together with the notify below, this makes the worker run a cycle at once, with any backoff
    // cleared.
    requested_ = true;
  }
  wake_.notify_all();
  tell_status();
  return {};
}

Result<SyncService::Opened> SyncService::open_current() {
  Opened opened;
  {
    auto guard = db_->lock();
    if (!guard) return guard.error();
    auto options = read_sync_options(**guard, host_name_);
    if (!options) return options.error();
    opened.options = *options;
  }
  if (!opened.options.target) return Error{"sync is off"};
  // Only a WebDAV target gets the stored password.
  const auto password = opened.options.target->kind == TargetOptions::Kind::webdav
                            ? stored_secret(secrets_, password_account)
                            : std::nullopt;
  auto target = kinds_.open(*opened.options.target, password);
  if (!target) return target.error();
  opened.target = std::move(*target);
  auto bytes = opened.target->read(format_path, max_format_bytes);
  // Unlike update(), this never creates format.json; a failed read of any kind gets this one
  // message.
  if (!bytes) return Error{"the sync target has no readable LumaQuill/format.json"};
  auto format = read_target_format(*bytes);
  if (!format) return format.error();
  const std::string salt = format->encryption ? format->encryption->salt : "";
  {
    std::lock_guard lock(mutex_);
    // The cached key is reused only while the target's salt matches, so a format made again with a
    // new salt is unlocked again with the stored passphrase.
    if (key_ && key_salt_ == salt) {
      opened.key = key_;
      return opened;
    }
  }
  auto unlocked = unlock(*format, stored_secret(secrets_, passphrase_account));
  if (!unlocked) return unlocked.error();
  opened.key = *unlocked;
  std::lock_guard lock(mutex_);
  key_ = opened.key;
  key_salt_ = salt;
  return opened;
}

Result<CycleOutcome> SyncService::cycle() {
  std::lock_guard cycle(cycle_mutex_);
  auto opened = open_current();
  if (!opened) return opened.error();
  // A backup from before sync was set up brings recording back off: switch it on again, and
  // what the backup holds becomes this computer's change.
  bool recording = true;
  // A failed read of the device state counts as not recording and switches recording on; only a
  // failed lock leaves it as it is.
  if (auto guard = db_->lock()) {
    auto device = read_device_state(**guard);
    recording = device && device->recording;
  }
  if (!recording) {
    if (auto started = start_recording(*db_, now_ms()); !started) return started.error();
  }
  {
    std::lock_guard lock(mutex_);
    state_ = SyncState::syncing;
  }
  tell_status();
  return run_cycle(*db_, *opened->target, opened->key, opened->options.device_name, now_ms());
}

void SyncService::finish(const Result<CycleOutcome>& outcome) {
  // Taken before `mutex_` because it takes the database lock; keeping it stops run() from treating
  // the files this cycle wrote as a change in the folder.
  const std::string signature = folder_signature();
  {
    std::lock_guard lock(mutex_);
    const auto now = Steady::now();
    std::optional<std::string> problem;
    if (!outcome) {
      problem = outcome.error().message;
    } else if (!outcome->problems.empty()) {
      // Only the first bad file is reported.
      problem = problem_text(outcome->problems.front());
    }
    if (problem) {
      state_ = SyncState::error;
      last_error_ = problem;
      backoff_ = std::min<std::chrono::seconds>(
          max_backoff, backoff_.count() == 0 ? first_backoff : backoff_ * 2);
      // run() sets `next_due_` from the interval before calling finish(), so on failure the
      // backoff replaces it.
      next_due_ = now + backoff_;
    } else {
      state_ = SyncState::idle;
      last_error_.reset();
      backoff_ = std::chrono::seconds(0);
    }
    // Set whenever the cycle returned an outcome, even one that lists bad files.
    if (outcome) last_sync_at_ = clock::utc_seconds(*clock_);
    // Pending changes left after this start a new quiet period.
    pending_since_.reset();
    last_folder_signature_ = signature;
  }
  if (outcome && outcome->pulled > 0) app_->emit_event("words-changed", "null");
  tell_status();
}

Result<CycleOutcome> SyncService::sync_now() {
  auto outcome = cycle();
  finish(outcome);
  if (!outcome) return outcome;
  // The bad file, already recorded by finish(), also fails the command.
  if (!outcome->problems.empty()) return Error{problem_text(outcome->problems.front())};
  return outcome;
}

// The shared fields are copied under `mutex_` first, then the database lock is taken, so the two
// locks are never held together.
Result<SyncStatus> SyncService::status() {
  SyncStatus status;
  {
    std::lock_guard lock(mutex_);
    status.state = state_;
    status.last_sync_at = last_sync_at_;
    status.last_error = last_error_;
  }
  auto guard = db_->lock();
  if (!guard) return guard.error();
  auto options = read_sync_options(**guard, host_name_);
  if (!options) return options.error();
  if (!options->target) status.state = SyncState::off;
  auto pending = pending_changes(**guard);
  if (!pending) return pending.error();
  status.pending = *pending;
  auto device = read_device_state(**guard);
  if (!device) return device.error();
  // This computer comes first, with no time of last change.
  status.devices.push_back({device->device_id, options->device_name, std::nullopt});
  auto peers = read_peers(**guard);
  if (!peers) return peers.error();
  for (const auto& peer : *peers) {
    if (peer.device_id != device->device_id) {
      status.devices.push_back({peer.device_id, peer.name, peer.last_change_ms});
    }
  }
  return status;
}

void SyncService::tell_status() {
  auto current = status();
  if (current) app_->emit_event("sync-status-changed", to_json(*current).dump());
}

// Only folder targets have a signature: the name and modification time of each entry under
// LumaQuill/devices. A folder that cannot be read gives an empty signature, which run() never acts
// on.
std::string SyncService::folder_signature() {
  auto guard = db_->lock();
  if (!guard) return {};
  auto options = read_sync_options(**guard, host_name_);
  if (!options || !options->target || options->target->kind != TargetOptions::Kind::folder) {
    return {};
  }
  namespace fs = std::filesystem;
  std::error_code error;
  std::string signature;
  const fs::path devices = fs::path(options->target->location) / "LumaQuill" / "devices";
  for (const auto& entry : fs::directory_iterator(devices, error)) {
    const auto written = entry.last_write_time(error);
    if (error) continue;
    signature += entry.path().filename().string() + ":" +
                 std::to_string(written.time_since_epoch().count()) + ";";
  }
  return signature;
}

// Also stores `watching_`, which picks how run() waits.
bool SyncService::due(Steady::time_point now) {
  Result<std::int64_t> pending = std::int64_t{0};
  bool watching = false;
  {
    auto guard = db_->lock();
    if (!guard) return false;
    auto options = read_sync_options(**guard, host_name_);
    watching = options && options->target;
    if (watching) pending = pending_changes(**guard);
  }
  std::lock_guard lock(mutex_);
  watching_ = watching;
  // The request is used up even when sync is off, so a request made then is dropped.
  const bool asked = std::exchange(requested_, false);
  if (!watching) return false;
  if (asked) return true;
  // During a backoff only its time counts; pending changes do not bring the cycle forward.
  if (backoff_.count() > 0) return now >= next_due_;
  if (now >= next_due_) return true;
  // A failed count of pending changes counts as none.
  if (pending && *pending > 0) {
    if (!pending_since_) pending_since_ = now;
    if (now - *pending_since_ >= quiet_after_change) return true;
  }
  return false;
}

void SyncService::run() {
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      const auto asked = [this] { return stopping_ || requested_; };
      // With no target set the worker sleeps until notified, so it needs a request or the
      // destructor to wake.
      if (watching_) {
        wake_.wait_for(lock, poll_every, asked);
      } else {
        wake_.wait(lock, asked);
      }
      if (stopping_) return;
    }
    const auto now = Steady::now();
    bool go = due(now);
    if (!go) {
      const auto signature = folder_signature();
      std::lock_guard lock(mutex_);
      // A changed folder starts a cycle only outside a backoff.
      go = !signature.empty() && signature != last_folder_signature_ && backoff_.count() == 0;
    }
    if (!go) continue;
    auto outcome = cycle();
    // If the options cannot be read, the next cycle is due after the default 5 minutes.
    std::int64_t minutes = 5;
    if (auto guard = db_->lock()) {
      if (auto options = read_sync_options(**guard, host_name_)) minutes = options->interval_minutes;
    }
    {
      std::lock_guard lock(mutex_);
      // Counted from `now`, taken before the cycle, so a long cycle does not push the next one
      // back.
      next_due_ = now + std::chrono::minutes(minutes);
    }
    finish(outcome);
  }
}

}  // namespace lumaquill::sync
