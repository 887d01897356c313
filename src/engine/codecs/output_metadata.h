// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a result carries of its source's metadata and in which colours: the one layer
// between the readers, which record the blocks they found in WriterParams, and every
// writer, which puts back what is left there. A writer of a new format needs nothing of
// its own: it writes params.Exif, params.Xmp, params.Iptc and SourceIccProfile(params)
// where its container has a place for them, after PrepareOutput has run.
//
// Contract of PrepareOutput(format, image, params, rules), called once per photo just
// before the write, on the photo's own params (never shared between photos):
//  1. Colours. With rules.convertToSrgb, or when `format` cannot carry a colour profile
//     (FormatCarriesProfile), an RGB profile that is not sRGB (IsForeignRgbProfile) is
//     applied: the pixels (an Rgb24 image) or the entries (a Palette image) become sRGB,
//     perceptual intent, 8 bits. A result that can carry a profile then carries
//     LittleCMS's sRGB profile instead (params.IccProfile, and a JPEG source's APP2
//     profile chunks removed from params.JpegMarkers); one that cannot carries none. Grey
//     and bilevel images, profiles of other colour spaces and profiles LittleCMS cannot
//     read are left as they are. Without a conversion the profile is not touched.
//  2. EXIF (params.Exif, in place): Orientation 1 when rules.upright; the pixel sizes
//     (ImageWidth / ImageLength of IFD0, PixelXDimension / PixelYDimension) say the
//     image's size wherever they say another.
//  3. Filtering by rules.metadata:
//     - KeepAll: everything stays (the blocks are carried as the readers recorded them).
//     - RemovePrivate: the GPS directory, Artist, owner name, body / lens / camera serial
//       numbers and the maker notes leave the EXIF data (their bytes zeroed, nothing else
//       moves); XMP loses its location properties (exif:GPS*, photoshop:City / State /
//       Country, Iptc4xmpCore:Location / CountryCode / CreatorContactInfo, the IPTC
//       extension's LocationCreated / LocationShown), serial numbers and owner names
//       (aux:, exifEX:), dc:creator and tiff:Artist, and all of xmpMM (history, derived
//       from, document and instance IDs); IPTC-IIM loses By-line, City, Sub-location,
//       Province/State, Country code and name, and Contact. A JPEG source's blocks follow:
//       its APP13 keeps its other resources with the IPTC filtered (the stale digest
//       dropped), its extended-XMP blocks and APPn blocks of makers (APP3..APP12, APP15,
//       non-profile APP2) go, and a PNG source's XMP text is replaced and its "Author"
//       text dropped. A block that cannot be parsed is dropped whole rather than carried
//       unchecked.
//     - RemoveAll: EXIF, XMP, IPTC, every JPEG block but the profile chunks, PNG texts,
//       GIF comments and the TIFF descriptive texts are removed; the colour profile stays.
//  4. The EXIF thumbnail (IFD1) is made anew from `image` when rules.pictureChanged or
//     the colours were converted: a baseline JPEG of the result as a whole, its long side
//     that of the source's thumbnail (at most 160 pixels), with IFD1's offset, length and
//     sizes true. Where none can be made (no JPEG thumbnail, or the EXIF block would pass
//     the 64 KB of a JPEG APP1 block) IFD1 is dropped instead.
// Nothing else of params changes. Throws only std::bad_alloc and EngineError (memory).
// Thread-safe: the XMP toolkit is set up once, under a lock, for every thread.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/codecs/image_format.h"
#include "engine/imaging/image.h"
#include "engine/imaging/writer_params.h"

namespace tess {

// The values of the Metadata setting.
enum class MetadataRule { KeepAll = 0, RemovePrivate = 1, RemoveAll = 2 };

struct OutputRules {
    MetadataRule metadata = MetadataRule::KeepAll;
    bool convertToSrgb = false;   // the ColorProfile setting's value 1
    bool upright = false;         // the pixels were turned upright by their orientation
    bool pictureChanged = false;  // turned, resized or watermarked since the load
};

// False for the formats whose files (as this program writes them) have no place for a
// colour profile: GIF, BMP, ICO and JPEG 2000.
bool FormatCarriesProfile(ImageFormat format);

void PrepareOutput(ImageFormat format, Image& image, WriterParams& params,
                   const OutputRules& rules);

// The XMP packet without the private properties of RemovePrivate; empty when the packet
// cannot be parsed (or nothing is left of it).
std::string XmpWithoutPrivate(const std::string& packet);

// The IPTC-IIM records without the private datasets of RemovePrivate; empty when nothing
// valid is left.
std::vector<std::uint8_t> IptcWithoutPrivate(const std::vector<std::uint8_t>& iim);

}  // namespace tess
