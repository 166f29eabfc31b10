// The stored settings file may be cut short or damaged on a device; reading it must never go wrong, and
// whatever was read must come back the same after a flush and a relaunch.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/io/Settings.h"
#include "tests/fuzz/QuietLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::silenceLog();
    engine::Settings& settings = engine::Settings::getInstance();
    settings.loadFromText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.xml");
    for (const char* key : {"kIs_Loaded", "kIs_Sound", "count", "name"}) {
        (void)settings.getBool(key);
        (void)settings.getInt(key);
        (void)settings.getString(key);
    }
    const std::string written = settings.toText();
    settings.loadFromText(written, "fuzz-rewritten.xml");
    if (settings.toText() != written) __builtin_trap();
    return 0;
}
