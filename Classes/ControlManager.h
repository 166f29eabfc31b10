#pragma once

#include <string>

/// The scene navigator: the one place that changes the running scene. Each operation builds a fresh scene
/// with the target screen's factory and hands it to the stage at once; no transition, no history.
/// One instance, created on first use, never destroyed. Main-thread only.
class ControlManager {
public:
    static ControlManager* getInstance();

    /// The home screen: the first scene at launch, a replacement afterwards.
    void goHome();
    /// The dog selection, from the home screen's play button.
    void goSelect();
    /// The dog selection again, from the spa's "choose another character".
    void rtnSelect();
    /// A fresh spa: after a dog is picked, and when the spa is reset.
    void goSpa();
    /// A fresh dress-up screen: from the spa's next and the dress-up reset.
    void goDress();
    /// Back from the show: a dress-up screen with the dog the show had (UserManager's model), in its
    /// outfit; a fresh one when there is none.
    void rtnDress();
    /// The show screen, from the dress scene's next button (the dressed dog waits in UserManager).
    void goShow();
    /// The album's grid, from the home screen's album button.
    void goAlbum();
    /// The album showing the photo at `path`, from the photo's notice on the show screen (`fromShow`)
    /// or elsewhere.
    void goAlbumShowing(const std::string& path, bool fromShow);

private:
    ControlManager() = default;
};
