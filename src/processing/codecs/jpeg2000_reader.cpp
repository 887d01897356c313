/*
 * Reads hand a fixed message to ctx.fail; the probe returns false and leaves both sizes as they
 * were.
 */
#include "processing/codecs/reader_private.h"

namespace tess::detail {

LoadResult ReadJpeg2000(const ReadContext& ctx, Image&, bool) {
    ctx.fail("this format's reader is not built yet");
}

bool ProbeJpeg2000(std::FILE*, bool, int&, int&) {
    return false;
}

}  // namespace tess::detail
