#pragma once
// Merges never-moving mesh renderers into one mesh per material and layer, so a level's static
// geometry costs a draw per material instead of one instance per box (software GL pays per draw).
// The parts keep their renderers, flagged as drawn merged: they still feed the blob shadows'
// ground search with their own bounds but are not drawn alone. A merged renderer holds the same
// material object as its parts, so changes of that material's values show on it.

#include <cstddef>
#include <functional>

namespace Platform {
class SceneObject;
}

namespace Platform::Render {

class MeshRenderer;

struct MergeCounts {
    size_t Parts = 0;  // renderers now drawn through a merged mesh
    size_t Meshes = 0; // merged renderers made
};

/// Merges the active, opaque mesh renderers under `root` (itself included) that `isStatic`
/// accepts (all, when empty). Each merged mesh sits on a new child of `root` with vertices in
/// root's space, so it draws where its parts did. Only what never moves, hides or swaps its
/// material object may be merged: the merge does not follow such changes.
MergeCounts MergeStaticMeshes(SceneObject& root,
                              const std::function<bool(const MeshRenderer&)>& isStatic = {});

} // namespace Platform::Render
