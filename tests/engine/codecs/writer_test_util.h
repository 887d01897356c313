// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared by the BMP, GIF, TIFF, icon and JPEG 2000 writer tests: a temporary folder,
// crafted images, and decoding a written file with an independent decoder (Pillow,
// ImageMagick) into RGBA bytes.

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/imaging/engine_control.h"
#include "engine/imaging/engine_error.h"
#include "engine/imaging/image.h"
#include "engine/imaging/writer_params.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace tess::testing {

namespace fs = std::filesystem;

using TempDir = ::support::TempFolder;
using ::support::ReadFileBytes;
// The older name, while test files written against it are still being merged.
inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    return ReadFileBytes(path);
}

inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs a shell command and returns its standard output, or nullopt when it failed.
inline std::optional<std::string> RunCommand(const std::string& command) {
    std::FILE* p = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!p) return std::nullopt;
    std::string out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int rc = ::pclose(p);
    if (rc != 0) return std::nullopt;
    return out;
}

inline bool HaveCommand(const std::string& name) {
    return RunCommand("command -v " + name).has_value();
}

// A Python with Pillow: Debian's python3-pil lives in /usr/bin/python3, which a python3
// earlier on the PATH may not see.
inline const std::string& PillowPython() {
    static const std::string python = [] {
        for (const char* candidate : {"/usr/bin/python3", "python3"}) {
            if (RunCommand(std::string(candidate) + " -c 'import PIL'"))
                return std::string(candidate);
        }
        return std::string();
    }();
    return python;
}

#define TESS_REQUIRE_PILLOW()                    \
    if (::tess::testing::PillowPython().empty()) \
    GTEST_SKIP() << "Pillow (python3-pil) is not installed; install it to run this check"

#define TESS_REQUIRE_COMMAND(name)           \
    if (!::tess::testing::HaveCommand(name)) \
    GTEST_SKIP() << "'" name "' is not installed; install its package to run this check"

struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // 4 bytes per pixel, rows top to bottom
    const std::uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

// One Python process with Pillow for the whole test program, fed one path a line: starting
// Python costs far more than decoding a small image. It writes each file's first frame as
// RGBA to path + ".pillow.rgba" (a "W H" line, then the bytes) and answers "ok" or "fail".
class PillowDecoder {
  public:
    static PillowDecoder& instance() {
        static PillowDecoder decoder;
        return decoder;
    }
    bool decode(const std::string& path) {
        if (!m_to || !m_from) return false;
        std::fprintf(m_to, "%s\n", path.c_str());
        std::fflush(m_to);
        char answer[16] = {};
        if (!std::fgets(answer, sizeof answer, m_from)) return false;
        return std::string(answer) == "ok\n";
    }

