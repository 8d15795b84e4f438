#pragma once
// Small helpers shared by the files of the AppManager facade.
#include <stdexcept>

#include "core/data/database_manager.h"
#include "core/utils/utillites.h"

namespace tf::app_detail {

// The database gateway, or an exception that the operation's boundary turns into a failure.
inline DatabaseManager& database() {
  DatabaseManager* db = DatabaseManager::instance();
  if (!db) {
    throw std::runtime_error("the database is not available");
  }
  return *db;
}

inline bool internetUp() { return Utillites::isInternetAvailable(); }

}  // namespace tf::app_detail
