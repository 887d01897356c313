// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/codecs/target_size.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "engine/codecs/image_writer.h"
#include "engine/codecs/safe_file.h"
#include "engine/imaging/engine_error.h"

namespace tess {

namespace {

// Finds the highest quality whose encoding of an image stays within a byte limit, then writes that
// encoding out. WriteWithinSize gives the search in FitQualityToSize a callback to
// EncodeAtQuality, which runs the format's normal writer on a copy of the parameters and returns
// the bytes. The search keeps the bytes of its best probe, so the final file needs no further
// encoding. A format without a row in kQualityFields goes straight to WriteImage.
struct QualityField {
    ImageFormat format;
    void (*set)(WriterParams& params, int quality);
};

// The formats whose quality a size target chooses, one row each.
constexpr QualityField kQualityFields[] = {
    {ImageFormat::Jpeg, [](WriterParams& p, int q) { p.JpegQuality = q; }},
};

const QualityField* QualityFieldOf(ImageFormat format) {
    for (const QualityField& field : kQualityFields) {
        if (field.format == format) return &field;
    }
    return nullptr;
}

// A folder of its own under TMPDIR (else /tmp), removed with what is in it.
class ScratchFolder {
  public:
    ScratchFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            (tmp && *tmp ? std::string(tmp) : std::string("/tmp")) + "/tessarine-size-XXXXXX";
        // mkdtemp replaces the X characters in place, so it needs the string's own writable
        // buffer; pattern holds the real folder name only after it succeeds.
        if (!::mkdtemp(pattern.data())) {
            const int err = errno;
            throw EngineError("Cannot make a scratch folder for the size target: " +
                              SystemErrorText(err));
        }
        m_path = pattern;
    }
    // rmdir removes only an empty folder, so the probe file has to go first. Both results are
    // ignored, as the probe may never have been written.
    ~ScratchFolder() {
        ::unlink(file().c_str());
        ::rmdir(m_path.c_str());
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string file() const { return m_path + "/probe"; }

  private:
    std::string m_path;
};

std::vector<std::uint8_t> ReadAll(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        const int err = errno;
        throw EngineError("Cannot read " + path + ": " + SystemErrorText(err));
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[1 << 16];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + got);
    // fread returns 0 both at the end and on an error; ferror tells them apart and has to be asked
    // before fclose ends the stream.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) throw EngineError("Cannot read " + path);
    return bytes;
}

}  // namespace

SizeFit FitQualityToSize(std::uint64_t targetBytes, const QualityEncoder& encode, int lowest,
                         int highest) {
    // Every quality up to `fit` fits (lowest - 1 stands for none), none from `over` on.
    int fit = lowest - 1;
    int over = highest + 1;
    SizeFit best;
    std::vector<std::uint8_t> lowestBytes;
    int encodes = 0;
    // With 1..100 the bounds start at 0 and 101, so the first probe is 50; if it fits the next is
    // 75, otherwise 25. This relies on sizes growing with quality, as the qualities skipped are
    // not checked.
    while (over - fit > 1) {
        const int q = fit + (over - fit) / 2;
        std::vector<std::uint8_t> bytes = encode(q);
        ++encodes;
        if (bytes.size() <= targetBytes) {
            fit = q;
            best.bytes = std::move(bytes);
        } else {
            over = q;
            // When nothing fits, over comes down to lowest, so lowest has been probed by then and
            // its bytes serve as the fallback without another encoding.
            if (q == lowest) lowestBytes = std::move(bytes);
        }
    }
    best.encodes = encodes;
    if (fit >= lowest) {
        best.quality = fit;
        best.fits = true;
    } else {
        best.quality = lowest;
        best.bytes = std::move(lowestBytes);
        best.fits = false;
    }
    return best;
}

bool HasQualityForSize(ImageFormat format) {
    return QualityFieldOf(format) != nullptr;
}

std::vector<std::uint8_t> EncodeAtQuality(ImageFormat format, const Image& image,
                                          const WriterParams& params, int quality,
                                          EngineControl& control) {
    const QualityField* field = QualityFieldOf(format);
    if (!field) throw EngineError("This format has no quality to fit a file size with");
    if (control.aborted()) throw EngineAborted();
    // A control of its own: the result rules (the check of the list's photos, the file
    // time) are for the result, not for the probes.
    EngineControl probe;
    probe.threads = control.threads;
    // Points at the caller's flag instead of copying its value, so an abort raised during the
    // probe can be seen there too.
    probe.alsoAbort = &control.abort;
    WriterParams p = params;
    field->set(p, quality);
    if (control.resultFile.memory) {
        // A result made in memory writes no file at all, its probes neither.
        std::vector<std::uint8_t> bytes;
        probe.resultFile.memory = &bytes;
        WriteImage(format, image, p, "quality probe", probe);
        if (control.aborted()) throw EngineAborted();
        return bytes;
    }
    const ScratchFolder scratch;
    WriteImage(format, image, p, scratch.file(), probe);
    if (control.aborted()) throw EngineAborted();
    // The bytes are read before scratch goes out of scope and deletes the file.
    return ReadAll(scratch.file());
}

SizeFit WriteWithinSize(ImageFormat format, const Image& image, WriterParams& params,
                        const std::string& path, std::uint64_t targetBytes,
                        EngineControl& control) {
    const QualityField* field = QualityFieldOf(format);
    if (!field || image.width() <= 0 || image.height() <= 0) {
        WriteImage(format, image, params, path, control);
        return {};
    }
    SizeFit fit = FitQualityToSize(targetBytes, [&](int quality) {
        return EncodeAtQuality(format, image, params, quality, control);
    });
    // The probes changed only copies, so an exception during the search leaves the caller's
    // quality as it was.
    field->set(params, fit.quality);
    SafeFile out(path, control.resultFile);
    out.write(fit.bytes.data(), fit.bytes.size());
    out.commit();
    return fit;
}

}  // namespace tess
