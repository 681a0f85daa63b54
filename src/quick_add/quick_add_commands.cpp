/*
 * Offers the page one main-thread command that takes a waiting add-word request from the shared
 * AddWordRequests service and answers it as JSON.
 */
#include "quick_add/quick_add_commands.h"

#include <array>

#include "quick_add/add_word_request.h"

namespace lumaquill::quick_add {
namespace {

using commands::Answer;
using commands::Call;
using commands::CommandRow;
using commands::first_error;
using commands::Runs;

Answer take_add_word_request(const Call& call) {
  auto requests = call.shared<AddWordRequests>();
  if (auto error = first_error(requests)) return *error;
  // An empty optional means no request waits and answers JSON null; otherwise the text goes under
  // "word", even when it is empty.
  const auto word = (*requests)->take();
  if (!word) return commands::Json(nullptr);
  return commands::Json{{"word", *word}};
}

constexpr std::array rows = {
    CommandRow{"take_add_word_request", take_add_word_request, Runs::main_thread},
};

}  // namespace

commands::CommandTable quick_add_commands() { return rows; }

}  // namespace lumaquill::quick_add
