/*
 * Shows a row of page dots with the current page's dot lit. The page count must be set before the
 * layer first enters the stage, because the dots are built then and only once. After that,
 * changePage moves the light by swapping textures on dots found by tag.
 */
#include "DotLayer.h"

#include "engine/base/Create.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace {

// Both pictures have one size: a change swaps only the texture.
constexpr const char* kDotOff = "common/dot_1.png";
constexpr const char* kDotOn = "common/dot_2.png";

}  // namespace

DotLayer* DotLayer::create() { return engine::createWith(new DotLayer(), &DotLayer::init); }

bool DotLayer::init() {
    // A plain layer: the dots must not dim the shelf or take its touches and keys.
    if (!engine::Layer::init()) return false;
    isBuilt = false;
    return true;
}

void DotLayer::onEnter() {
    ParentLayer::onEnter();
    // Entering the stage again keeps the dots and the lit page.
    if (isBuilt) return;
    isBuilt = true;
    for (int page = 1; page <= pageCount; ++page) {
        engine::Sprite* dot = engine::Sprite::create(kDotOff);
        dot->setPosition(static_cast<float>(page - 1) * kDotSpacing, 0);
        dot->setTag(kFirstDotTag + page);
        addChild(dot);
    }
    oldPage = 1;
    curPage = 1;
    changeNewDot();
}

int DotLayer::getpageCount() const { return pageCount; }
void DotLayer::setpageCount(int count) { pageCount = count; }
engine::Vec2 DotLayer::getDotPoint() const { return dotPoint; }
void DotLayer::setDotPoint(engine::Vec2 point) { dotPoint = point; }

void DotLayer::changePage(long page) {
    if (!isBuilt || page < 1 || page > pageCount) return;
    curPage = static_cast<int>(page);
    // Off comes before on: if the page is already current, both calls change the same dot, which
    // must end lit.
    changeOldDot();
    changeNewDot();
    oldPage = curPage;
}

void DotLayer::changeOldDot() { setDotPicture(oldPage, kDotOff); }
void DotLayer::changeNewDot() { setDotPicture(curPage, kDotOn); }

void DotLayer::setDotPicture(int page, const char* picture) {
    auto* dot = dynamic_cast<engine::Sprite*>(getChildByTag(kFirstDotTag + page));
    // A page count raised after the dots were built admits pages that have no dot.
    if (!dot) return;
    if (engine::Texture2D* texture = engine::TextureCache::getInstance().addImage(picture)) dot->setTexture(texture);
}
