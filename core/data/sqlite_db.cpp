/*
 * Wraps a SQLite connection, its prepared statements and its savepoints in objects that release
 * them on destruction. Database::prepare hands out a Statement, which is bound, stepped until it
 * returns false, then asked for its error, because false means both "finished" and "failed". The
 * helpers for versions, checks and table names all run through that path, while execScript goes
 * straight to SQLite. Transaction issues its savepoint commands through Database::exec.
 */
#include "core/data/sqlite_db.h"

#include <sqlite3.h>

#include <atomic>

namespace tf::sql {

// Doubling inner quotes keeps them from ending the identifier early: a"b becomes "a""b".
std::string quoteIdent(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"') {
      out += '"';
    }
  }
  out += '"';
  return out;
}

Statement::Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), stmt_(other.stmt_), error_(std::move(other.error_)), names_(std::move(other.names_)) {
  // Ownership moves with the pointer; left in place, both destructors would finalize the same
  // statement.
  other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    // The statement held so far is finalized before its pointer is overwritten, or it would leak;
    // finalizing null does nothing.
    sqlite3_finalize(stmt_);
    db_ = other.db_;
    stmt_ = other.stmt_;
    error_ = std::move(other.error_);
    names_ = std::move(other.names_);
    other.stmt_ = nullptr;
  }
  return *this;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

// Must run right after the failing call, because the next SQLite call on this connection can
// replace the code and message.
void Statement::fail() { error_ = Error{sqlite3_extended_errcode(db_), sqlite3_errmsg(db_)}; }

// A count mismatch is refused up front, since SQLite would silently treat an unbound parameter as
// NULL. A statement that has been stepped needs reset() before it is bound again.
MaybeError Statement::bind(const Params& params) {
  if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(stmt_)) {
    error_ = Error{SQLITE_RANGE, "wrong number of bound parameters"};
    return error_;
  }
  for (size_t i = 0; i < params.size(); ++i) {
    // SQLite numbers parameters from 1, so params[0] goes to parameter 1.
    const int at = static_cast<int>(i) + 1;
    int rc = std::visit(
        [&](const auto& v) -> int {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::nullptr_t>) {
            return sqlite3_bind_null(stmt_, at);
          } else if constexpr (std::is_same_v<T, int64_t>) {
            return sqlite3_bind_int64(stmt_, at, v);
          } else if constexpr (std::is_same_v<T, double>) {
            return sqlite3_bind_double(stmt_, at, v);
          } else {
            // SQLITE_TRANSIENT makes SQLite copy the text, so params may be destroyed before the
            // first step.
            return sqlite3_bind_text(stmt_, at, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
          }
        },
        params[i]);
    if (rc != SQLITE_OK) {
      fail();
      return error_;
    }
  }
  return std::nullopt;
}

bool Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) {
    return true;
  }
  if (rc != SQLITE_DONE) {
    fail();
  }
  return false;
}

// Rewinds for another run and sets all parameters back to NULL. The column name cache stays.
void Statement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  error_.reset();
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

// The name map is built on the first lookup and reused for later rows. emplace keeps the first of
// duplicate names: for columns id, name, id the name id gives 0, not 2.
int Statement::columnIndex(std::string_view name) const {
  if (!names_) {
    names_.emplace();
    for (int i = 0, n = columnCount(); i < n; ++i) {
      names_->emplace(sqlite3_column_name(stmt_, i), i);
    }
  }
  auto it = names_->find(name);
  return it == names_->end() ? -1 : it->second;
}

bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
int64_t Statement::getInt(int column) const { return sqlite3_column_int64(stmt_, column); }
double Statement::getDouble(int column) const { return sqlite3_column_double(stmt_, column); }

