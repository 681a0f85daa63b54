#include "search/ranking.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/statement.h"

namespace lumaquill::search {

namespace {

constexpr const char* function_name = "lumaquill_bm25";

// What every row of one query shares: as bm25 works them out from the whole index.
struct QueryFigures {
  double average_size = 0.0;
  std::vector<double> inverse_frequency;  // per phrase of the query
  std::vector<double> frequency;          // per phrase, for the row being scored
};

int count_row(const Fts5ExtensionApi*, Fts5Context*, void* count) {
  ++*static_cast<std::int64_t*>(count);
  return SQLITE_OK;
}

// bm25's own figures: the average row size and, per phrase, log((N - n + 0.5) / (n + 0.5)) over
// the N rows of which n match it, never below 1e-6.
int figures_of(const Fts5ExtensionApi* api, Fts5Context* fts, QueryFigures& figures) {
  sqlite3_int64 rows = 0;
  sqlite3_int64 tokens = 0;
  int rc = api->xRowCount(fts, &rows);
  if (rc == SQLITE_OK) rc = api->xColumnTotalSize(fts, -1, &tokens);
  if (rc != SQLITE_OK) return rc;
  figures.average_size = static_cast<double>(tokens) / static_cast<double>(rows);
  const int phrases = api->xPhraseCount(fts);
  figures.frequency.assign(static_cast<std::size_t>(phrases), 0.0);
  for (int phrase = 0; phrase < phrases; ++phrase) {
    std::int64_t hits = 0;
    rc = api->xQueryPhrase(fts, phrase, &hits, count_row);
    if (rc != SQLITE_OK) return rc;
    double idf = std::log((static_cast<double>(rows - hits) + 0.5) / (static_cast<double>(hits) + 0.5));
    if (idf <= 0.0) idf = 1e-6;
    figures.inverse_frequency.push_back(idf);
  }
  return SQLITE_OK;
}

// The sum of the varints of a docsize blob: the row's tokens over all columns.
int tokens_of(sqlite3_value* sizes) {
  const auto* bytes = static_cast<const unsigned char*>(sqlite3_value_blob(sizes));
  const int length = sqlite3_value_bytes(sizes);
  int total = 0;
  for (int i = 0; i < length;) {
    std::uint64_t value = 0;
    for (int read = 0; i < length && read < 9; ++read) {
      const unsigned char byte = bytes[i++];
      if (read == 8) {
        value = (value << 8) | byte;
        break;
      }
      value = (value << 7) | (byte & 0x7F);
      if ((byte & 0x80) == 0) break;
    }
    total += static_cast<int>(value);
  }
  return total;
}

// The same arithmetic as bm25, in the same order, so that ties stay ties.
void rank(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* context, int count,
          sqlite3_value** values) {
  constexpr double k1 = 1.2;
  constexpr double b = 0.75;
  auto* figures = static_cast<QueryFigures*>(api->xGetAuxdata(fts, 0));
  if (figures == nullptr) {
    auto made = std::make_unique<QueryFigures>();
    if (const int rc = figures_of(api, fts, *made); rc != SQLITE_OK) {
      sqlite3_result_error_code(context, rc);
      return;
    }
    figures = made.get();
    const int rc = api->xSetAuxdata(fts, made.release(), [](void* owned) {
      delete static_cast<QueryFigures*>(owned);
    });
    if (rc != SQLITE_OK) {
      sqlite3_result_error_code(context, rc);
      return;
    }
  }
  if (count < 1) {
    sqlite3_result_error(context, "lumaquill_bm25: the row's sizes are missing", -1);
    return;
  }
  auto& frequency = figures->frequency;
  std::fill(frequency.begin(), frequency.end(), 0.0);
  int instances = 0;
  int rc = api->xInstCount(fts, &instances);
  for (int i = 0; rc == SQLITE_OK && i < instances; ++i) {
    int phrase = 0;
    int column = 0;
    int offset = 0;
    rc = api->xInst(fts, i, &phrase, &column, &offset);
    if (rc == SQLITE_OK) {
      const double weight = count - 1 > column ? sqlite3_value_double(values[1 + column]) : 1.0;
      frequency[static_cast<std::size_t>(phrase)] += weight;
    }
  }
  if (rc != SQLITE_OK) {
    sqlite3_result_error_code(context, rc);
    return;
  }
  const double size = static_cast<double>(tokens_of(values[0]));
  double score = 0.0;
  for (std::size_t i = 0; i < frequency.size(); ++i) {
    score += figures->inverse_frequency[i] *
             ((frequency[i] * (k1 + 1.0)) /
              (frequency[i] + k1 * (1 - b + b * size / figures->average_size)));
  }
  sqlite3_result_double(context, -1.0 * score);
}

Result<bool> registered(db::Connection& connection) {
  auto found = db::prepare_bound(
      connection, "SELECT EXISTS (SELECT 1 FROM pragma_function_list WHERE name = ?1)",
      std::string(function_name));
  if (!found) return found.error();
  auto row = found->step();
  if (!row) return row.error();
  auto answer = found->integer(0);
  if (!answer) return answer.error();
  return *answer == 1;
}

Result<fts5_api*> fts5_of(db::Connection& connection) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(connection.get(), "SELECT fts5(?1)", -1, &raw, nullptr) != SQLITE_OK) {
    return Error{sqlite3_errmsg(connection.get())};
  }
  const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
  fts5_api* api = nullptr;
  sqlite3_bind_pointer(raw, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
  sqlite3_step(raw);
  if (api == nullptr) return Error{"SQLite was built without FTS5"};
  return api;
}

}  // namespace

Result<void> register_ranking(db::Connection& connection) {
  auto known = registered(connection);
  if (!known) return known.error();
  if (*known) return {};
  auto api = fts5_of(connection);
  if (!api) return api.error();
  if ((*api)->xCreateFunction(*api, function_name, nullptr, rank, nullptr) != SQLITE_OK) {
    return Error{sqlite3_errmsg(connection.get())};
  }
  return {};
}

}  // namespace lumaquill::search
