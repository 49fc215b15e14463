/*
 * Pairs vertex and fragment stages, held as GLSL text, that hand values on through matching out
 * and in names, so a varying renamed or retyped in one stage must change in its partner too.
 * kScreenVertex serves both the sky and the picture fragments, and makes its triangle from
 * gl_VertexID alone, so it reads no vertex attributes. The mesh and depth-only vertex stages share
 * attribute locations 0 and 3, where the instance matrix fills locations 3 to 6, so one vertex
 * layout can feed both. They also compute gl_Position by the same products; altering one alone
 * would break the exact depth match between the passes.
 */
#pragma once
// The renderer's GLSL programs (OpenGL 3.3 core).

namespace rk::render::shaders {

// Meshes, instanced: lit by the sun (with its shadow map), the ambient light and up to four
// point or spot lights, fogged with distance; or flat-coloured for the mini-map.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iUvOffset;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uTexelMetres;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vLight;
invariant gl_Position;  // the same depth as the depth pass's, to the bit
void main() {
  vec4 world = iModel * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vNormal = transpose(inverse(mat3(iModel))) * aNormal;
  // Texture coordinates in metres of the object's own faces, so a scaled box tiles its texture
  // rather than stretching it, and a moving body carries its paint along.
  vec3 size = vec3(length(iModel[0].xyz), length(iModel[1].xyz), length(iModel[2].xyz));
  vec3 p = aPos * size;
  vec3 n = abs(aNormal);
  vec2 plane = n.y > 0.5 ? p.xz : (n.x > 0.5 ? p.zy : p.xy);
  vUv = plane / uTexelMetres + iUvOffset.xy;
  vColor = iColor;
  vLight = uLightViewProj * world;
  gl_Position = uViewProj * world;
}
)";

// Each light packs two values into w: the position's w is its range, the direction's w the cosine
// where its cone begins. A cosine below -0.5 means no cone; otherwise 0.9 gives nothing at 0.9 and
// full light from 0.95. Brightness falls with the square of the remaining range, so halfway out a
// quarter is left. uLightCount must not pass 4, the arrays' size, and the two fog distances must
// differ, as their difference is a divisor: with 60 and 320, a point 190 away is half fogged.
// Points outside the shadow map count as sunlit, and the 0.0015 taken off the depth keeps surfaces
// from shadowing themselves.
inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vLight;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadow;
uniform bool uFlat;
uniform bool uShadows;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uCameraPosition;
uniform int uLightCount;
uniform vec4 uLightPosition[4];
uniform vec4 uLightDirection[4];
uniform vec3 uLightColor[4];
out vec4 fragColor;

float sunShadow() {
  vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
  if (!uShadows || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // One lookup: the shadow map's linear filtering blends the four nearest comparisons.
  return texture(uShadow, vec3(p.xy, p.z - 0.0015));
}

void main() {
  vec3 base = texture(uTexture, vUv).rgb * vColor.rgb;
  if (uFlat) {
    fragColor = vec4(base, 1.0);
    return;
  }
  // Lit on the side the camera sees, whichever way a mesh winds its triangles (the world is
  // left-handed, the shapes' faces wind the other way round on screen).
  vec3 n = normalize(vNormal);
  if (dot(n, uCameraPosition - vWorld) < 0.0) n = -n;
  // The scene's ambient and sun are given as a phone's screen shows them; kept under 1 together
  // so that a shadow still shows on a sunlit wall.
  vec3 light = uAmbient * 0.7 + uSunColor * 0.45 * max(dot(n, -uSunDirection), 0.0) * sunShadow();
  for (int i = 0; i < uLightCount; ++i) {
    vec3 toLight = uLightPosition[i].xyz - vWorld;
    float d = length(toLight);
    vec3 l = toLight / max(d, 1e-4);
    float fade = clamp(1.0 - d / uLightPosition[i].w, 0.0, 1.0);
    float cone = uLightDirection[i].w < -0.5
        ? 1.0 : smoothstep(uLightDirection[i].w, uLightDirection[i].w + 0.05,
                           dot(-l, uLightDirection[i].xyz));
    light += uLightColor[i] * fade * fade * cone * max(dot(n, l), 0.0);
  }
  vec3 color = base * light;
  float fog = clamp((length(vWorld - uCameraPosition) - uFogRange.x) / (uFogRange.y - uFogRange.x),
                    0.0, 1.0);
  fragColor = vec4(mix(color, uFogColor, fog), 1.0);
}
)";

