#pragma once
// The two completion-callback types: a status with a result, and a status alone.
#include <any>
#include <functional>

namespace tf {

// status 100 or -100; the result of a server request or builder (a record, a list, an int),
// empty when there is none.
using CallBackDelegate = std::function<void(int status, const std::any& response)>;
// status only (100, -100, and for rewarded videos 300 and 400).
using StatusCallBackDelegate = std::function<void(int status)>;

}  // namespace tf
