/*
 * Looks at no data: reads and DIB decoding hand a fixed message to ctx.fail, and the probe returns
 * false with both sizes untouched.
 */
#include "processing/codecs/reader_private.h"

namespace tess::detail {

LoadResult ReadBmp(const ReadContext& ctx, Image&) {
    ctx.fail("this format's reader is not built yet");
}

bool ProbeBmp(std::FILE*, int&, int&) {
    return false;
}

}  // namespace tess::detail

namespace tess::detail {
DibResult DecodeDib(const ReadContext& ctx, std::uint64_t, std::uint64_t, bool, Image&) {
    ctx.fail("not built yet");
}
}  // namespace tess::detail
