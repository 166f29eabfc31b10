#pragma once

/// Told when the player confirms a dialog whose answer the dialog does not act on itself (types other
/// than 1 and 2). Every screen is one, through ParentScene. No virtual destructor: nobody deletes through it.
class DialogDelegate {
public:
    virtual void dialogOk(int type);

protected:
    ~DialogDelegate() = default;
};
