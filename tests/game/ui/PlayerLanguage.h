#pragma once

#include <string>
#include <utility>
#include <vector>

namespace gametest {

/// While it lives, the player's desktop speaks `locale` (LANG, as a desktop session sets it, the other
/// language variables unset) and the game's texts follow it through the built catalogues. Afterwards
/// the variables are as they were and the game speaks English again.
class PlayerLanguage {
public:
    explicit PlayerLanguage(const char* locale);
    ~PlayerLanguage();
    PlayerLanguage(const PlayerLanguage&) = delete;
    PlayerLanguage& operator=(const PlayerLanguage&) = delete;

    /// The languages the game ships besides English.
    static constexpr const char* kShipped[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "es_ES.UTF-8"};

private:
    std::vector<std::pair<const char*, std::string>> saved;  // a variable that was set, and its value
};

}  // namespace gametest
