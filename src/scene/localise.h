// The localisation pass over a built scene: every text node's lines (string
// keys from its scene script) become the current language's strings.
//
// Main thread only; run once, after the scene is built and the strings are
// loaded.
#pragma once

#include "scene/scene.h"

namespace glScene {

// For each Text component: with no lines, its text is itself a key and is
// replaced by its string when the key is known; otherwise each line's string
// (an unknown key stands for itself) is appended to the text, one blank
// between them.
void LocaliseTextNodes(const Scene& scene);

}  // namespace glScene