// Depth only: the sun's shadow map, and the view's depth before it is shaded, so that each
// pixel is shaded once.
inline constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in mat4 iModel;
uniform mat4 uViewProj;
invariant gl_Position;
void main() {
  vec4 world = iModel * vec4(aPos, 1.0);
  gl_Position = uViewProj * world;
}
)";
// The body is empty because depth comes from the vertex stage's gl_Position and is written without
// a fragment output. Nothing here sets a colour, so a pass using it needs colour writes off or no
// colour attachment; otherwise the colour it leaves is undefined. It also neither discards nor
// writes gl_FragDepth, which leaves the stored depth exactly as interpolated, as an equal-depth
// test in a later shading pass relies on.
inline constexpr const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// A triangle over the whole viewport, for the sky and the picture passes.
inline constexpr const char* kScreenVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// The sky: the sky colour overhead, fading into the fog colour at the horizon and below it.
inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vUv;
uniform mat4 uInverseViewProj;
uniform vec3 uCameraPosition;
uniform vec3 uSkyColor;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
  vec4 far = uInverseViewProj * vec4(vUv * 2.0 - 1.0, 1.0, 1.0);
  vec3 direction = normalize(far.xyz / far.w - uCameraPosition);
  float up = clamp(direction.y, 0.0, 1.0);
  fragColor = vec4(mix(mix(uSkyColor, uFogColor, 0.55), uSkyColor, sqrt(up)), 1.0);
}
)";

// The picture onto the screen, through the water-drop lens filter while it is on: drops of the
// filter's two sizes lie on a grid of cells, run down at its speed and bend the picture behind
// them.
inline constexpr const char* kPictureFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uPicture;
uniform bool uLens;
uniform float uTime;
uniform vec2 uDropSize;
uniform float uSpeed;
uniform float uAspect;
out vec4 fragColor;
vec3 hash3(vec2 p) {
  vec3 q = fract(vec3(p.xyx) * vec3(0.1031, 0.1030, 0.0973));
  q += dot(q, q.yxz + 33.33);
  return fract((q.xxy + q.yzz) * q.zyx);
}
void main() {
  vec2 uv = vUv;
  vec3 tint = vec3(1.0);
  if (uLens) {
    vec2 grid = vec2(9.0 * uAspect, 9.0);
    for (int layer = 0; layer < 2; ++layer) {
      vec2 st = uv * grid * (layer == 0 ? 1.0 : 1.7);
      float column = floor(st.x);
      st.y += uTime * uSpeed * (0.35 + 0.4 * hash3(vec2(column, float(layer))).x);
      vec2 cell = floor(st);
      vec3 r = hash3(cell + float(layer) * 17.0);
      if (r.z < 0.6) continue;
      vec2 centre = 0.5 + (r.xy - 0.5) * 0.5;
      vec2 d = (fract(st) - centre) / max(uDropSize * (0.15 + 0.2 * r.x), vec2(0.02));
      float m = 1.0 - dot(d, d);
      if (m > 0.0) {
        // A drop is a small lens: it shows the picture behind it bent and turned about.
        uv -= d * sqrt(m) * 0.06 * (layer == 0 ? 1.0 : 0.6);
        tint = vec3(1.04, 1.06, 1.1);
      }
    }
    // A light mist over the whole lens.
    vec3 blur = (texture(uPicture, uv + vec2(0.002, 0.0)).rgb +
                 texture(uPicture, uv - vec2(0.002, 0.0)).rgb +
                 texture(uPicture, uv + vec2(0.0, 0.003)).rgb +
                 texture(uPicture, uv - vec2(0.0, 0.003)).rgb) * 0.25;
    fragColor = vec4(mix(blur, vec3(0.85, 0.9, 0.95), 0.05) * tint, 1.0);
    return;
  }
  fragColor = vec4(texture(uPicture, uv).rgb, 1.0);
}
)";

