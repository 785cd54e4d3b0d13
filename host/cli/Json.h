#pragma once

#include <iostream>

#include <nlohmann/json.hpp>

namespace host::cli {

// JSON whose objects keep their members in the order they were written, as the commands print
// them.
using Json = nlohmann::ordered_json;

// Prints `json` compactly on one line of standard output. Texts are UTF-8; byte sequences that
// are not become U+FFFD, so the output is always valid JSON.
inline void PrintJson(const Json& json) {
  std::cout << json.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace host::cli
