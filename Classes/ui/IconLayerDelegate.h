#pragma once

/// Told which item the player picked in the item picker. The dress-up screen is one. No virtual
/// destructor: nobody deletes through it.
class IconLayerDelegate {
public:
    /// `index`: the picked item, 1-based within its category (not its picture number). Does nothing here.
    virtual void iconLayerBack(long index);

protected:
    ~IconLayerDelegate() = default;
};
