#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/dict_answer.h"
#include "result.h"

namespace lumaquill::dictionary {

// Where a DICT server listens, as the options give it.
struct ServerAddress {
  std::string host;  // a name or an address, without brackets
  std::uint16_t port = 0;
  std::string text;  // as the user wrote it, "host:port", for messages
};

// How long a conversation may take. Start-up registers the defaults as shared state, which the
// look-up commands read (and fail without); tests register shorter ones.
struct Limits {
  std::chrono::milliseconds connect{2000};  // finding the host's addresses and connecting
  std::chrono::milliseconds answer{5000};   // from the connection to the whole answer
};

// One conversation per call, over TCP; blocks the calling thread for at most the two limits
// together, so call it off the main thread. Errors are whole sentences:
// "no dictionary server at HOST:PORT (install dictd and a dictionary, e.g. dict-wn)" when nothing
// listens, "cannot find the dictionary server's host HOST: ..." with the resolver's reason or
// "the name service did not answer within ...", else "the dictionary server at HOST:PORT ..."
// with what went wrong.
//
// The definitions of `word` in `database` (a name is_database_name accepts; "*" every database,
// "!" the first that knows it), in
// the server's order, at most max_definitions; empty when no database knows the word. Control
// characters in `word` are sent as spaces.
Result<std::vector<Definition>> define_word(const ServerAddress& server, std::string_view database,
                                            std::string_view word, const Limits& limits = {});

// The server's databases (SHOW DB), each with its description and an empty definition: the
// first max_databases, and how many more the server listed.
struct DatabaseList {
  std::vector<Definition> databases;
  std::size_t left_out = 0;
};
Result<DatabaseList> show_databases(const ServerAddress& server, const Limits& limits = {});

}  // namespace lumaquill::dictionary
