#pragma once
#include <string>

namespace listener {

// Where the listener writes the logs that the original wrote beside its program.
std::string logFolder();

} // namespace listener
