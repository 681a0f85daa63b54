/*
 * Stores the speech options as two entries of the options store under the module name "speech",
 * and converts them to JSON. Reading checks the stored values before returning them. Writing puts
 * both entries in one transaction so that they change together.
 */
#include "speech/speech_options.h"

#include <cstdint>
#include <string_view>

#include "db/options.h"
#include "db/transaction.h"

namespace lumaquill::speech {
namespace {

constexpr std::string_view module = "speech";
// While nothing has been saved, the rate defaults to SpeechOptions' own default of 0, the voice's
// own rate.
constexpr db::Option<double> rate_option{module, "rate", SpeechOptions{}.rate};
// Stored as an integer, 0 or 1, with 0 as the default.
constexpr db::Option<std::int64_t> speak_reminders_option{module, "speak_reminders", 0};

}  // namespace

nlohmann::ordered_json to_json(const SpeechOptions& options) {
  return {{"rate", options.rate}, {"speakReminders", options.speak_reminders}};
}

Result<SpeechOptions> read_speech_options(db::Connection& connection) {
  auto rate = db::read_option(connection, rate_option);
  if (!rate) return rate.error();
  auto speak_reminders = db::read_option(connection, speak_reminders_option);
  if (!speak_reminders) return speak_reminders.error();
  // A stored rate outside -1..1, including NaN, or a speak_reminders value other than 0 or 1 is
  // rejected rather than clamped.
  if (!(*rate >= slowest_rate && *rate <= fastest_rate) ||
      (*speak_reminders != 0 && *speak_reminders != 1)) {
    return Error{"stored speech options are not valid"};
  }
  return SpeechOptions{*rate, *speak_reminders == 1};
}

Result<void> write_speech_options(db::Connection& connection, const SpeechOptions& options) {
  auto transaction = db::Transaction::begin(connection);
  if (!transaction) return transaction.error();
  if (auto written = db::write_option(connection, rate_option, options.rate); !written) {
    return written;
  }
  if (auto written = db::write_option(connection, speak_reminders_option,
                                      std::int64_t{options.speak_reminders ? 1 : 0});
      !written) {
    return written;
  }
  // Reached only when both writes succeeded; a failed write returns before this commit.
  return transaction->commit();
}

}  // namespace lumaquill::speech