  private:
    PillowDecoder() {
        // Should the Python process die, writing the next path must fail that decode
        // (an assertion with a message) rather than end the test program by SIGPIPE.
        std::signal(SIGPIPE, SIG_IGN);
        const std::string script =
            "import sys, warnings\n"
            "warnings.simplefilter('ignore')\n"
            "from PIL import Image\n"
            "for line in sys.stdin:\n"
            "    p = line.rstrip('\\n')\n"
            "    try:\n"
            "        im = Image.open(p); im.load(); rgba = im.convert('RGBA')\n"
            "        with open(p + '.pillow.rgba', 'wb') as f:\n"
            "            f.write(b'%d %d\\n' % rgba.size); f.write(rgba.tobytes())\n"
            "        print('ok', flush=True)\n"
            "    except Exception:\n"
            "        print('fail', flush=True)\n";
        int in[2], out[2];
        if (::pipe(in) != 0) return;
        if (::pipe(out) != 0) return;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::close(in[1]);
            ::close(out[0]);
            const std::string python = PillowPython();
            ::execlp(python.c_str(), python.c_str(), "-c", script.c_str(),
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        m_to = ::fdopen(in[1], "w");
        m_from = ::fdopen(out[0], "r");
    }
    ~PillowDecoder() {
        if (m_to) std::fclose(m_to);  // end of input: the Python process ends
        if (m_from) std::fclose(m_from);
    }
    std::FILE* m_to = nullptr;
    std::FILE* m_from = nullptr;
};

// Pillow's reading of the file (first frame), converted to RGBA.
inline std::optional<Decoded> DecodeWithPillow(const std::string& path) {
    const std::string out = path + ".pillow.rgba";
    if (PillowPython().empty() || !PillowDecoder::instance().decode(path)) return std::nullopt;
    const auto bytes = ReadBytes(out);
    fs::remove(out);
    Decoded d;
    std::size_t eol = 0;
    while (eol < bytes.size() && bytes[eol] != '\n') ++eol;
    if (eol >= bytes.size()) return std::nullopt;
    std::istringstream head(std::string(bytes.begin(), bytes.begin() + static_cast<long>(eol)));
    head >> d.width >> d.height;
    d.rgba.assign(bytes.begin() + static_cast<long>(eol) + 1, bytes.end());
    if (d.rgba.size() != static_cast<std::size_t>(d.width) * d.height * 4) return std::nullopt;
    return d;
}

inline std::vector<std::optional<Decoded>> DecodeAllWithPillow(
    const std::vector<std::string>& paths) {
    std::vector<std::optional<Decoded>> result;
    for (const auto& p : paths) result.push_back(DecodeWithPillow(p));
    return result;
}

// ImageMagick's reading of the file (first frame) as 8-bit RGBA.
inline std::optional<Decoded> DecodeWithMagick(const std::string& path) {
    const std::string frame = Quote(path + "[0]");
    const auto size = RunCommand("identify -format '%w %h' " + frame);
    if (!size) return std::nullopt;
    Decoded d;
    std::istringstream(*size) >> d.width >> d.height;
    const std::string out = path + ".magick.rgba";
    if (!RunCommand("convert " + frame + " -depth 8 " + Quote("RGBA:" + out))) return std::nullopt;
    d.rgba = ReadBytes(out);
    fs::remove(out);
    if (d.rgba.size() != static_cast<std::size_t>(d.width) * d.height * 4) return std::nullopt;
    return d;
}

// Images made in code. Colours come from a function of the position.
using ColourAt = std::function<Rgb(int x, int y)>;

inline Image MakeRgb(int w, int h, const ColourAt& colour) {
    Image im(w, h, PixelForm::Rgb24);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgb c = colour(x, y);
            std::uint8_t* p = im.row(y) + 3 * x;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    }
    return im;
}

inline Image MakeGrey(int w, int h, const std::function<std::uint8_t(int, int)>& level) {
    Image im(w, h, PixelForm::Grey8);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) im.row(y)[x] = level(x, y);
    }
    return im;
}

inline Image MakeBilevel(int w, int h, const std::function<bool(int, int)>& white) {
    Image im(w, h, PixelForm::Bilevel);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (white(x, y)) im.row(y)[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
        }
    }
    return im;
}

inline Image MakePalette(int w, int h, std::vector<Rgb> palette,
                         const std::function<int(int, int)>& index) {
    Image im(w, h, PixelForm::Palette);
    im.palette() = std::move(palette);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) im.row(y)[x] = static_cast<std::uint8_t>(index(x, y));
    }
    return im;
}

// A row of runs: pixel x of every row takes the index of the run it falls in, so that
// the runs of the given lengths follow one another (then the pattern repeats).
inline int RunIndexAt(const std::vector<int>& runs, int x, int colours) {
    int total = 0;
    for (int r : runs) total += r;
    x %= total;
    int i = 0;
    while (x >= runs[i]) x -= runs[i++];
    return i % colours;
}

