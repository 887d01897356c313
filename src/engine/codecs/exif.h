// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small, bounded reader of the metadata blocks the engine needs to understand (the
// rest is kept verbatim): the TIFF-structured EXIF data of JPEG APP1 / PNG eXIf blocks,
// and the Photoshop image resource block of JPEG APP13 that carries IPTC-IIM records.
//
// Our own code rather than libexiv2: we need a dozen tags and the raw bytes (the writers
// put the blocks back verbatim), a parser whose every offset is checked against the block
// and whose work is bounded, no C++ exceptions escaping a third-party codec on hostile
// input, and no further library in the engine's ring.
//
// Stateless and thread-safe. Parsing never throws; malformed parts are skipped. The
// changes it makes to a block are in place (numbers rewritten, entries removed with their
// values zeroed, the thumbnail replaced at the end), so that every offset of the block,
// the maker notes' own included, stays valid.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tess {

struct ExifSummary {
    // IFD0 (the primary image).
    std::string imageDescription;
    std::string documentName;
    std::string pageName;
    std::string make;
    std::string model;
    std::string software;
    std::string dateTime;
    std::string artist;
    std::string copyright;
    int orientation = 0;     // 1..8, 0 when absent
    double xResolution = 0;  // in resolutionUnit, 0 when absent
    double yResolution = 0;
    int resolutionUnit = 2;  // 1 none, 2 inch (the TIFF default), 3 centimetre
    // EXIF sub-IFD.
    std::string dateTimeOriginal;
    double exposureTimeS = 0;
    double fNumber = 0;
    double focalLengthMm = 0;
    int isoSpeed = 0;
    int pixelWidth = 0;  // PixelXDimension / PixelYDimension
    int pixelHeight = 0;
};

// data is the TIFF structure ("II*\0" or "MM\0*" header), without the "Exif\0\0" prefix.
// False when the header is not a TIFF header; otherwise fills what it finds.
bool ParseExif(const std::uint8_t* data, std::size_t size, ExifSummary& out);

// The Orientation value of EXIF data (1..8); 1 when the data has none, cannot be read or
// holds a value outside 1..8 (the picture is then taken as stored).
int ExifOrientation(const std::vector<std::uint8_t>& exif);

// What a result's EXIF data must say anew when it is written again.
struct ExifRewrite {
    bool upright = false;  // the pixels were turned upright: Orientation becomes 1
    int widthPx = 0;       // > 0: the result's size, for PixelXDimension / PixelYDimension
    int heightPx = 0;      // (EXIF sub-IFD) and ImageWidth / ImageLength of IFD0
};

// Rewrites the tags of `rewrite` that the data has (a tag it lacks is not added; the
// thumbnail's IFD is not touched). The value is written in the entry's own type, any of
// those ParseExif reads a number from (BYTE, SHORT, LONG, SSHORT, SLONG and the two
// rationals, as value / 1), in place; a size its type cannot hold turns a single value
// into a LONG one, which fits the same field. Data that is not TIFF-structured is left as
// it is. True when a byte changed.
bool RewriteExif(std::vector<std::uint8_t>& exif, const ExifRewrite& rewrite);

// Removes the private entries: the GPS directory, Artist, XPAuthor and the camera serial
// number of IFD0, the maker notes, owner name and body and lens serial numbers of the EXIF
// sub-IFD. The removed entries' values and the GPS directory are zeroed. True when one
// went.
bool RemovePrivateExif(std::vector<std::uint8_t>& exif);

// The JPEG thumbnail of IFD1 (JPEGInterchangeFormat and its length), empty when none.
std::vector<std::uint8_t> ExifThumbnail(const std::vector<std::uint8_t>& exif);
// True when the data has an IFD1 (with a thumbnail of any kind, or none readable).
bool HasExifThumbnailDirectory(const std::vector<std::uint8_t>& exif);
// Puts jpeg in the place of IFD1's JPEG thumbnail and makes IFD1 say so: offset, length,
// and, where IFD1 has them, ImageWidth / ImageLength, Compression 6 and Orientation 1.
// False (nothing useful done) when IFD1 has no JPEG thumbnail.
bool ReplaceExifThumbnail(std::vector<std::uint8_t>& exif, const std::vector<std::uint8_t>& jpeg,
                          int widthPx, int heightPx);
// Removes IFD1 and its thumbnail (IFD0 then points at no further directory). True when
// there was one.
bool DropExifThumbnail(std::vector<std::uint8_t>& exif);

// The IPTC-IIM records of a Photoshop "8BIM" resource block (resource 0x0404), data being
// the APP13 payload after its "Photoshop 3.0\0" signature. Empty when there are none.
std::vector<std::uint8_t> IptcFromPhotoshopResources(const std::uint8_t* data, std::size_t size);

}  // namespace tess
