// SPDX-License-Identifier: GPL-3.0-or-later
// The newer formats' libraries are opened by the command only when a photo of their
// format needs them: a run of JPEGs (or --version) loads none of them, an AVIF photo
// loads libavif (read from the dynamic loader's own account, LD_DEBUG=files); one that
// cannot be opened fails its photos with the reason and the rest of the run goes on.

#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <QRegularExpression>

#include "cli/batch_process.h"
#include "support/photo_fixtures.h"

namespace tess {
namespace {

using testing::BatchRun;

class BatchLibraries : public testing::BatchProcessTest {
  protected:
    // The libraries of the newer formats that a run with args loaded.
    QStringList loaded(const QStringList& args) const {
        QProcessEnvironment env = environment();
        env.insert("LD_DEBUG", "files");
        BatchRun r;
        RunBatch(bytes(args), env, r);
        EXPECT_EQ(r.shellStatus(), 0) << r.err.toStdString();
        QStringList found;
        const QRegularExpression file(
            QStringLiteral(R"(file=(lib(?:heif|avif|jxl|jxl_threads|raw_r)\.so[.0-9]*) )"));
        for (auto m = file.globalMatch(QString::fromUtf8(r.err)); m.hasNext();) {
            const QString name = m.next().captured(1);
            if (!found.contains(name)) found.append(name);
        }
        return found;
    }
};

TEST_F(BatchLibraries, OpenedOnlyForPhotosOfTheirFormat) {
    testing::WritePhoto(in + "/a.jpg", 40, 30, ImageFormat::Jpeg);
    testing::WritePhoto(in + "/b.avif", 40, 30, ImageFormat::Avif);
    const QStringList job = {"-q", "--resize", "20x15", "--format", "png", "-o"};
    EXPECT_EQ(loaded({"--version"}), QStringList());
    EXPECT_EQ(loaded(job + QStringList{dir.path() + "/out1", in + "/a.jpg"}), QStringList());
    const QStringList withAvif = loaded(job + QStringList{dir.path() + "/out2", in + "/b.avif"});
    EXPECT_TRUE(withAvif.contains(QStringLiteral(TESSARINE_SONAME_AVIF)))
        << withAvif.join(' ').toStdString();
    EXPECT_FALSE(withAvif.contains(QStringLiteral(TESSARINE_SONAME_HEIF)));
}

TEST_F(BatchLibraries, AMissingLibraryFailsItsPhotosOnly) {
    testing::WritePhoto(in + "/a.jpg", 40, 30, ImageFormat::Jpeg);
    testing::WritePhoto(in + "/b.avif", 40, 30, ImageFormat::Avif);
    // A file of the library's name that is no library, found first.
    const QString libs = dir.path() + "/libs";
    testing::WriteBytes(libs + "/" + QStringLiteral(TESSARINE_SONAME_AVIF), "");
    QProcessEnvironment env = environment();
    env.insert("LD_LIBRARY_PATH", libs);
    const QString out = dir.path() + "/out";
    BatchRun r;
    RunBatch(bytes({"-q", "--resize", "20x15", "--format", "png", "-o", out, in}), env, r);
    EXPECT_EQ(r.shellStatus(), 1);
    EXPECT_EQ(testing::EntriesOf(out), QStringList{"a.png"});
    const QString err = QString::fromUtf8(r.err);
    EXPECT_TRUE(err.contains("b.avif: Cannot read " + in +
                             "/b.avif: the AVIF library could not be loaded (" + libs + "/" +
                             QStringLiteral(TESSARINE_SONAME_AVIF)))
        << err.toStdString();
}

}  // namespace
}  // namespace tess
