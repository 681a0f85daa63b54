#pragma once

#include <chrono>
#include <future>
#include <memory>
#include <string>

#include "commands/database_queue.h"
#include "dispatcher.h"

namespace lumaquill::testing {

// Registers the queue the dispatcher runs database commands on, as start-up does.
inline void manage_database_queue(ManagedState& state) {
  auto queue = commands::DatabaseQueue::start();
  if (queue) state.manage(*queue);
}

// Dispatches one call and waits for its answer, from whichever thread gives it. A call that is
// not one of the application's commands, or never answered, gives an error naming it.
inline Result<std::string> dispatch_call(const std::string& name, const std::string& args,
                                         const ManagedState& state, AppHandle& app) {
  auto answer = std::make_shared<std::promise<Result<std::string>>>();
  auto answered = answer->get_future();
  if (!dispatch(name, args, state, app,
                [answer](Result<std::string> result) { answer->set_value(std::move(result)); })) {
    return Error{"not a command: " + name};
  }
  if (answered.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    return Error{"no answer: " + name};
  }
  return answered.get();
}

}  // namespace lumaquill::testing
