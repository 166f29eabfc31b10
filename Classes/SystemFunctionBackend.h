#pragma once

#include <string>

namespace engine {
class Image;
}

/// What the device does for the game outside the engine: the more-games page, the storage root, alerts
/// and the photo library. `SystemFunction` traces every call and forwards it to the current backend,
/// installed once by the program's entry: the Java bridge (jni/utils/SystemFunctionManager) installs
/// itself when the Java side starts it; the runner's program (app/main.cpp) installs
/// `PlatformSystemFunctions`. Until one is, calls go to `NullSystemFunctions`. Main-thread only.
class SystemFunctionBackend {
public:
    virtual ~SystemFunctionBackend() = default;

    /// Whether the device has a more-games page to show. Without one the game shows no more-games
    /// button: a button that does nothing is a dead end for a child.
    virtual bool hasMoreGamesPage() { return true; }
    virtual void showMoreGame() = 0;
    /// The external-storage root, without a trailing "/"; "" when the device does not say.
    virtual std::string getSdCardPath() = 0;
    /// Shows `message` to the player in a system alert.
    virtual void popAlertDialog(const char* message) = 0;
    /// The same for an alert about a photo, whose small `picture` (upright RGBA, may be nullptr) a backend
    /// may show beside the text; one that cannot (the Java side's alert) shows the text alone.
    virtual void popAlertDialogWithPicture(const char* message, engine::Image* picture) {
        (void)picture;
        popAlertDialog(message);
    }
    /// What the player is told once a photo is saved, in English (the game translates it), naming the
    /// place the device keeps photos by the device's own word for it. Here: one every device has.
    virtual const char* photoSavedText() const { return kPhotosText; }
    static constexpr const char* kPhotosText = "Your image was saved to your photos!";
    /// Tells the photo library that the picture at the full `path` is new.
    virtual void refreshDCIM(const std::string& path) = 0;
    /// True where folders made in the shared storage must be open to every user, whatever the process's
    /// file-creation mask: a phone's photo library and other apps read the album under user ids of their
    /// own. False (the default) on a desktop, where the album is the account's own folder.
    virtual bool sharedStorageNeedsOpenFolders() const { return false; }

    /// The backend calls go to: the one installed, else the null one.
    static SystemFunctionBackend& current();
    /// Makes `backend` the current one; nullptr goes back to the null backend. Not owned: a backend
    /// that goes away first installs nullptr (if it is still the current one).
    static void install(SystemFunctionBackend* backend);
    /// The installed backend, or nullptr when calls go to the null one.
    static SystemFunctionBackend* installed();
};
