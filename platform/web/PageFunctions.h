#pragma once

// What the page's script (pawvella-library.js) does for the program: Web Audio, the browser's picture
// codecs, the stored folders and the album, and telling the page how the run goes. Plain C names, so
// the script can define them.
extern "C" {

void pawAudioOpen();
// A handle (1, 2, ...) on the file's sound, decoded by the browser in the background; 0 when the file
// cannot be read.
int pawAudioLoadClip(const char* path);
void pawAudioFreeClip(int clip);
void pawAudioPlayMusic(int clip, int loop);
void pawAudioStopMusic();
void pawAudioPauseMusic(int paused);
int pawAudioIsMusicPlaying();
void pawAudioSetMusicVolume(float volume);
int pawAudioIsChannelBusy(int channel);
void pawAudioPlayOnChannel(int channel, int clip, int loop);
// -1: every channel.
void pawAudioStopChannel(int channel);
void pawAudioSetChannelVolume(int channel, float volume);
void pawAudioSetChannelPan(int channel, float pan);
void pawAudioPauseChannels(int paused);

// The size of the packaged picture at `path`, decoded by the browser; 0 when there is none.
int pawPictureSize(const char* path, int* width, int* height);
// Its pixels, straight RGBA, rows top-down, into `rgba` (width x height x 4 bytes).
void pawPictureRead(const char* path, unsigned char* rgba);
// Encodes RGBA pixels as PNG or JPEG (quality 0-1); returns malloc'd bytes (the caller frees them) and
// their count in `length`, or null.
unsigned char* pawPictureEncode(const unsigned char* rgba, int width, int height, int jpeg, float quality,
                                int* length);

// Keeps the photo at `path` in the page's album and hands it to the player as `name`; the page answers
// through pawAlbumStored(token, kept, reason) once the browser has stored it or refused.
void pawAlbumStore(const char* path, const char* name, int token);

// The program has written the file at `path`; the page stores the data folder when it is in it.
void pawStorageChanged(const char* path);

// The run's first frame is on the canvas; the program ended with `status`.
void pawPageFirstFrame();
// Whether the image element of every packaged picture has loaded (or failed to).
int pawPagePicturesIn();
void pawPageEnded(int status);
// The game is drawing again in the WebGL context the browser gave back.
void pawPageContextBack();
}