// The interface: quads in screen pixels, each a procedural shape (drawn from its distance to the
// shape's edge, so it is sharp at every size) or a glyph of the font atlas, cut by its fill.
inline constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec3 aSize;
uniform vec2 uScreen;
out vec2 vLocal;
out vec4 vColor;
flat out vec4 vShape;
flat out vec3 vSize;
void main() {
  vLocal = aLocal;
  vColor = aColor;
  vShape = aShape;
  vSize = aSize;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// For shapes, vLocal runs 0 to 1 over the quad and d is the distance to the edge in pixels,
// negative inside; coverage is 0.5 on the edge and fades over one pixel. A shape number without a
// branch keeps d at -1 and fills the whole quad. For a glyph, vLocal is the atlas coordinate
// instead, and the fill is skipped. The gauge's shade follows the place along the quad, not the
// amount, so a nearly empty one shows only its red end. In the radial fill, 0.25 ends at the
// right-hand side, and multiplying by r turns the angle left into pixels, keeping that edge
// equally soft.
inline constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vLocal;
in vec4 vColor;
flat in vec4 vShape;  // shape, corner, line width (pixels), fill method
flat in vec3 vSize;   // the quad's size in pixels, the fill amount
uniform sampler2D uAtlas;
out vec4 fragColor;
const float PI = 3.14159265;
float roundBox(vec2 p, vec2 halfSize, float r) {
  vec2 q = abs(p) - halfSize + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
  int shape = int(vShape.x + 0.5);
  vec4 color = vColor;
  float coverage = 1.0;
  if (shape == 7) {  // a glyph
    coverage = texture(uAtlas, vLocal).r;
  } else {
    vec2 size = vSize.xy;
    vec2 p = vLocal * size - size * 0.5;
    float radius = min(size.x, size.y) * 0.5;
    float d = -1.0;
    if (shape == 1) d = roundBox(p, size * 0.5, vShape.y);
    else if (shape == 2 || shape == 6) d = roundBox(p, size * 0.5, radius);
    else if (shape == 3 || shape == 8) d = length(p) - radius;
    else if (shape == 4) d = abs(length(p) - radius + vShape.z * 0.5) - vShape.z * 0.5;
    else if (shape == 5)
      d = abs(roundBox(p, size * 0.5 - vShape.z * 0.5, max(vShape.y - vShape.z * 0.5, 0.0))) -
          vShape.z * 0.5;
    coverage = clamp(0.5 - d, 0.0, 1.0);
    if (shape == 6) {  // the gauge: red when nearly empty, yellow, then green
      float t = vLocal.x;
      vec3 shade = t < 0.5 ? mix(vec3(0.9, 0.15, 0.1), vec3(0.95, 0.8, 0.1), t * 2.0)
                           : mix(vec3(0.95, 0.8, 0.1), vec3(0.2, 0.8, 0.25), t * 2.0 - 1.0);
      color.rgb *= shade;
    }
    if (shape == 8) {  // a face: dark eyes and a smile on the disc; y runs down the screen
      vec2 eye = vec2(abs(p.x) - radius * 0.34, p.y + radius * 0.2);
      float eyes = length(eye) - radius * 0.11;
      float smile = max(abs(length(p - vec2(0.0, radius * 0.02)) - radius * 0.5) - radius * 0.06,
                        radius * 0.2 - p.y);
      float ink = clamp(0.5 - min(eyes, smile), 0.0, 1.0);
      color.rgb = mix(color.rgb, vec3(0.18, 0.1, 0.07), ink);
    }
    int fill = int(vShape.w + 0.5);
    float amount = vSize.z;
    if (fill == 1) {
      coverage *= clamp(amount * size.x - vLocal.x * size.x + 0.5, 0.0, 1.0);
    } else if (fill == 2 && amount < 1.0) {
      // Clockwise from the top; y runs down the screen.
      float angle = atan(p.x, -p.y);
      if (angle < 0.0) angle += 2.0 * PI;
      float r = length(p);
      coverage *= amount <= 0.0 ? 0.0 : clamp((amount * 2.0 * PI - angle) * r + 0.5, 0.0, 1.0);
    }
  }
  fragColor = vec4(color.rgb, color.a * coverage);
  if (fragColor.a <= 0.0) discard;
}
)";

}  // namespace rk::render::shaders
