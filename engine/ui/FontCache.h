#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/RefPtr.h"
#include "engine/ui/Font.h"

namespace engine {

/// Shares one Font (and so one glyph atlas) per font file and pixel size. Main-thread only.
class FontCache {
public:
    static FontCache& getInstance();

    /// The font `fileName` at `pixelSize`, loaded on first use. A missing or unreadable file gives
    /// nullptr and one log line naming it, on every call that fails.
    Font* getFont(const std::string& fileName, float pixelSize);
    /// Drops the fonts whose only reference is the cache's own.
    void removeUnusedFonts();
    void removeAllFonts();
    size_t getFontCount() const { return fonts.size(); }

private:
    FontCache() = default;
    std::unordered_map<std::string, RefPtr<Font>> fonts;  // by "<size in 1/64 pixel>:<file name>"
};

}  // namespace engine
