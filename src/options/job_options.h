// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one record of every option of a batch job, its defaults, the fixed item
// lists behind its index fields, and the rules that derive values from it.
//
// JobOptions is a plain value: copying it is the job snapshot. It holds no Qt
// objects besides QString and is not shared between threads; the window owns
// one, the batch command owns one, and a running job works on its own copy.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tess {

struct JobOptions {
    // Field names are the settings-file keys, exactly (see settings_file.h).

    // Task panel (section "General", except Watermark and WatermarkPath: "Output").
    QString Output;              // output folder; empty until filled with DefaultOutputFolder()
    bool Resize = true;          // resize task on
    qint32 ResizeItem = 3;       // preset index 0..8 (resize_presets.h); 3 is 640 x 480
    qint32 CustomWidth = 1280;   // width of preset 8; 16..6000 when set by the custom size dialog
    qint32 CustomHeight = 1024;  // height of preset 8
    bool Convert = true;         // convert task on
    qint32 ConvertItem = 0;      // output format 0..8, ConvertCaptions()
    bool Rename = false;         // rename task on
    QString RenameText;          // base text of the new file names
    bool Watermark = false;      // add-watermark task on
    QString WatermarkPath;       // image laid over each photo
    bool Update = true;          // check for a newer version at start-up
    qint32 RenameStart = 1;      // the first running number of the new names
    qint32 CustomMode = 0;       // what the custom size means, CustomModes below

    // Output settings dialog (section "Output"). Booleans, then 16-bit signed
    // integers: a settings file value keeps only its low 16 bits.
    bool Proportions = true;     // keep proportions of the source image when resizing
    bool Progressive = false;    // progressive JPEG
    bool Interlaced = false;     // interlaced PNG
    bool RLE = false;            // run-length-encoded BMP
    bool GIFInterlaced = false;  // interlaced GIF
    bool Huffman = false;        // JPEG with optimal Huffman tables
    bool UseOriginal = false;    // keep the source's format settings (format options not applied)
    bool AutoRotate = true;      // turn photos upright as their EXIF orientation says
    qint16 ResizeFilter = 7;     // 0..13, ResizeFilterCaptions()
    qint16 JPEGQuality = 80;     // 0..100
    qint16 PNGFilter = 0;        // 0..2, PNGFilterCaptions()
    qint16 Compression = 9;      // 0..9, CompressionCaptions()
    qint16 Smooth = 0;           // JPEG smoothing 0..100
    qint16 ColorSpace = 0;       // 0..5, ColorSpaceCaptions()
    qint16 DCT = 0;              // 0..2, DCTCaptions()
    qint16 TIFFCompression = 0;  // 0..8, TIFFCompressionCaptions()
    qint16 LayerPosition = 8;    // watermark position 0..8, LayerPositionCaptions()
    qint16 MarginX = 0;          // watermark horizontal margin, pixels, 0..1000
    qint16 MarginY = 0;          // watermark vertical margin, pixels, 0..1000
    qint16 Opacity = 255;        // watermark opacity 0..255, 255 = opaque
    qint16 Metadata = 0;         // 0 keep all, 1 remove private data, 2 remove all but the profile
    qint16 ColorProfile = 0;     // 0 keep the photo's profile, 1 convert to sRGB
    bool KeepFolders = false;    // results keep their path below the folder they were added with
    qint32 ExistingFiles = 0;    // a target that exists before the run, ExistingFileModes below
    bool KeepFileTime = false;   // a result's modification time is its source's
    qint32 TargetSizeKB = 0;     // JPEG results at the highest quality within this size; 0 off
    // The writers of WebP, AVIF, HEIC and JPEG XL. A value outside its range is kept as it
    // is and used at the nearest end (an index outside its list as item 0).
    qint16 WebPQuality = 80;    // 1..100
    bool WebPLossless = false;  // lossless WebP (the quality is then not used)
    qint16 AVIFQuality = 60;    // 1..100, 100 lossless
    qint16 AVIFSpeed = 6;       // 0 (slowest, smallest) .. 10
    qint16 AVIFChroma = 0;      // 0 = 4:2:0, 1 = 4:4:4, AVIFChromaCaptions()
    qint16 HEICQuality = 80;    // 1..100
    qint16 JXLQuality = 90;     // 1..100, 100 lossless
    bool JXLLossless = false;   // lossless JPEG XL whatever the quality
    qint16 JXLEffort = 7;       // 1 (fastest) .. 9

