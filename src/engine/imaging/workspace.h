// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The invisible image workspace a run loads into, processes and writes from: an
// ordered list of layers (layer 0 the photo), the current layer, the background colour,
// the writer parameters and the engine control (abort flag, progress, threads).
// It lives as long as its owner; the pipeline gives the writer parameters their defaults
// again before every load (writer_params.h).
//
// Not thread-safe: one worker uses it at a time; only control.abort may be written
// from another thread while it works.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/imaging/engine_control.h"
#include "engine/imaging/image.h"
#include "engine/imaging/resample.h"
#include "engine/imaging/writer_params.h"

namespace tess {

struct Layer {
    Image image;
    bool visible = true;
    int opacity = 255;   // 0..255, 255 opaque
    std::int32_t x = 0;  // top-left corner relative to layer 0's, may be negative
    std::int32_t y = 0;
    bool excludedFromExtent = false;
};

// The fixed background colour: the same in the window and the batch command, so that
// results do not depend on the desktop theme.
inline constexpr Rgb kWorkspaceBackground{240, 240, 240};

class Workspace {
  public:
    Workspace();

    std::vector<Layer>& layers() { return m_layers; }
    const std::vector<Layer>& layers() const { return m_layers; }
    std::size_t currentIndex() const { return m_current; }
    void setCurrent(std::size_t index);
    Layer& currentLayer() { return m_layers[m_current]; }
    Image& currentImage() { return m_layers[m_current].image; }
    const Image& currentImage() const { return m_layers[m_current].image; }

    Rgb background = kWorkspaceBackground;
    bool EnableAlphaChannel = true;
    WriterParams params;
    EngineControl control;

    // Copies other's settings: background, EnableAlphaChannel, params and of control the
    // threads, the progress callback and the result rules; not the layers, the abort flag
    // or alsoAbort, which belong to the work in progress. The one place that lists them,
    // so that a workspace made for one photo of a run misses none.
    void copySettingsFrom(const Workspace& other);

    // Deletes every layer above layer 0, makes layer 0 current and fills its image with
    // the background colour (the size stays).
    void ClearWorkspace();

    // Appends a layer (visible, opacity 255, at 0, 0) with an image of the current
    // image's size and form, and makes it current.
    void AddLayer();
    // Resamples the current layer's image (see resample.h for the size rule).
    void Resample(int widthPx, int heightPx, TResampleFilter filter);
    // Flattens all layers into layer 0 (24-bit; opaque unless layer 0 has transparency,
    // which is kept, see MergeLayerImages); other layers are deleted.
    void MergeLayers();

  private:
    std::vector<Layer> m_layers;
    std::size_t m_current = 0;
};

}  // namespace tess