// The image composited over white, without alpha, as a writer that cannot store alpha
// must show it: each channel (s a + 255 (255 - a) + 127) / 255.
inline Image OverWhite(const Image& im) {
    Image out(im.width(), im.height(), PixelForm::Rgb24);
    for (int y = 0; y < im.height(); ++y) {
        for (int x = 0; x < im.width(); ++x) {
            const Rgb c = im.pixel(x, y);
            const int a = im.hasAlpha() ? im.alphaRow(y)[x] : 255;
            std::uint8_t* d = out.row(y) + 3 * x;
            const int s[3] = {c.r, c.g, c.b};
            for (int k = 0; k < 3; ++k)
                d[k] = static_cast<std::uint8_t>((s[k] * a + 255 * (255 - a) + 127) / 255);
        }
    }
    return out;
}

// Counts the pixels whose RGBA differs from the expected colour by more than tolerance.
inline int CountDifferences(const Decoded& d, const Image& expected, int tolerance = 0,
                            bool compareAlpha = false) {
    int bad = 0;
    for (int y = 0; y < d.height; ++y) {
        for (int x = 0; x < d.width; ++x) {
            const Rgb c = expected.pixel(x, y);
            const std::uint8_t* p = d.at(x, y);
            const int a = expected.hasAlpha() ? expected.alphaRow(y)[x] : 255;
            if (compareAlpha && std::abs(p[3] - a) > tolerance) {
                ++bad;
                continue;
            }
            if (compareAlpha && a == 0) continue;  // colour of a transparent pixel is free
            // Colours stored premultiplied come back in steps of 255 / alpha.
            const int t = tolerance + (compareAlpha && a < 255 ? 255 / a : 0);
            if (std::abs(p[0] - c.r) > t || std::abs(p[1] - c.g) > t || std::abs(p[2] - c.b) > t) {
                ++bad;
            }
        }
    }
    return bad;
}

using WriterFn =
    std::function<void(const Image&, WriterParams&, const std::string&, EngineControl&)>;

// What every writer promises: nothing for an empty image; a flag raised before the write
// (a cancel that came first) stops it, and the writer never lowers it; progress up to 100; an abort
// during the write throws EngineAborted and leaves neither the target nor a temporary file; an
// existing target is replaced.
inline void CheckWriterContract(const WriterFn& write, const Image& sample,
                                const WriterParams& params) {
    TempDir dir;
    const std::string target = dir.file("out.img");
    auto entries = [&] {
        return std::distance(fs::directory_iterator(dir.path), fs::directory_iterator());
    };
    {
        WriterParams p = params;
        EngineControl control;
        write(Image(), p, target, control);
        EXPECT_EQ(entries(), 0) << "an empty image writes nothing";
    }
    {
        std::ofstream(target) << "old";
        WriterParams p = params;
        EngineControl control;
        control.abort = true;  // a cancel raised before the write
        EXPECT_THROW(write(sample, p, target, control), EngineAborted);
        EXPECT_TRUE(control.aborted());
        EXPECT_EQ(entries(), 1) << "the old target is kept, no temporary file";
        control.abort = false;
        std::vector<int> seen;
        control.progress = [&](int percent) { seen.push_back(percent); };
        write(sample, p, target, control);
        EXPECT_GT(fs::file_size(target), 3u) << "the old target is replaced";
        ASSERT_FALSE(seen.empty());
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        EXPECT_EQ(seen.back(), 100);
        EXPECT_EQ(entries(), 1);
    }
    {
        fs::remove(target);
        WriterParams p = params;
        EngineControl control;
        control.progress = [&](int) { control.abort = true; };
        EXPECT_THROW(write(sample, p, target, control), EngineAborted);
        EXPECT_EQ(entries(), 0) << "an aborted write leaves nothing";
    }
}

// Mean absolute difference per colour sample: how close a lossy coding came.
inline double MeanError(const Decoded& d, const Image& expected) {
    double sum = 0;
    for (int y = 0; y < d.height; ++y) {
        for (int x = 0; x < d.width; ++x) {
            const Rgb c = expected.pixel(x, y);
            const std::uint8_t* p = d.at(x, y);
            sum += std::abs(p[0] - c.r) + std::abs(p[1] - c.g) + std::abs(p[2] - c.b);
        }
    }
    return sum / (3.0 * d.width * d.height);
}

}  // namespace tess::testing
