/*
 * Holds one translator for the whole program and returns the English text when none is set or its
 * answer is empty.
 */
#include "engine/base/Translation.h"

#include <utility>

namespace engine {

namespace {

Translation::Translator& installed() {
    // Built on first use, so it is ready even during static initialisation.
    static Translation::Translator translator;
    return translator;
}

}  // namespace

Translation::Translator Translation::setTranslator(Translator translator) {
    return std::exchange(installed(), std::move(translator));
}

std::string translate(const std::string& english) {
    const Translation::Translator& translator = installed();
    if (!translator || english.empty()) return english;
    std::string translated = translator(english);
    return translated.empty() ? english : translated;
}

}  // namespace engine
