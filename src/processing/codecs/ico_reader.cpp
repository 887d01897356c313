/*
 * Reads hand a fixed message to ctx.fail; the probe returns false without touching stream or
 * sizes.
 */
#include "processing/codecs/reader_private.h"

namespace tess::detail {

LoadResult ReadIco(const ReadContext& ctx, Image&) {
    ctx.fail("this format's reader is not built yet");
}

bool ProbeIco(std::FILE*, int&, int&) {
    return false;
}

}  // namespace tess::detail
