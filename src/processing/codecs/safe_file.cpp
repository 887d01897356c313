/*
 * Writes a file under a temporary name beside its target and puts it in place only when complete.
 * The constructor opens the temporary file, write appends to it, and commit flushes, closes and
 * renames it. Writes must come before commit, which gives up the stream. Without a successful
 * commit the destructor deletes the temporary file, so an existing target stays as it was.
 */
#include "processing/codecs/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "processing/imaging/engine_error.h"

namespace tess {

namespace {

// "a.png" gives ".", "/a.png" gives "/" and "/out/a.png" gives "/out".
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The mode a plain creat() would give: 0666 less the umask, read without changing it
// for good (umask has no query form).
mode_t creationMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A umask of 022 gives 0644; mkstemp alone would leave the file at 0600.
    return 0666 & ~mask;
}

}  // namespace

SafeFile::SafeFile(const std::string& targetPath) : m_target(targetPath) {
    // Hidden, in the same folder so that rename() is atomic and cannot cross devices.
    std::string pattern = folderOf(targetPath) + "/." + nameOf(targetPath) + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        throw EngineError("Unable to create " + targetPath + ": " + std::strerror(errno));
    }
    ::fchmod(fd, creationMode());
    m_tempPath = pattern;
    m_stream = ::fdopen(fd, "wb");
    if (!m_stream) {
        // Saved first, as close and unlink may overwrite errno. The destructor does not run when a
        // constructor throws, so both are cleaned up here.
        const int err = errno;
        ::close(fd);
        ::unlink(m_tempPath.c_str());
        throw EngineError("Unable to create " + targetPath + ": " + std::strerror(err));
    }
}

SafeFile::~SafeFile() {
    if (m_stream) std::fclose(m_stream);
    if (!m_committed && !m_tempPath.empty()) ::unlink(m_tempPath.c_str());
}

void SafeFile::write(const void* data, std::size_t size) {
    if (size == 0) return;
    if (std::fwrite(data, 1, size, m_stream) != size) {
        throw EngineError("Unable to write " + m_target + ": " + std::strerror(errno));
    }
}

void SafeFile::commit() {
    std::FILE* s = m_stream;
    // Cleared before anything can fail, so the destructor cannot close the stream a second time.
    m_stream = nullptr;
    int err = 0;
    // The data must reach the disk before the rename, or a crash could leave the target name on an
    // incomplete file.
    if (std::fflush(s) != 0 || ::fsync(::fileno(s)) != 0) err = errno;
    if (std::fclose(s) != 0 && err == 0) err = errno;
    // Runs only when all earlier steps succeeded; err keeps the first failure.
    if (err == 0 && ::rename(m_tempPath.c_str(), m_target.c_str()) != 0) err = errno;
    if (err != 0) {
        throw EngineError("Unable to write " + m_target + ": " + std::strerror(err));
    }
    m_committed = true;
}

}  // namespace tess
