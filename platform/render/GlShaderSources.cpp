#include "platform/render/GlShaderSources.h"

namespace Platform::Render::GlShaders {

const char* VersionHeader(bool es) {
    return es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
              : "#version 330 core\nprecision highp float;\nprecision highp int;\n";
}

// Fog shared by every fragment program: x mode (0 off, 1 linear, 2 exp, 3 exp2), y start, z end,
// w density.
const char* const kFog = R"(
uniform vec4 uFogColor;
uniform vec4 uFogParams;
float FogAmount(float d) {
    if (uFogParams.x < 0.5) return 0.0;
    if (uFogParams.x < 1.5) return clamp((d - uFogParams.y) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);
    float k = uFogParams.w * d;
    if (uFogParams.x < 2.5) return 1.0 - exp(-k);
    return 1.0 - exp(-k * k);
}
)";

const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aWorld0;
layout(location = 4) in vec4 aWorld1;
layout(location = 5) in vec4 aWorld2;
layout(location = 6) in vec4 aWorld3;
uniform mat4 uViewProjection;
out vec3 vWorldPosition;
out vec3 vNormal;
void main() {
    mat4 world = mat4(aWorld0, aWorld1, aWorld2, aWorld3);
    vec4 p = world * vec4(aPosition, 1.0);
    // Normals through the inverse transpose without inverting: for rotation times scale
    // (no shear) it is the matrix with each column divided by its squared length.
    mat3 m = mat3(world);
    vec3 lengths2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vNormal = m * (aNormal / max(lengths2, vec3(1e-12)));
    vWorldPosition = p.xyz;
    gl_Position = uViewProjection * p;
}
)";

const char* const kMeshFragment = R"(
in vec3 vWorldPosition;
in vec3 vNormal;
layout(location = 0) out vec4 oColor;
uniform vec3 uCameraPosition;
uniform vec4 uMainColor;
uniform vec4 uEmissionColor;
#ifdef LIT
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientColor;
uniform float uSpecular;
uniform float uShininess;
#endif
void main() {
    vec3 color = uMainColor.rgb;
#ifdef LIT
    vec3 n = normalize(vNormal);
    vec3 l = -uLightDirection;
    float diffuse = max(dot(n, l), 0.0);
    // Faces that look up get a little more ambient than faces that look down.
    vec3 ambient = uAmbientColor * (0.8 + 0.3 * n.y);
    vec3 v = normalize(uCameraPosition - vWorldPosition);
    vec3 h = normalize(l + v);
    float specular = diffuse > 0.0 ? pow(max(dot(n, h), 0.0), max(uShininess, 1.0)) * uSpecular : 0.0;
    color = color * (ambient + uLightColor * diffuse) + uLightColor * specular;
#endif
    color += uEmissionColor.rgb;
    color = mix(color, uFogColor.rgb, FogAmount(length(vWorldPosition - uCameraPosition)));
    oColor = vec4(color, uMainColor.a);
}
)";

const char* const kSkyVertex = R"(
uniform mat4 uSkyInverse;
out vec4 vDirection;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    gl_Position = vec4(p, 1.0, 1.0);
    vDirection = uSkyInverse * vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(
in vec4 vDirection;
layout(location = 0) out vec4 oColor;
uniform vec4 uTopColor;
uniform vec4 uHorizonColor;
uniform vec4 uBottomColor;
uniform float uExponent;
void main() {
    vec3 d = normalize(vDirection.xyz / vDirection.w);
    float e = max(uExponent, 0.01);
    vec3 color = d.y >= 0.0 ? mix(uHorizonColor.rgb, uTopColor.rgb, pow(d.y, e))
                            : mix(uHorizonColor.rgb, uBottomColor.rgb, pow(-d.y, e));
    oColor = vec4(color, 1.0);
}
)";

const char* const kDynamicVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vWorldPosition;
out vec2 vUv;
out vec4 vColor;
void main() {
    vWorldPosition = aPosition;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kDynamicFragment = R"(
in vec3 vWorldPosition;
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
uniform vec3 uCameraPosition;
uniform int uShape; // 0 textured rectangle, 1 soft disc, 2 ribbon with soft edges, 3 blob shadow
uniform sampler2D uTexture;
uniform vec4 uMainColor;
uniform float uSoftness;
uniform float uAdditive;
void main() {
    vec4 c = vColor * uMainColor;
    float soft = clamp(uSoftness, 0.001, 1.0);
    if (uShape == 0) {
        c *= texture(uTexture, vUv);
    } else if (uShape == 1) {
        float d = length(vUv * 2.0 - 1.0);
        c.a *= 1.0 - smoothstep(1.0 - soft, 1.0, d);
    } else if (uShape == 2) {
        float d = abs(vUv.y * 2.0 - 1.0);
        c.a *= 1.0 - smoothstep(1.0 - soft, 1.0, d);
    } else {
        float d = clamp(length(vUv * 2.0 - 1.0), 0.0, 1.0);
        float a = 1.0 - d * d;
        c.a *= a * a;
    }
    if (c.a <= 0.002) discard;
    float fog = FogAmount(length(vWorldPosition - uCameraPosition));
    // Additive light fades to nothing in the fog rather than to the fog colour.
    c.rgb = mix(c.rgb, uAdditive > 0.5 ? vec3(0.0) : uFogColor.rgb, fog);
    oColor = c;
}
)";

} // namespace Platform::Render::GlShaders
