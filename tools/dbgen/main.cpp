// Builds the shipped database from the game's SQL files:
//   tf_dbgen <output.sqlite> <user_version> <file.sql>...
// The files run in the order given inside one transaction; the result replaces the output
// only when everything succeeded.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/data/sqlite_db.h"

namespace fs = std::filesystem;

// Joins the SQL files into one script, runs it on a fresh scratch database beside the output,
// compacts that and renames it over the output. A failed step returns before the rename has taken
// place, so an earlier output keeps its content. Exit code 2 means too few arguments, 1 a step
// that failed.
int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <output.sqlite> <user_version> <file.sql>...\n", argv[0]);
    return 2;
  }
  const fs::path out = argv[1];
  const long version = std::strtol(argv[2], nullptr, 10);
  fs::path temp = out;
  temp += ".building";
  std::error_code ec;
  fs::create_directories(out.parent_path(), ec);
  // A scratch file left by a failed run would otherwise be opened with its old tables still in it.
  fs::remove(temp, ec);

  tf::sql::Error error;
  {
    auto db = tf::sql::Database::open(temp.string(), tf::sql::Database::Mode::ReadWriteCreate, &error);
    if (!db) {
      std::fprintf(stderr, "tf_dbgen: cannot create %s: %s\n", temp.c_str(), error.message.c_str());
      return 1;
    }
    std::string script = "BEGIN;\n";
    for (int i = 3; i < argc; ++i) {
      std::ifstream in(argv[i], std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "tf_dbgen: cannot read %s\n", argv[i]);
        return 1;
      }
      std::ostringstream text;
      text << in.rdbuf();
      // The added newline keeps a file that ends in a "--" comment from swallowing the next file's
      // first statement.
      script += text.str() + "\n";
    }
    script += "PRAGMA user_version=" + std::to_string(version) + ";\nCOMMIT;\n";
    if (auto e = db->execScript(script)) {
      std::fprintf(stderr, "tf_dbgen: %s\n", e->message.c_str());
      return 1;
    }
    // SQLite refuses VACUUM inside a transaction, so it runs apart, after the script's COMMIT.
    if (auto e = db->execScript("VACUUM")) {
      std::fprintf(stderr, "tf_dbgen: %s\n", e->message.c_str());
      return 1;
    }
  }
  fs::rename(temp, out, ec);
  if (ec) {
    std::fprintf(stderr, "tf_dbgen: cannot write %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }
  return 0;
}
