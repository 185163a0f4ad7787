// The localisation pass over a built scene: every text node's lines (string
// keys from its scene script) become the current language's strings.
//
// Main thread only; run once, after the scene is built and the strings are
// loaded.
#pragma once

#include <cstdint>
#include <string>

#include "scene/scene.h"

namespace glScene {

// The most text one scene's localised texts may hold together: a string of
// the table can be long, and one key may be listed on many lines. The game's
// own screens need 252 bytes at most (their other texts are set as they
// run); 2 KB is 8x that.
constexpr uint64_t kSceneMaxLocalisedBytes = 2 * 1024;  // bytes

// For each Text component: with no lines, its text is itself a key and is
// replaced by its string when the key is known; otherwise each line's string
// (an unknown key stands for itself) is appended to the text, one blank
// between them. Once the texts would hold more than kSceneMaxLocalisedBytes
// together, the rest are left as they are and one message names the scene
// (its script) and what it exceeded.
void LocaliseTextNodes(const Scene& scene, const std::string& sceneName = "scene");

}  // namespace glScene