std::string Statement::getText(int column) const {
  // The text is fetched before its length because this call may convert the value, a number for
  // instance, and sqlite3_column_bytes then counts the converted bytes. NULL becomes "", so only
  // isNull tells the two apart.
  const auto* text = sqlite3_column_text(stmt_, column);
  if (!text) {
    return "";
  }
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::unique_ptr<Database> Database::open(const std::string& path, Mode mode, Error* error) {
  int flags = mode == Mode::ReadOnly    ? SQLITE_OPEN_READONLY
              : mode == Mode::ReadWrite ? SQLITE_OPEN_READWRITE
                                        : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  sqlite3* db = nullptr;
  // NOMUTEX turns off SQLite's locking per connection, so two threads must not use one Database at
  // the same time.
  int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    if (error) {
      *error = Error{rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
    }
    // A failed open usually still yields a handle that has to be closed, and its message is copied
    // first because it belongs to that handle.
    sqlite3_close(db);
    return nullptr;
  }
  // Errors now carry the detailed code, such as 2067 for a unique constraint instead of the
  // general 19.
  sqlite3_extended_result_codes(db, 1);
  // A locked database is retried for up to 2000 ms before the call fails as busy.
  sqlite3_busy_timeout(db, 2000);
  return std::unique_ptr<Database>(new Database(db, path));
}

// The v2 close defers the release while statements remain, so a Statement that outlives its
// Database can still be finalized.
Database::~Database() { sqlite3_close_v2(db_); }

std::optional<Statement> Database::prepare(std::string_view sqlText, Error* error) {
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v2(db_, sqlText.data(), static_cast<int>(sqlText.size()), &stmt, &tail);
  // Blank or comment-only text compiles without an error but yields no statement, hence the second
  // test.
  if (rc != SQLITE_OK || !stmt) {
    if (error) {
      *error = rc != SQLITE_OK ? Error{sqlite3_extended_errcode(db_), sqlite3_errmsg(db_)}
                               : Error{SQLITE_MISUSE, "empty statement"};
    }
    sqlite3_finalize(stmt);
    return std::nullopt;
  }
  // tail points into sqlText just past the compiled statement. "SELECT 1; " leaves only a blank
  // and passes; "SELECT 1; SELECT 2" leaves text and is refused.
  std::string_view rest(tail, static_cast<size_t>(sqlText.data() + sqlText.size() - tail));
  if (rest.find_first_not_of(" \t\r\n;") != std::string_view::npos) {
    if (error) {
      *error = Error{SQLITE_MISUSE, "more than one statement"};
    }
    sqlite3_finalize(stmt);
    return std::nullopt;
  }
  return Statement(db_, stmt);
}

MaybeError Database::exec(std::string_view sqlText, const Params& params) {
  Error error;
  auto stmt = prepare(sqlText, &error);
  if (!stmt) {
    return error;
  }
  if (auto e = stmt->bind(params)) {
    return e;
  }
  // Stepping to the end lets a statement that returns rows finish its work.
  while (stmt->step()) {
  }
  return stmt->error();
}

// Stops at the first failing statement; those before it keep their effect unless a surrounding
// transaction is rolled back.
MaybeError Database::execScript(const std::string& script) {
  char* message = nullptr;
  int rc = sqlite3_exec(db_, script.c_str(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    Error error{rc, message ? message : sqlite3_errstr(rc)};
    // SQLite allocated the message, so it is freed here, after Error has copied it.
    sqlite3_free(message);
    return error;
  }
  return std::nullopt;
}

std::optional<int64_t> Database::userVersion() {
  auto stmt = prepare("PRAGMA user_version", nullptr);
  if (!stmt || !stmt->step()) {
    return std::nullopt;
  }
  return stmt->getInt(0);
}

MaybeError Database::setUserVersion(int64_t version) {
  // Pragmas take no bound parameters; the text is built from an integer only.
  return exec("PRAGMA user_version=" + std::to_string(version));
}

bool Database::quickCheck(std::string* detail) {
  Error error;
  auto stmt = prepare("PRAGMA quick_check", &error);
  if (!stmt) {
    if (detail) {
      *detail = error.message;
    }
    return false;
  }
  if (!stmt->step()) {
    if (detail) {
      *detail = stmt->error() ? stmt->error()->message : "no answer";
    }
    return false;
  }
  // A sound database answers with the single row "ok"; otherwise the first row is already a
  // complaint, so one row decides.
  std::string answer = stmt->getText(0);
  if (answer != "ok" && detail) {
    *detail = answer;
  }
  return answer == "ok";
}

bool Database::hasTable(std::string_view name) {
  auto stmt = prepare("SELECT 1 FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE", nullptr);
  // bind returns an error or nothing, so the negation means success. NOCASE follows SQLite's own
  // case-insensitive table names.
  return stmt && !stmt->bind({std::string(name)}) && stmt->step();
}

std::vector<std::string> Database::columns(std::string_view table) {
  std::vector<std::string> out;
  auto stmt = prepare("SELECT name FROM pragma_table_info(?)", nullptr);
  if (stmt && !stmt->bind({std::string(table)})) {
    while (stmt->step()) {
      out.push_back(stmt->getText(0));
    }
  }
  return out;
}

int64_t Database::changes() const { return sqlite3_changes64(db_); }

Transaction::Transaction(Database& db) : db_(db) {
  static std::atomic<int> counter{0};
  // The counter is shared by all connections, so nested transactions get distinct names such as
  // tf_sp1 and tf_sp2. An outermost SAVEPOINT starts a real transaction, and its RELEASE commits
  // it.
  name_ = "tf_sp" + std::to_string(++counter);
  beginError_ = db_.exec("SAVEPOINT " + name_);
  open_ = !beginError_;
}

Transaction::~Transaction() { rollback(); }

MaybeError Transaction::commit() {
  if (!open_) {
    return beginError_ ? beginError_ : Error{SQLITE_MISUSE, "transaction is not open"};
  }
  auto error = db_.exec("RELEASE " + name_);
  if (error) {
    // A failed RELEASE can leave the savepoint open, so the changes are undone before the error is
    // returned.
    rollback();
    return error;
  }
  open_ = false;
  return std::nullopt;
}

void Transaction::rollback() {
  if (open_) {
    // Cleared first, so a later call or the destructor does nothing.
    open_ = false;
    db_.exec("ROLLBACK TO " + name_);
    // ROLLBACK TO undoes the changes but keeps the savepoint; RELEASE removes it and, for an
    // outermost one, ends the transaction.
    db_.exec("RELEASE " + name_);
  }
}

}  // namespace tf::sql
