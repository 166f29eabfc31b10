#include "engine/io/BackgroundWriter.h"

#include <utility>

namespace engine {

BackgroundWriter& BackgroundWriter::getInstance() {
    // Never destroyed: its thread object must not be destroyed while joinable at exit.
    static auto* writer = new BackgroundWriter();
    return *writer;
}

void BackgroundWriter::write(std::string path, std::vector<uint8_t> bytes, Done done) {
    write(std::move(path),
          [bytes = std::move(bytes)](std::vector<uint8_t>& content, std::string&) mutable {
              content = std::move(bytes);
              return true;
          },
          std::move(done));
}

}  // namespace engine
