// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/codecs/image_reader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/codecs/codec_library.h"
#include "engine/codecs/exif.h"
#include "engine/codecs/reader_private.h"
#include "engine/codecs/writer_support.h"
#include "engine/imaging/engine_error.h"
#include "engine/imaging/limits.h"

namespace tess {

namespace detail {

void ReadContext::fail(const std::string& what, const std::string& libraryText) const {
    std::string message = "Cannot read " + path + ": " + what;
    if (!libraryText.empty()) message += " (" + libraryText + ")";
    throw EngineError(message);
}

void ReadContext::checkSize(std::int64_t w, std::int64_t h) const {
    if (w <= 0 || h <= 0) fail("the " + formatName + " file gives the image no size");
    if (!limits::sizeAllowed(w, h))
        fail("the image is " + std::to_string(w) + " x " + std::to_string(h) +
             " pixels, more than this program handles");
}

void ReadContext::checkAbort() const {
    if (control->aborted()) throw EngineAborted();
}

void RecordResolution(WriterParams& params, double x, double y, double unitsPerInch) {
    // A zero, negative or absurd density says nothing usable; keep what was there.
    const double dx = x * unitsPerInch, dy = y * unitsPerInch;
    if (!(dx > 0 && dy > 0 && dx < 1e6 && dy < 1e6)) return;
    params.ResolutionX = dx;
    params.ResolutionY = dy;
}

void RecordExifFields(WriterParams& params, bool resolutionKnown) {
    ExifSummary exif;
    if (params.Exif.empty() || !ParseExif(params.Exif.data(), params.Exif.size(), exif)) return;
    params.TiffImageDescription = exif.imageDescription;
    if (resolutionKnown) return;
    if (exif.resolutionUnit == 2) RecordResolution(params, exif.xResolution, exif.yResolution, 1);
    if (exif.resolutionUnit == 3)
        RecordResolution(params, exif.xResolution, exif.yResolution, 2.54);
}

void BoundPaletteIndices(Image& image) {
    if (image.form() != PixelForm::Palette) return;
    const std::size_t n = image.palette().size();
    if (n >= 256) return;
    for (std::uint8_t& i : image.pixels())
        if (i >= n) i = 0;
}

}  // namespace detail

namespace {

constexpr std::size_t kReadBufferBytes = std::size_t{256} << 10;

// Opens path for reading only when it is a regular file: a folder would read as an empty
// file, and a named pipe would block the open (and the intake with it) forever. Returns
// null with errno set otherwise.
detail::FilePtr OpenRegularFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) ::close(fd);
    return detail::FilePtr(f);
}

std::string ExtensionOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return path.substr(dot);
}

ImageFormat SniffFormat(std::FILE* f) {
    std::uint8_t head[32] = {};
    const std::size_t n = std::fread(head, 1, sizeof head, f);
    std::rewind(f);
    return FormatFromContent(head, n);
}

// The two JPEG 2000 forms are one family: a .jp2 name over a bare code stream is still
// the same kind of file for the size probe.
bool SameFamily(ImageFormat a, ImageFormat b) {
    auto family = [](ImageFormat f) { return f == ImageFormat::Jp2 ? ImageFormat::J2k : f; };
    return family(a) == family(b);
}

}  // namespace

