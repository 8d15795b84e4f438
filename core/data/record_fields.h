#pragma once
// One field list per row record drives everything a table needs: creating it, adding the
// columns it lacks, the bound insert-or-replace, reading a row by column name and the JSON
// form (property name = column name = JSON key, in list order).
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/data/sqlite_db.h"

namespace tf {

template <class R>
struct Field {
  using Member = std::variant<int R::*, int64_t R::*, std::string R::*, std::optional<std::string> R::*>;
  const char* name;
  const char* sqlType;  // "integer", "bigint", "varchar" or "datetime"
  Member member;
  bool key = false;
};

namespace records {

// SQLite column names compare without regard to ASCII case.
inline bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

template <class T>
bool fitsIn(double d) {
  // -min is max + 1, exact in a double for both int and int64_t.
  const double low = static_cast<double>(std::numeric_limits<T>::min());
  return std::isfinite(d) && d >= low && d < -low;
}

// "INSERT" or "INSERT OR REPLACE" of every column, with one bound parameter per column.
template <class R>
std::string insertSql(const char* verb) {
  std::string cols;
  std::string marks;
  for (const auto& f : R::fields()) {
    if (!cols.empty()) {
      cols += ',';
      marks += ',';
    }
    cols += sql::quoteIdent(f.name);
    marks += '?';
  }
  return std::string(verb) + " INTO " + sql::quoteIdent(R::tableName) + " (" + cols + ") VALUES (" + marks + ")";
}

template <class R>
sql::Params toParams(const R& row) {
  sql::Params params;
  for (const auto& f : R::fields()) {
    std::visit(
        [&](auto member) {
          using T = std::decay_t<decltype(row.*member)>;
          const auto& v = row.*member;
          if constexpr (std::is_same_v<T, std::optional<std::string>>) {
            params.push_back(v ? sql::Value(*v) : sql::Value(nullptr));
          } else if constexpr (std::is_same_v<T, std::string>) {
            params.push_back(v);
          } else {
            params.push_back(static_cast<int64_t>(v));
          }
        },
        f.member);
  }
  return params;
}

// Creates the table when missing, else adds each column it lacks.
template <class R>
sql::MaybeError createTable(sql::Database& db) {
  std::string cols;
  for (const auto& f : R::fields()) {
    if (!cols.empty()) {
      cols += ", ";
    }
    cols += sql::quoteIdent(f.name) + " " + f.sqlType + (f.key ? " primary key" : "");
  }
  if (auto e = db.exec("CREATE TABLE IF NOT EXISTS " + sql::quoteIdent(R::tableName) + " (" + cols + ")")) {
    return e;
  }
  const auto existing = db.columns(R::tableName);
  for (const auto& f : R::fields()) {
    bool found = false;
    for (const auto& c : existing) {
      found = found || sameName(c, f.name);
    }
    if (!found) {
      if (auto e = db.exec("ALTER TABLE " + sql::quoteIdent(R::tableName) + " ADD COLUMN " + sql::quoteIdent(f.name) +
                           " " + f.sqlType)) {
        return e;
      }
    }
  }
  return std::nullopt;
}

// Insert-or-replace by key.
template <class R>
sql::MaybeError save(sql::Database& db, const R& row) {
  return db.exec(insertSql<R>("INSERT OR REPLACE"), toParams(row));
}

// A plain insert: fails when the key exists.
template <class R>
sql::MaybeError insert(sql::Database& db, const R& row) {
  return db.exec(insertSql<R>("INSERT"), toParams(row));
}

// Reads the current row of a statement by column name; missing columns keep their defaults.
template <class R>
R fromRow(const sql::Statement& stmt) {
  R row;
  for (const auto& f : R::fields()) {
    const int at = stmt.columnIndex(f.name);
    if (at < 0) {
      continue;
    }
    std::visit(
        [&](auto member) {
          using T = std::decay_t<decltype(row.*member)>;
          auto& v = row.*member;
          if constexpr (std::is_same_v<T, std::optional<std::string>>) {
            v = stmt.isNull(at) ? std::nullopt : std::optional<std::string>(stmt.getText(at));
          } else if constexpr (std::is_same_v<T, std::string>) {
            v = stmt.getText(at);
          } else {
            v = static_cast<T>(stmt.getInt(at));
          }
        },
        f.member);
  }
  return row;
}

// Every row the query answers; *error (when given) says why it stopped early.
template <class R>
std::vector<R> query(sql::Database& db, std::string_view sqlText, const sql::Params& params = {},
                     sql::MaybeError* error = nullptr) {
  std::vector<R> rows;
  sql::Error prepError;
  auto stmt = db.prepare(sqlText, &prepError);
  sql::MaybeError failure;
  if (!stmt) {
    failure = prepError;
  } else if (auto e = stmt->bind(params)) {
    failure = e;
  } else {
    while (stmt->step()) {
      rows.push_back(fromRow<R>(*stmt));
    }
    failure = stmt->error();
  }
  if (error) {
    *error = failure;
  }
  return rows;
}

template <class R>
std::optional<R> first(sql::Database& db, std::string_view sqlText, const sql::Params& params = {}) {
  auto rows = query<R>(db, sqlText, params);
  if (rows.empty()) {
    return std::nullopt;
  }
  return std::move(rows.front());
}

template <class R>
nlohmann::ordered_json toJson(const R& row) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const auto& f : R::fields()) {
    std::visit(
        [&](auto member) {
          using T = std::decay_t<decltype(row.*member)>;
          const auto& v = row.*member;
          if constexpr (std::is_same_v<T, std::optional<std::string>>) {
            out[f.name] = v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr);
          } else {
            out[f.name] = v;
          }
        },
        f.member);
  }
  return out;
}

// Lenient reading: a missing or mistyped key keeps the default; numbers given as text are read.
template <class R, class Json>
R fromJson(const Json& in) {
  R row;
  if (!in.is_object()) {
    return row;
  }
  for (const auto& f : R::fields()) {
    auto it = in.find(f.name);
    if (it == in.end()) {
      continue;
    }
    std::visit(
        [&](auto member) {
          using T = std::decay_t<decltype(row.*member)>;
          auto& v = row.*member;
          if constexpr (std::is_same_v<T, std::optional<std::string>>) {
            if (it->is_null()) {
              v = std::nullopt;
            } else {
              v = it->is_string() ? it->template get<std::string>() : it->dump();
            }
          } else if constexpr (std::is_same_v<T, std::string>) {
            if (it->is_string()) {
              v = it->template get<std::string>();
            } else if (!it->is_null()) {
              v = it->dump();
            }
          } else {
            if (it->is_number_integer() && fitsIn<T>(it->template get<double>())) {
              v = static_cast<T>(it->template get<int64_t>());
            } else if (it->is_number_float() && fitsIn<T>(it->template get<double>())) {
              v = static_cast<T>(it->template get<double>());
            } else if (it->is_boolean()) {
              v = it->template get<bool>() ? 1 : 0;
            } else if (it->is_string()) {
              const auto text = it->template get<std::string>();
              char* end = nullptr;
              errno = 0;
              long long parsed = std::strtoll(text.c_str(), &end, 10);
              if (end != text.c_str() && *end == '\0' && errno == 0 && fitsIn<T>(static_cast<double>(parsed))) {
                v = static_cast<T>(parsed);
              }
            }
          }
        },
        f.member);
  }
  return row;
}

}  // namespace records
}  // namespace tf
