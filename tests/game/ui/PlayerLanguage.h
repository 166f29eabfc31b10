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

    /// The languages the game ships besides English, as a desktop session names them (a test checks
    /// that every catalogue in po/ is here).
    static constexpr const char* kShipped[] = {
        "cs_CZ.UTF-8", "da_DK.UTF-8", "de_DE.UTF-8", "es_ES.UTF-8", "fi_FI.UTF-8", "fr_FR.UTF-8",
        "hu_HU.UTF-8", "it_IT.UTF-8", "nb_NO.UTF-8", "nl_NL.UTF-8", "pl_PL.UTF-8", "pt_PT.UTF-8",
        "pt_BR.UTF-8", "ro_RO.UTF-8", "ru_RU.UTF-8", "sv_SE.UTF-8", "tr_TR.UTF-8", "uk_UA.UTF-8"};

private:
    std::vector<std::pair<const char*, std::string>> saved;  // a variable that was set, and its value
};

}  // namespace gametest
