#include "engine/ui/MenuItemImage.h"

#include "engine/base/Create.h"

namespace engine {

MenuItemImage* MenuItemImage::create(const std::string& normalPicture, const std::string& selectedPicture,
                                     Handler handler) {
    return createWith(new MenuItemImage(), &MenuItemImage::initWithPictures, normalPicture, selectedPicture,
                      std::move(handler));
}

bool MenuItemImage::initWithPictures(const std::string& normalPicture, const std::string& selectedPicture,
                                     Handler newHandler) {
    if (!Node::init()) return false;
    handler = std::move(newHandler);
    normalSprite = Sprite::create(normalPicture);
    selectedSprite = Sprite::create(selectedPicture.empty() ? normalPicture : selectedPicture);
    if (!normalSprite || !selectedSprite) return false;

    setAnchorPoint({0.5f, 0.5f});
    setContentSize(normalSprite->getContentSize());
    // Both pictures sit centred on the item, so a selected picture of another size stays in place.
    Size size = getContentSize();
    for (Sprite* sprite : {normalSprite.get(), selectedSprite.get()}) {
        sprite->setPosition(size.width / 2, size.height / 2);
        addChild(sprite);
    }
    setSelected(false);
    return true;
}

void MenuItemImage::setSelected(bool isOn) {
    selected = isOn;
    normalSprite->setVisible(!isOn);
    selectedSprite->setVisible(isOn);
}

void MenuItemImage::activate() {
    if (!handler) return;
    // The handler may take the item (or its whole menu) off the stage; keep it alive until it returns.
    RefPtr<MenuItemImage> keepAlive(this);
    Handler call = handler;
    call(this);
}

}  // namespace engine
