#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// Finds asset files by name and knows the writable directory. A relative name is looked up in each search
/// path in order, then at the root of the asset tree; an absolute path is used as it is. Main-thread only.
class Files {
public:
    static Files& getInstance();

    /// The folder that holds the asset tree ("assets/"); stored with a trailing "/".
    void setAssetRoot(const std::string& root);
    const std::string& getAssetRoot() const { return assetRoot; }

    /// Replaces the whole list, every path at 1 pixel per unit; each entry is relative to the asset root
    /// ("sd/") or absolute.
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths; }

    /// Pictures found through the search path `path` of the current list are drawn `density` pixels to a
    /// design unit: a folder of pictures made twice as fine says 2.
    void setPixelsPerUnit(const std::string& path, float density);

    /// Where a name was found, and the pixels per unit of the search path that found it.
    struct Found {
        std::string path;  // "" when the name is found nowhere
        float pixelsPerUnit = 1.0f;
    };
    Found locate(const std::string& name) const;
    /// The full path of the first match, or "" when the name is found nowhere.
    std::string fullPathForFilename(const std::string& name) const { return locate(name).path; }
    bool isFileExist(const std::string& name) const;
    /// The whole file, or nothing (with one log line naming it) when it is missing or unreadable.
    std::optional<std::vector<uint8_t>> getDataFromFile(const std::string& name) const;
    /// The same for a path fullPathForFilename has given: read as it is, never looked up again, since a
    /// relative asset root would be put in front of it a second time.
    static std::optional<std::vector<uint8_t>> getDataFromFullPath(const std::string& path);
    std::optional<std::string> getStringFromFile(const std::string& name) const;

    /// The directory the game may write to; always ends in "/". Created here when it can be, quietly: a
    /// write into one that could not be made fails and says so.
    void setWritablePath(const std::string& path);
    const std::string& getWritablePath() const { return writablePath; }

private:
    std::string assetRoot;
    std::vector<std::string> searchPaths;
    std::map<std::string, float> densities;  // by search path, with its trailing "/"
    std::string writablePath;
};

/// Writes `bytes` to `path` through a temporary file in the same folder and a rename, so that a reader
/// sees the old file or the new one, never half of one. The temporary's name is hidden (".NAME.tmp-..."),
/// so photo viewers do not list a write that was cut short. Returns false and logs (under `tag`) on failure,
/// leaving no temporary file behind.
/// The folder is synced after the rename, so the new name survives a power cut too.
bool writeFileAtomically(const std::string& path, const void* bytes, size_t length, const char* tag = "files");
/// The same without logging, for any thread: false with the reason in `error`. The file gets mode 0666
/// narrowed by the file-creation mask, which is read, never changed.
bool writeFileAtomically(const std::string& path, const void* bytes, size_t length, std::string& error);

/// Gives the name to try after `taken`, which is taken; "" when there is none left to try.
using NextFreeName = std::function<std::string(const std::string& taken)>;

/// Writes a new file as writeFileAtomically does, but never in place of another file (nor a folder, a
/// link or anything else that has the name): when `path` is taken, it takes the first free name of
/// those `nextFreeName` gives, checked and taken in one step, so two writers at once never get one
/// name. `placed` is the path the file went to. False with the reason in `error` when it cannot be
/// written or every name is taken, leaving nothing. Any thread.
bool writeNewFileAtomically(const std::string& path, const void* bytes, size_t length,
                            const NextFreeName& nextFreeName, std::string& placed, std::string& error);

/// Gives the existing `from` the name `to`, or when that is taken the first free one `nextFreeName`
/// gives, never replacing anything. `placed` is the name it got; false with the reason in `error`
/// (nothing moved). `nextFreeName` may be empty: then only `to` is tried. Any thread.
bool renameToFreeName(const std::string& from, const std::string& to, const NextFreeName& nextFreeName,
                      std::string& placed, std::string& error);

/// Called with the path of every file writeFileAtomically or writeNewFileAtomically has put in place, on
/// the thread that wrote it, and of every file removeFile has removed: a platform whose storage must be
/// told of changes (a browser's, kept in IndexedDB) listens. nullptr (the default): nobody is told.
using WrittenFileListener = void (*)(const std::string& path);
void setWrittenFileListener(WrittenFileListener listener);

/// Removes the file at `path` and tells the listener. True when nothing is left there (a file already
/// gone included); false with the reason in `error`. Any thread.
bool removeFile(const std::string& path, std::string& error);

/// Removes the temporaries that an interrupted `writeFileAtomically(path, ...)` left beside `path` (a
/// killed process cannot clean up after itself), with one log line under `tag` each. Only those whose
/// writer is gone go: a writer holds a lock on its temporary for as long as it lives, in any PID
/// namespace, so one whose lock is held stays, as does one of this process (which may be writing it on
/// another thread) and one on a file system without locks. Main-thread only. Returns how many went.
int removeStaleTemporaries(const std::string& path, const char* tag = "files");
/// The same for every file of `folder` whose name `isOurs` accepts (a folder of photos, each its own
/// name). Another program's file is never touched: only names of the form these writes give their
/// temporaries, for a target `isOurs` claims, whose writer is gone. Main-thread only.
int removeStaleTemporariesIn(const std::string& folder, const std::function<bool(const std::string& name)>& isOurs,
                             const char* tag = "files");

/// What readSmallFile found at a path.
enum class SmallFileRead {
    Read,     // a regular file within the limit: its bytes are in `bytes`
    Missing,  // nothing has the name
    Unfit,    // a folder, a pipe, a device, a file over the limit, or one that cannot be opened or read
};
/// Reads the whole regular file at `path` if it holds at most `limit` bytes, never blocking (a FIFO in
/// its place) and never reading without end (a link to /dev/zero). For files that another program or a
/// person may have put where the game keeps its own: on Unfit, `error` says why. Any thread.
SmallFileRead readSmallFile(const std::string& path, size_t limit, std::string& bytes, std::string& error);

/// Why `path` is no place to write a file of the game's own (a trace, say): "" when nothing has the name
/// or a regular file has it, else what is there ("a pipe, not a file"). Follows links; never blocks.
std::string whyNotAPlainFile(const std::string& path);

/// Creates a directory and its parents with permission bits `mode`; true if it exists afterwards.
bool makeDirectories(const std::string& path, unsigned mode = 0755);

}  // namespace engine
