#include "engine/imaging/writer_values.h"

namespace tess {

WriterValues MakeWriterValues(const WriterOptionIndices& o) {
    WriterValues v;
    v.JpegQuality = o.JPEGQuality;
    v.JpegProgressive = o.Progressive;
    v.JpegSmoothing = o.Smooth;
    v.JpegOptimalHuffman = o.Huffman;
    v.JpegDctMethod =
        o.DCT >= 0 && o.DCT <= 2 ? static_cast<TJpegDctMethod>(o.DCT) : TJpegDctMethod::ISLOW;
    // Only the nine items of the options list; the two Deflate values are a TIFF
    // source's own and cannot be chosen.
    v.TiffCompression = o.TIFFCompression >= 0 && o.TIFFCompression <= 8
                            ? static_cast<TTiffCompression>(o.TIFFCompression)
                            : TTiffCompression::UNCOMPRESSED;
    if (o.ColorSpace > 0) {
        v.SetJpegColorSpace = true;
        v.JpegColorSpace = o.ColorSpace <= 5 ? static_cast<TJpegColorSpace>(o.ColorSpace - 1)
                                             : TJpegColorSpace::RGB;
    }
    v.PngInterlaced = o.Interlaced;
    v.PngFilter = o.PNGFilter >= 0 && o.PNGFilter <= 2 ? static_cast<TPngFilter>(o.PNGFilter)
                                                       : TPngFilter::None;
    v.PngCompression = o.Compression >= 0 && o.Compression <= 9 ? o.Compression : 0;
    v.BmpCompression = o.RLE ? TBmpCompression::RLE : TBmpCompression::Uncompressed;
    v.GifInterlaced = o.GIFInterlaced;
    return v;
}

void ApplyWriterValues(WriterParams& p, const WriterValues& v) {
    p.JpegQuality = v.JpegQuality;
    p.JpegProgressive = v.JpegProgressive;
    p.JpegSmoothing = v.JpegSmoothing;
    p.JpegOptimalHuffman = v.JpegOptimalHuffman;
    p.JpegDctMethod = v.JpegDctMethod;
    p.TiffCompression = v.TiffCompression;
    if (v.SetJpegColorSpace) p.JpegColorSpace = v.JpegColorSpace;
    p.PngInterlaced = v.PngInterlaced;
    p.PngFilter = v.PngFilter;
    p.PngCompression = v.PngCompression;
    p.BmpCompression = v.BmpCompression;
    p.GifInterlaced = v.GifInterlaced;
}

}  // namespace tess
