// The script reader takes any text a tester hands the program.
#include <cstdint>
#include <string>

#include "platform/runner/Script.h"
#include "tests/fuzz/QuietLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::silenceLog();
    platform::Script script;
    std::string error;
    const bool parsed = script.parse(std::string(reinterpret_cast<const char*>(data), size), error);
    // Either a list of commands or an error naming a line, never both and never neither.
    if (parsed == !error.empty()) __builtin_trap();
    if (!parsed && !script.commands().empty()) __builtin_trap();
    return 0;
}
