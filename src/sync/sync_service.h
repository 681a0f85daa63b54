#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app_handle.h"
#include "clock/clock.h"
#include "db/db_state.h"
#include "result.h"
#include "sync/crypto.h"
#include "sync/sync_cycle.h"
#include "sync/sync_options.h"
#include "sync/sync_status.h"
#include "sync/target.h"

namespace lumaquill::sync {

// The credential store as sync uses it (tokens/secret_items.h in the app; a map in tests).
struct SecretStore {
  std::function<Result<std::string>(const std::string& account)> read;
  std::function<Result<void>(const std::string& account, const std::string& secret)> write;
  std::function<void(const std::string& account)> remove;
};

// The kinds of target: opens the one the options name (the password is the WebDAV one), and
// checks a WebDAV URL before anything is tried with it.
struct TargetKinds {
  std::function<Result<std::unique_ptr<Target>>(const TargetOptions& options,
                                                const std::optional<std::string>& password)>
      open;
  std::function<Result<void>(const std::string& url)> check_url;
};

// Runs sync off the UI thread: one worker thread syncs every `intervalMinutes`, a few seconds after
// a local change (it looks at the outbox every 2 s: changes written by other programs count too),
// after a file arrives in a folder target (it compares the device folders' modification times
// every 2 s: a poll works on network folders where inotify does not), and on sync_now. After an
// error it waits 30 s, doubling up to 30 minutes, before trying again by itself. It tells the
// windows `sync-status-changed` (the status record) whenever the status changes, and
// `words-changed` (null) after changes from other computers were applied, on which open
// pages read their words again. Every member may be called from any thread.
class SyncService {
 public:
  SyncService(std::shared_ptr<AppHandle> app, std::shared_ptr<db::DbState> db,
              std::shared_ptr<clock::Clock> wall_clock, SecretStore secrets, TargetKinds kinds,
              std::string host_name);
  ~SyncService();
  SyncService(const SyncService&) = delete;
  SyncService& operator=(const SyncService&) = delete;

  // Starts the worker thread; once.
  void start();

  Result<nlohmann::ordered_json> options_record();

  // Refuses a WebDAV URL that is not https:// (or http:// to a loopback host).
  Result<void> check_url(const std::string& url) const { return kinds_.check_url(url); }

  // Checks the new target (reachable, writable, passphrase) before saving anything; a refused
  // change keeps the old options. On a target without LumaQuill/format.json it writes one,
  // encrypted when a passphrase is given. A null target stops syncing and keeps every word.
  Result<void> update(const SyncOptions& options, const std::optional<std::string>& password,
                      const std::optional<std::string>& passphrase);

  // One full cycle now, waiting for it; the error text when it failed.
  Result<CycleOutcome> sync_now();

  Result<SyncStatus> status();

 private:
  struct Opened {
    std::unique_ptr<Target> target;
    std::optional<Key> key;
    SyncOptions options;
  };
  Result<Opened> open_current();
  Result<CycleOutcome> cycle();
  void run();
  bool due(std::chrono::steady_clock::time_point now);
  std::string folder_signature();
  void finish(const Result<CycleOutcome>& outcome);
  void tell_status();
  std::int64_t now_ms() const;

  std::shared_ptr<AppHandle> app_;
  std::shared_ptr<db::DbState> db_;
  std::shared_ptr<clock::Clock> clock_;
  SecretStore secrets_;
  TargetKinds kinds_;
  std::string host_name_;

  std::mutex cycle_mutex_;  // one cycle (or setup) at a time
  std::mutex mutex_;        // guards what follows
  std::condition_variable wake_;
  bool stopping_ = false;
  bool requested_ = false;
  // Whether a target was set when the worker last looked: without one it sleeps until asked,
  // so a computer that does not sync wakes for nothing.
  bool watching_ = true;
  SyncState state_ = SyncState::off;
  std::optional<std::int64_t> last_sync_at_;
  std::optional<std::string> last_error_;
  std::optional<Key> key_;
  std::string key_salt_;
  std::chrono::steady_clock::time_point next_due_{};
  std::chrono::seconds backoff_{0};
  std::optional<std::chrono::steady_clock::time_point> pending_since_;
  std::string last_folder_signature_;
  std::thread worker_;
};

}  // namespace lumaquill::sync
