#pragma once

#include <functional>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

/// A menu button made of two pictures: the normal one, and the selected one shown while a finger holds
/// the item (or while code keeps it selected, as a sound switch showing "off" does). Anchor (0.5, 0.5),
/// content size that of the normal picture. It reacts to touches only inside a Menu. Main-thread only.
class MenuItemImage : public Node {
public:
    using Handler = std::function<void(Ref* sender)>;

    /// An item with the two pictures (through the texture cache; a missing picture gives an empty sprite and
    /// the cache's log line) calling `handler` with the item as sender when pressed. Autoreleased.
    static MenuItemImage* create(const std::string& normalPicture, const std::string& selectedPicture,
                                 Handler handler = {});
    /// The same with a target and a member function `void T::onPress(Ref* sender)`; the target is not retained.
    template <class T>
    static MenuItemImage* create(const std::string& normalPicture, const std::string& selectedPicture, T* target,
                                 void (T::*handler)(Ref* sender)) {
        return create(normalPicture, selectedPicture, [target, handler](Ref* sender) { (target->*handler)(sender); });
    }

    bool initWithPictures(const std::string& normalPicture, const std::string& selectedPicture, Handler handler);

    void setHandler(Handler newHandler) { handler = std::move(newHandler); }
    /// Shows the selected picture (true) or the normal one (false).
    void setSelected(bool selected);
    bool isSelected() const { return selected; }
    /// Calls the press handler with this item, as a completed press does.
    void activate();

    Sprite* getNormalSprite() const { return normalSprite.get(); }
    Sprite* getSelectedSprite() const { return selectedSprite.get(); }

private:
    MenuItemImage() = default;

    RefPtr<Sprite> normalSprite;
    RefPtr<Sprite> selectedSprite;
    Handler handler;
    bool selected = false;
};

}  // namespace engine
