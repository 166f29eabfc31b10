#pragma once

#include <functional>
#include <string>

namespace engine {

/// The player's language for the texts the game shows. The game writes its texts in English and passes
/// them through `translate`; the platform installs a translator that knows the player's language (the
/// desktop reads message catalogues, a phone would ask its own system). Without one, or for a text the
/// translator does not know, the English text is shown. Main-thread only.
class Translation {
public:
    /// Returns the text in the player's language, or empty to keep the English one.
    using Translator = std::function<std::string(const std::string& english)>;

    /// Replaces the translator; an empty one shows every text in English. Returns the previous one.
    static Translator setTranslator(Translator translator);
};

/// `english` in the player's language, or as it is when there is no translation for it.
std::string translate(const std::string& english);

}  // namespace engine
