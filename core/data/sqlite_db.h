#pragma once
// A thin RAII layer over SQLite: connections, prepared statements with bound parameters,
// transactions and savepoints, errors returned as values. The only code that calls SQLite.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tf::sql {

using Value = std::variant<std::nullptr_t, int64_t, double, std::string>;
using Params = std::vector<Value>;

struct Error {
  int code = 0;
  std::string message;
};
// nullopt = success.
using MaybeError = std::optional<Error>;

// "name" with inner quotes doubled: safe for any table or column name.
std::string quoteIdent(std::string_view name);

class Statement {
 public:
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  // Binds values to the ?-parameters, first to last.
  MaybeError bind(const Params& params);
  // True when a row is ready; false at the end or on an error (see error()).
  bool step();
  const MaybeError& error() const { return error_; }
  void reset();

  int columnCount() const;
  // -1 when the result has no column of that name.
  int columnIndex(std::string_view name) const;
  bool isNull(int column) const;
  int64_t getInt(int column) const;
  double getDouble(int column) const;
  std::string getText(int column) const;

 private:
  friend class Database;
  Statement(sqlite3* db, sqlite3_stmt* stmt);
  void fail();

  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  MaybeError error_;
  mutable std::optional<std::map<std::string, int, std::less<>>> names_;
};

class Database {
 public:
  enum class Mode { ReadOnly, ReadWrite, ReadWriteCreate };

  // Opens the file; null with *error filled when SQLite refuses it.
  static std::unique_ptr<Database> open(const std::string& path, Mode mode, Error* error);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  const std::string& path() const { return path_; }

  // One statement; extra text after it is refused.
  std::optional<Statement> prepare(std::string_view sqlText, Error* error);
  // Runs one statement with its parameters, ignoring any rows.
  MaybeError exec(std::string_view sqlText, const Params& params = {});
  // Runs a script of statements without parameters: for the game's own SQL files only.
  MaybeError execScript(const std::string& script);

  std::optional<int64_t> userVersion();
  MaybeError setUserVersion(int64_t version);
  // True when "PRAGMA quick_check" answers ok; *detail gets the first complaint otherwise.
  bool quickCheck(std::string* detail);
  bool hasTable(std::string_view name);
  // Column names of a table, in table order (empty when it does not exist).
  std::vector<std::string> columns(std::string_view table);
  int64_t changes() const;

 private:
  Database(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
  sqlite3* db_;
  std::string path_;
};

// Rolls back on destruction unless committed. Nested ones become savepoints.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // Error when the transaction could not begin.
  const MaybeError& beginError() const { return beginError_; }
  MaybeError commit();
  void rollback();

 private:
  Database& db_;
  std::string name_;
  bool open_ = false;
  MaybeError beginError_;
};

}  // namespace tf::sql