LoadResult ReadImage(const std::string& path, const LoadHint& hint, WriterParams& params,
                     EngineControl& control, Image& image) {
    using namespace detail;
    params.clearMetadata();
    // Drop the old pixels first so that the old and the new image never both sit in memory.
    image = Image();

    // Declared before the file, which reads into it until it is closed.
    const std::unique_ptr<char[]> readBuffer(new char[kReadBufferBytes]);
    FilePtr file = OpenRegularFile(path);
    if (!file) {
        const int e = errno;
        throw EngineError("Cannot open " + path + ": " +
                          (e == EISDIR ? std::string("it is not a file") : SystemErrorText(e)));
    }
    // A whole read goes through the file: large reads instead of the decoders' own 4 KB
    // ones (a 24 MP JPEG is read in about 25 calls instead of 1,500). Set before any read.
    std::setvbuf(file.get(), readBuffer.get(), _IOFBF, kReadBufferBytes);
    const ImageFormat named = FormatFromExtension(ExtensionOf(path));
    ImageFormat format = RefineByExtension(SniffFormat(file.get()), named);
    if (format == ImageFormat::Unknown) format = named;
    const FormatEntry* entry = FindFormat(format);
    if (!entry)
        throw EngineError("Cannot read " + path + ": not a picture format this program knows");

    // The reader records into a copy that takes the parameters' place only when the load
    // succeeds: the writer parameters outlive the photo, so a file that fails half-way
    // (header read, pixels damaged) or an aborted load must not hand its format fields
    // (colour space, progressive flag, depth...) on to the next photo's output.
    WriterParams recorded = params;
    recorded.OneBitPalette.clear();
    ReadContext ctx;
    ctx.path = path;
    ctx.formatName = entry->name;
    ctx.file = file.get();
    ctx.hint = hint;
    ctx.params = &recorded;
    ctx.control = &control;

    Image decoded;
    LoadResult result;
    try {
        control.report(0);
        result = entry->read(ctx, decoded);
    } catch (const std::bad_alloc&) {
        throw EngineError("Cannot read " + path + ": not enough memory to decode it");
    } catch (const detail::CodecLibraryMissing& e) {
        ctx.fail(e.what());
    }
    result.format = format;
    if (recorded.BitsPerSample == 1 && recorded.SamplesPerPixel == 1 &&
        decoded.form() == PixelForm::Palette && decoded.palette().size() == 2 && !decoded.empty() &&
        !BlackAndWhitePair(decoded.palette()[0], decoded.palette()[1]))
        recorded.OneBitPalette = decoded.palette();
    params = std::move(recorded);
    image = std::move(decoded);
    control.report(100);
    return result;
}

bool ProbeImageSize(const std::string& path, int& widthPx, int& heightPx) noexcept {
    return ProbeLoadSize(path, LoadHint{}, widthPx, heightPx);
}

bool ProbeLoadSize(const std::string& path, const LoadHint& hint, int& widthPx, int& heightPx,
                   std::int64_t* decoderBytes) noexcept {
    using namespace detail;
    try {
        if (decoderBytes) *decoderBytes = 0;
        FilePtr file = OpenRegularFile(path);
        if (!file) return false;
        const ImageFormat named = FormatFromExtension(ExtensionOf(path));
        const ImageFormat content = RefineByExtension(SniffFormat(file.get()), named);
        const FormatEntry* entry = FindFormat(content);
        if (!entry) return false;
        if (named != ImageFormat::Unknown && !SameFamily(named, content)) return false;

        int w = 0, h = 0;
        const bool ok = entry->probe(file.get(), w, h);
        // Only the side limit applies: a JPEG beyond the pixel limit may still load reduced.
        if (!ok || w <= 0 || h <= 0 || w > limits::kMaxSidePx || h > limits::kMaxSidePx)
            return false;
        // The newer formats' libraries hold buffers of their own while they decode (the
        // same estimates their readers check against the machine's memory).
        const std::int64_t stored = static_cast<std::int64_t>(w) * h;
        const bool half = content == ImageFormat::Raw && RawHalfSize(hint, w, h);
        if (decoderBytes) {
            switch (content) {
                case ImageFormat::WebP:
                    *decoderBytes = stored * 4;
                    break;
                case ImageFormat::Avif:
                    *decoderBytes = stored * 16;
                    break;
                case ImageFormat::Heif:
                    *decoderBytes = stored * 12;
                    break;
                case ImageFormat::Jxl:
                    *decoderBytes = stored * 20;
                    break;
                case ImageFormat::Raw:
                    *decoderBytes = stored * (2 + (half ? 2 : 8) + 3);
                    break;
                default:
                    break;
            }
        }
        if (half) {
            w = (w + 1) / 2;
            h = (h + 1) / 2;
        }
        if (content == ImageFormat::Jpeg) {
            // libjpeg's scaled size: the stored size divided by s, rounded up.
            const auto uw = static_cast<unsigned>(w);
            const auto uh = static_cast<unsigned>(h);
            // With uprightBox the scale depends on the EXIF orientation, which the header
            // probe does not read: the finer of the two scales, so the size is never less.
            int s = ScaleDenominator(hint, uw, uh);
            if (hint.uprightBox) s = std::min(s, ScaleDenominator(hint, uh, uw));
            w = (w + s - 1) / s;
            h = (h + s - 1) / s;
            JpegFrame frame;
            if (decoderBytes && std::fseek(file.get(), 0, SEEK_SET) == 0 &&
                ProbeJpegFrame(file.get(), frame) && frame.progressive) {
                *decoderBytes = frame.coefficientBytes;
            }
        }
        widthPx = w;
        heightPx = h;
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace tess
