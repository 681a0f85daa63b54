// A DICT server's side of a conversation: any bytes, split anywhere, to the answer reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "dictionary/dict_answer.h"

namespace {

using lumaquill::dictionary::AnswerReader;
using lumaquill::dictionary::max_databases;
using lumaquill::dictionary::max_definitions;
using lumaquill::dictionary::Request;

// Whatever reaches the UI travels inside JSON, so it must always be writable as JSON.
void must_be_writable(const std::string& text) {
  if (nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::strict).empty())
    std::abort();
}

}  // namespace

// The first byte picks the request (lowest bit) and the size of the pieces the rest arrives in.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Request request = (data[0] & 1) != 0 ? Request::show_databases : Request::define;
  const std::size_t piece = (data[0] >> 1) + 1u;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  AnswerReader reader(request);
  auto step = AnswerReader::Step::need_more;
  for (std::size_t at = 0; at < bytes.size() && step != AnswerReader::Step::done; at += piece) {
    step = reader.feed(bytes.substr(at, piece));
  }
  if (step != AnswerReader::Step::done && reader.end_of_stream() != AnswerReader::Step::done) {
    std::abort();
  }
  const auto& result = reader.result();
  if (!result) std::abort();
  if (!*result) {
    must_be_writable(result->error().message);
    return 0;
  }
  if (request == Request::define && (*result)->size() > max_definitions) std::abort();
  // A long database list is cut, and only a full one leaves any out.
  if (request == Request::show_databases &&
      ((*result)->size() > max_databases ||
       (reader.left_out() > 0 && (*result)->size() != max_databases))) {
    std::abort();
  }
  if (request == Request::define && reader.left_out() != 0) std::abort();
  for (const auto& definition : **result) {
    must_be_writable(definition.dictionary);
    must_be_writable(definition.title);
    must_be_writable(definition.definition);
  }
  return 0;
}
