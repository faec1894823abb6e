#pragma once
// The JSON type by name, for headers that only pass it around; base/json.h has the value type
// itself and the readers.

#include <nlohmann/json_fwd.hpp>

namespace qv {

using Json = nlohmann::ordered_json;

}  // namespace qv
