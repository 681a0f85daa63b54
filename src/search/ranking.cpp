#include "search/ranking.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/statement.h"
#include "search/row_sizes.h"

namespace lumaquill::search {

namespace {

constexpr const char* function_name = "lumaquill_bm25";

// What every row of one query shares: as bm25 works them out from the whole index.
struct QueryFigures {
  double average_size = 0.0;
  std::vector<std::optional<double>> inverse_frequency;  // per phrase, once a row holds it
  std::vector<double> frequency;                         // per phrase, for the row being scored
};

int count_row(const Fts5ExtensionApi*, Fts5Context*, void* count) {
  ++*static_cast<std::int64_t*>(count);
  return SQLITE_OK;
}

// bm25's average row size; room for each phrase's inverse frequency.
int figures_of(const Fts5ExtensionApi* api, Fts5Context* fts, QueryFigures& figures) {
  sqlite3_int64 rows = 0;
  sqlite3_int64 tokens = 0;
  int rc = api->xRowCount(fts, &rows);
  if (rc == SQLITE_OK) rc = api->xColumnTotalSize(fts, -1, &tokens);
  if (rc != SQLITE_OK) return rc;
  figures.average_size = static_cast<double>(tokens) / static_cast<double>(rows);
  const auto phrases = static_cast<std::size_t>(api->xPhraseCount(fts));
  figures.frequency.assign(phrases, 0.0);
  figures.inverse_frequency.assign(phrases, std::nullopt);
  return SQLITE_OK;
}

// bm25's log((N - n + 0.5) / (n + 0.5)) over the N rows of which n match the phrase, never below
// 1e-6. Counting n reads the phrase's whole list of rows, so it is counted once per query, and
// only for a phrase that some row holds: one that no row holds (as under a NOT) adds 0 to bm25's
// sum, whatever its inverse frequency.
int inverse_frequency_of(const Fts5ExtensionApi* api, Fts5Context* fts, QueryFigures& figures,
                         std::size_t phrase, double& inverse_frequency) {
  auto& kept = figures.inverse_frequency[phrase];
  if (!kept) {
    sqlite3_int64 rows = 0;
    std::int64_t hits = 0;
    int rc = api->xRowCount(fts, &rows);
    if (rc == SQLITE_OK) rc = api->xQueryPhrase(fts, static_cast<int>(phrase), &hits, count_row);
    if (rc != SQLITE_OK) return rc;
    double idf =
        std::log((static_cast<double>(rows - hits) + 0.5) / (static_cast<double>(hits) + 0.5));
    if (idf <= 0.0) idf = 1e-6;
    kept = idf;
  }
  inverse_frequency = *kept;
  return SQLITE_OK;
}

// The query's figures, made at its first row, when the row sizes are made current too.
QueryFigures* figures_for_query(const Fts5ExtensionApi* api, Fts5Context* fts,
                                sqlite3_context* context, RowSizes& sizes) {
  if (auto* kept = static_cast<QueryFigures*>(api->xGetAuxdata(fts, 0))) return kept;
  if (auto current = sizes.refresh(sqlite3_context_db_handle(context)); !current) {
    sqlite3_result_error(context, current.error().message.c_str(), -1);
    return nullptr;
  }
  auto made = std::make_unique<QueryFigures>();
  int rc = figures_of(api, fts, *made);
  if (rc == SQLITE_OK) {
    rc = api->xSetAuxdata(fts, made.get(),
                          [](void* owned) { delete static_cast<QueryFigures*>(owned); });
  }
  if (rc != SQLITE_OK) {
    sqlite3_result_error_code(context, rc);
    return nullptr;
  }
  return made.release();
}

// The same arithmetic as bm25, in the same order, so that ties stay ties.
void rank(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* context, int count,
          sqlite3_value** values) {
  constexpr double k1 = 1.2;
  constexpr double b = 0.75;
  auto& sizes = *static_cast<RowSizes*>(api->xUserData(fts));
  auto* figures = figures_for_query(api, fts, context, sizes);
  if (figures == nullptr) return;
  const auto size = sizes.size_of(api->xRowid(fts));
  if (!size) {
    sqlite3_result_error(context, "lumaquill_bm25: a row of the index has no size", -1);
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
      const double weight = count > column ? sqlite3_value_double(values[column]) : 1.0;
      frequency[static_cast<std::size_t>(phrase)] += weight;
    }
  }
  if (rc != SQLITE_OK) {
    sqlite3_result_error_code(context, rc);
    return;
  }
  double score = 0.0;
  for (std::size_t i = 0; i < frequency.size(); ++i) {
    if (frequency[i] == 0.0) continue;
    double inverse_frequency = 0.0;
    rc = inverse_frequency_of(api, fts, *figures, i, inverse_frequency);
    if (rc != SQLITE_OK) {
      sqlite3_result_error_code(context, rc);
      return;
    }
    score +=
        inverse_frequency *
        ((frequency[i] * (k1 + 1.0)) /
         (frequency[i] + k1 * (1 - b + b * static_cast<double>(*size) / figures->average_size)));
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
  auto sizes = std::make_unique<RowSizes>();
  if ((*api)->xCreateFunction(*api, function_name, sizes.get(), rank, [](void* owned) {
        delete static_cast<RowSizes*>(owned);
      }) != SQLITE_OK) {
    return Error{sqlite3_errmsg(connection.get())};
  }
  sizes.release();  // the connection's now, deleted when it closes
  return {};
}

}  // namespace lumaquill::search
