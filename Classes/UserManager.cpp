/*
 * Holds the play state that screens hand to one another in a single object created on first use.
 * The model id and touch flag are plain values; the salon and the model sprite are counted
 * references, held until another value replaces them.
 */
#include "UserManager.h"

#include "Db/Salon.h"
#include "engine/scene/Sprite.h"

namespace {

// Retain the new one first, so storing the object already held cannot free it on the way.
template <typename T>
void retainingStore(T*& field, T* value) {
    if (value == field) return;
    if (value) value->retain();
    if (field) field->release();
    field = value;
}

}  // namespace

UserManager* UserManager::getInstance() {
    static UserManager* instance = new UserManager();
    return instance;
}

int UserManager::getModelid() const { return modelid; }
void UserManager::setModelid(int value) { modelid = value; }
// The pointer is borrowed: null until one is set, and the caller must retain it to keep it past
// the next setSalon.
Salon* UserManager::getSalon() const { return salon; }
void UserManager::setSalon(Salon* value) { retainingStore(salon, value); }
engine::Sprite* UserManager::getModel() const { return model; }
void UserManager::setModel(engine::Sprite* value) { retainingStore(model, value); }
int UserManager::getIsNoTouch() const { return isNoTouch; }
void UserManager::setIsNoTouch(int value) { isNoTouch = value; }