    // Derived, never stored: the size the resize task aims at. Set only by
    // UpdateTargetSize(); 0 x 0 when ResizeItem names no preset.
    qint32 TargetWidth = 0;
    qint32 TargetHeight = 0;

    bool operator==(const JobOptions&) const = default;
};

// Indices of ConvertItem.
namespace ConvertItems {
inline constexpr int JPEG = 0;
inline constexpr int PNG = 1;
inline constexpr int BMP = 2;
inline constexpr int GIF = 3;
inline constexpr int TIFF = 4;
inline constexpr int WebP = 5;
inline constexpr int AVIF = 6;
inline constexpr int HEIC = 7;
inline constexpr int JXL = 8;
}  // namespace ConvertItems

// Values of CustomMode: how preset 8 sizes a photo. Every mode only reduces.
namespace CustomModes {
inline constexpr int Box = 0;        // within CustomWidth x CustomHeight
inline constexpr int LongEdge = 1;   // the longer side at most CustomWidth
inline constexpr int ShortEdge = 2;  // the shorter side at most CustomWidth
inline constexpr int Percent = 3;    // CustomWidth percent (1..100) of each side
}  // namespace CustomModes

// Values of ExistingFiles.
namespace ExistingFileModes {
inline constexpr int Replace = 0;   // the result replaces the file
inline constexpr int Skip = 1;      // the photo is not processed ("... Skipped")
inline constexpr int KeepBoth = 2;  // the result takes the first free "NAME (2).ext"
}  // namespace ExistingFileModes

// The defaults of every field with Output = DefaultOutputFolder() and the target
// size derived (640 x 480). A default-constructed JobOptions is the same with an
// empty Output and a 0 x 0 target: what a missing settings file gives.
JobOptions DefaultJobOptions();

// The user's Pictures folder + "/My photos" (QStandardPaths::PicturesLocation;
// the home folder when the platform reports none).
QString DefaultOutputFolder();

// Sets TargetWidth x TargetHeight from ResizeItem (and, for preset 8, from
// CustomWidth x CustomHeight); an index outside 0..8 gives 0 x 0.
void UpdateTargetSize(JobOptions& options);

// "Restore Default Settings": every field back to its default, Output to
// DefaultOutputFolder(), except LayerPosition and Opacity, which keep their
// values; then the target size is derived anew. The caption of preset 8 follows
// from the restored custom size ("1280x1024 (Custom size)").
void RestoreDefaults(JobOptions& options);

// Captions of the fixed item lists, by index, exactly as the dialogs show them.
QStringList ConvertCaptions();          // "JPEG Format (*.jpg)" ...
QStringList ResizeFilterCaptions();     // "None " ... (items 0 and 10 end in a blank)
QStringList LayerPositionCaptions();    // "Top Left" ... "Bottom Right"
QStringList PNGFilterCaptions();        // "None", "Sub", "Paeth"
QStringList CompressionCaptions();      // "None", "1" ... "8", "Max"
QStringList ColorSpaceCaptions();       // "No change", "RGB" ...
QStringList DCTCaptions();              // "ISLOW", "IFAST", "FLOAT"
QStringList TIFFCompressionCaptions();  // "UNCOMPRESSED" ... "PACKBITS"
QStringList MetadataCaptions();         // "Keep all", "Remove private data (...)", "Remove all"
QStringList AVIFChromaCaptions();       // "4:2:0", "4:4:4"

// False for a Convert item whose format this build cannot write (HEIC when libheif has no
// HEVC encoder) and for an index outside the list: the task panel leaves such an item
// out, and the batch command refuses it.
bool ConvertItemWritable(int convertItem);

}  // namespace tess
