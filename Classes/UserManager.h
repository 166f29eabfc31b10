#pragma once

namespace engine {
class Sprite;
}
class Salon;

/// The play state that outlives screens: the chosen dog, the open dress-up category, the dressed dog on
/// its way to the show scene, and the flag that stops ButtonSprite2 from taking touches. Not stored on
/// the device. One instance, created on first use, never destroyed. Main-thread only.
class UserManager {
public:
    static UserManager* getInstance();

    virtual int getModelid() const;
    virtual void setModelid(int modelid);
    virtual Salon* getSalon() const;
    /// Retains the new record before releasing the old one; the same record again changes nothing.
    virtual void setSalon(Salon* salon);
    virtual engine::Sprite* getModel() const;
    /// Retains the new sprite before releasing the old one; nullptr releases the stored one.
    virtual void setModel(engine::Sprite* model);
    virtual int getIsNoTouch() const;
    virtual void setIsNoTouch(int isNoTouch);

protected:
    UserManager() = default;
    virtual ~UserManager() = default;

private:
    int modelid = 0;
    Salon* salon = nullptr;
    engine::Sprite* model = nullptr;
    int isNoTouch = 0;
};
