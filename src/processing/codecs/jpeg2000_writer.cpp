/*
 * Throws EngineError on each call, before a file is created or the params change.
 */
#include "processing/codecs/image_writer.h"
#include "processing/imaging/engine_error.h"

namespace tess {

void WriteJpeg2000(const Image&, WriterParams&, const std::string&, bool, EngineControl&) {
    throw EngineError("This writer is not built yet");
}

}  // namespace tess
