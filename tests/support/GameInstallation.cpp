/*
 * Runs the real program through the shell and reads back what it left in files. play(), playIn()
 * and listen() differ only in the environment and mode they pass to run(), which writes the
 * script, builds the command line and waits for the exit. The readers, such as errors(), traced()
 * and heard(), then open the files in the temporary folder, so they are called after a run. Small
 * parsers for the log and the trace lines stand beside them.
 */
#include "tests/support/GameInstallation.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/render/Image.h"

namespace testsupport {

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

DeviceFormat deviceFormatOf(const std::string& log) {
    DeviceFormat format;
    const size_t at = log.find(" device plays ");
    // Both numbers must be read: " device plays 48000 frames a second, 2 channels" gives a rate of
    // 48000 and 2 channels.
    if (at == std::string::npos ||
        std::sscanf(log.c_str() + at, " device plays %d frames a second, %d channels", &format.rate,
                    &format.channels) != 2) {
        // A fresh value, because sscanf may already have filled in the rate before it failed on
        // the channels.
        return {};
    }
    return format;
}

double timeOf(const std::string& line) {
    const size_t at = line.find("\"t\":");
    // The 4 skips the key "t": itself, and atof stops at the first character that is no part of
    // the number, so "t":1.25, gives 1.25.
    return at == std::string::npos ? -1 : std::atof(line.c_str() + at + 4);
}

GameInstallation::GameInstallation(std::string program, std::string assets)
    : program(std::move(program)), assets(std::move(assets)) {}

int GameInstallation::play(const std::string& script, const std::string& frame, const std::string& extraOptions) {
    return run("", "--headless", script, frame, extraOptions);
}

int GameInstallation::playIn(const std::string& environment, const std::string& script, const std::string& frame,
                              const std::string& extraOptions) {
    return run(environment, "--headless", script, frame, extraOptions);
}

int GameInstallation::listen(const std::string& script, const std::string& frame, const std::string& extraOptions) {
    // The offscreen window keeps the frames in step with the clock, so the device mixes what a player
    // would hear at each moment; headless frames would race ahead of it.
    return run("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + shellQuoted(dir.file("heard.raw")) +
                   " ",
               "", script, frame, extraOptions);
}

std::vector<int16_t> GameInstallation::heard() const {
    const std::string raw = readWholeFile(dir.file("heard.raw"));
    // Whole samples only: 5 bytes make 2 samples and the odd byte is dropped.
    std::vector<int16_t> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    return samples;
}

int GameInstallation::run(const std::string& environment, const std::string& mode, const std::string& script,
                          const std::string& frame, const std::string& extraOptions) {
    // Raised before the command is built, since tracePath() uses it: the first run writes
    // trace-1.jsonl, and trace() reads that same file until the next run.
    ++runs;
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the program starts.
    std::ofstream(dir.file("script.txt")) << script;
    const std::string command = environment + shellQuoted(program) + " " + mode + " --frame " + frame + " --assets " +
                                shellQuoted(assets) + " --data-dir " + shellQuoted(dataFolder()) + " --pictures-dir " +
                                shellQuoted(picturesFolder()) + " --trace " + shellQuoted(tracePath()) +
                                " --shot-dir " + shellQuoted(shotFolder()) + " --script " +
                                shellQuoted(dir.file("script.txt")) + " " + extraOptions + " >" +
                                shellQuoted(dir.file("out.txt")) + " 2>" + shellQuoted(dir.file("err.txt"));
    const int raw = std::system(command.c_str());
    // system() returns a wait status, not the exit code, so it has to be unpacked.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string GameInstallation::errors() const { return readWholeFile(dir.file("err.txt")); }

std::string GameInstallation::trace() const { return readWholeFile(tracePath()); }

std::vector<std::string> GameInstallation::traced(const std::string& event, const std::string& text) const {
    std::vector<std::string> found;
    std::istringstream in(trace());
    const std::string kind = "\"ev\":\"" + event + "\"";
    for (std::string line; std::getline(in, line);) {
        // An empty `text` is found in every line, so the default keeps all lines of the event.
        if (line.find(kind) != std::string::npos && line.find(text) != std::string::npos) found.push_back(line);
    }
    return found;
}

engine::Image* GameInstallation::shot(const std::string& name) const {
    engine::Image* image = engine::Image::createWithFile(shotFolder() + "/" + name);
    // EXPECT lets the test go on, so the caller can still receive nullptr.
    EXPECT_NE(image, nullptr) << name << "\n" << errors();
    return image;
}

std::string GameInstallation::tracePath() const { return dir.file("trace-" + std::to_string(runs) + ".jsonl"); }

}  // namespace testsupport
