#pragma once
// The six clip planes of a view-projection matrix (normals inward, unit length). A shape counts as
// outside only when it lies wholly behind one plane, so a few shapes near a corner pass.

#include "platform/math/Math.h"
#include "platform/render/Mesh.h"

#include <algorithm>

namespace Platform::Render {

struct Frustum {
    Vec4 Planes[6];

    explicit Frustum(const Mat4& viewProjection) {
        Vec4 rows[4];
        for (int i = 0; i < 4; ++i)
            rows[i] =
                Vec4(viewProjection[0][i], viewProjection[1][i], viewProjection[2][i], viewProjection[3][i]);
        for (int i = 0; i < 3; ++i) {
            Planes[2 * i] = rows[3] + rows[i];
            Planes[2 * i + 1] = rows[3] - rows[i];
        }
        for (auto& p : Planes)
            p /= std::max(glm::length(Vec3(p)), 1e-12f);
    }
    bool Intersects(const Bounds& b) const {
        for (const auto& p : Planes) {
            const Vec3 n(p);
            if (glm::dot(n, b.Center) + p.w + glm::dot(glm::abs(n), b.Extents) < 0.0f) return false;
        }
        return true;
    }
    bool IntersectsSphere(const Vec3& center, float radius) const {
        for (const auto& p : Planes)
            if (glm::dot(Vec3(p), center) + p.w < -radius) return false;
        return true;
    }
};

} // namespace Platform::Render
