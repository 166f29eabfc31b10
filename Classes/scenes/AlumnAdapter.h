#pragma once

namespace engine {
class Image;
class Ref;
}  // namespace engine

/// Puts a photo of the show scene into the device's album: a JPEG named by the millisecond time of the
/// save, in the folder "Pawvella" under the external storage. A photo never replaces a file: when its
/// name is taken, it takes the next free millisecond. Main-thread only.
class AlumnAdapter {
public:
    /// The album folder under the external-storage root.
    static constexpr const char* kAlbumFolder = "Pawvella";
    /// What the player is told when a save fails; through translation. A save that worked is told in the
    /// device's words (SystemFunction::photoSavedText).
    static constexpr const char* kNotSavedText =
        "Your image was unable to be saved. Please check your device storage and try again.";
    /// Posted, with the `sender` given to saveToAlumn, once a save has finished, whether it worked or not.
    static constexpr const char* kSaveEndNotification = "saveImageEnd";

    /// Has a copy of `image` (upright RGBA; alpha is dropped) encoded and written on a worker thread
    /// through a temporary file in the album folder, moved to the first free name. Once the file is in
    /// place, or the save failed and left nothing, the main thread tells the player, asks the media
    /// library to look at the file (under the name it took), and posts kSaveEndNotification with `sender` (kept alive until then). With no
    /// external storage, or no picture (nullptr), nothing is written and the player is told it failed.
    /// Each save first removes from the album the temporaries of earlier saves that were killed.
    /// Returns at once.
    static void saveToAlumn(engine::Image* image, engine::Ref* sender);
};
