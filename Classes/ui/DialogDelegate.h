#pragma once

/// Told when the player confirms a dialog whose answer the dialog does not act on itself (every type
/// but 1, exit). Every screen is one, through ParentScene. No virtual destructor: nobody deletes through it.
class DialogDelegate {
public:
    /// The main-menu question (type 2) answered yes: the screen leads home, as it leads everywhere else.
    virtual void dialogGoHome();
    /// Any other question answered yes.
    virtual void dialogOk(int type);

protected:
    ~DialogDelegate() = default;
};
