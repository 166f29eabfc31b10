#pragma once

#include <string>

namespace platform {

/// The desktop's translations: gettext's message catalogues of the game ("pawvella.mo" under
/// `directory`/LANG/LC_MESSAGES/), in the language the environment names (LANGUAGE, LC_ALL, LC_MESSAGES,
/// LANG, as every desktop program reads them). Installs itself as the engine's translator. Only the
/// messages' locale is taken from the environment: numbers in the trace and the files keep their dots.
/// Returns the language the messages follow ("C" when none is set); main-thread only.
std::string installMessageCatalogue(const std::string& directory);

/// Where the catalogues are: beside the installed program (PREFIX/share/locale), else the build tree's.
std::string messageCatalogueDirectory();

}  // namespace platform
