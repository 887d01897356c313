// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/imaging/workspace.h"

#include "engine/imaging/compose.h"

namespace tess {

// Holds a stack of layers and the index of the current one, which resizing and new layers work
// from. The stack starts with one layer and no method here shrinks it further, so index 0 stays
// valid.
Workspace::Workspace() {
    m_layers.emplace_back();
}

void Workspace::setCurrent(std::size_t index) {
    // With two layers, index 2 is ignored and the selection stays.
    if (index < m_layers.size()) m_current = index;
}

void Workspace::copySettingsFrom(const Workspace& other) {
    background = other.background;
    EnableAlphaChannel = other.EnableAlphaChannel;
    params = other.params;
    control.threads = other.control.threads;
    control.progress = other.control.progress;
    control.resultFile = other.control.resultFile;
}

void Workspace::ClearWorkspace() {
    // The bottom layer survives resize(1), so its old settings are reset below.
    m_layers.resize(1);
    m_current = 0;
    Layer& base = m_layers[0];
    base.visible = true;
    base.opacity = 255;
    base.x = base.y = 0;
    base.image.removeAlpha();
    base.image.fill(background);
}

void Workspace::AddLayer() {
    const Image& cur = currentImage();
    Layer layer;
    layer.image = Image(cur.width(), cur.height(), cur.form());
    // May reallocate m_layers, so cur must not be used after this.
    m_layers.push_back(std::move(layer));
    m_current = m_layers.size() - 1;
}

void Workspace::Resample(int widthPx, int heightPx, TResampleFilter filter) {
    tess::Resample(currentImage(), widthPx, heightPx, filter, control);
}

void Workspace::MergeLayers() {
    // Must precede resize(1), which destroys the upper layers being merged.
    Image merged = MergeLayerImages(m_layers, background, EnableAlphaChannel);
    m_layers.resize(1);
    m_layers[0].image = std::move(merged);
    m_layers[0].x = m_layers[0].y = 0;
    m_current = 0;
}

}  // namespace tess
