/*
 * Refuses each load with an EngineError naming the path, before params or image change; the
 * noexcept probe returns false instead, leaving both sizes alone.
 */
#include "processing/codecs/image_reader.h"

#include "processing/imaging/engine_error.h"

namespace tess {

LoadResult ReadImage(const std::string& path, const LoadHint&, WriterParams&, EngineControl&,
                     Image&) {
    throw EngineError("Unable to read " + path + ": the readers are not built yet");
}

bool ProbeImageSize(const std::string&, int&, int&) noexcept {
    return false;
}

}  // namespace tess
