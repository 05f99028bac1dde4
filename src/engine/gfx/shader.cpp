/*
 * Builds GLSL programs, looks up their uniforms and holds the text of the built-in shaders.
 * Compile runs both sources through CompileStage, links the results and returns a Shader that
 * records the current context's id, which the destructor later uses to delete the program. The
 * sun-shadow variants are the same two source strings with one define inserted, so an edit to the
 * shared lighting or fog code reaches both programs.
 */
#include "engine/gfx/shader.h"

#include <epoxy/gl.h>

#include <vector>

#include "engine/base/log.h"
#include "engine/gfx/gl_context.h"
#include "engine/gfx/gl_internal.h"

namespace engine::gfx {
namespace {

// Returns 0 after logging the compiler's message, with the shader object already deleted; the
// caller owns any nonzero result. The log buffer holds at least one zeroed char, so an empty log
// still prints as a valid string.
GLuint CompileStage(const std::string& name, GLenum stage, const char* source) {
    GLuint s = glCreateShader(stage);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(len > 0 ? len : 1));
        glGetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
        LogError("Shader '" + name + "': " + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                 " stage does not compile: " + log.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// uTexST scales by xy, then shifts by zw: u = 0.5 with scale 2 and offset 0.25 becomes 1.25. The
// shadow lookup position is pushed 0.04 along the normal so a surface does not shadow itself, and
// the added 1e-6 keeps normalize defined when the normal is zero.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uTexST;
#ifdef SUN_SHADOW
uniform mat4 uShadowViewProj;
out vec4 vShadowPos;
#endif
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorldPos = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uTexST.xy + uTexST.zw;
    vColor = aColor;
#ifdef SUN_SHADOW
    vShadowPos = uShadowViewProj * (world + vec4(normalize(vNormal + vec3(1e-6)) * 0.04, 0.0));
#endif
    gl_Position = uViewProj * world;
}
)";

// A zero-length normal keeps diffuse at 1, so such geometry takes full light and skips the shadow
// lookup. uLightDir must arrive normalised, since the dot product uses it as is. Shadows fade over
// the outer twelfth of the map: 0.05 from an edge gives 0.6 of full strength. With a fog range of
// 0 to 300, a point 75 away keeps 0.75 of its own colour; the 1e-5 floor avoids dividing by zero
// when both ends are equal.
const char* kFragment = R"(#version 330 core
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform int uLit;
uniform int uVertexColor;
uniform int uAlphaMask;
uniform int uFog;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
#ifdef SUN_SHADOW
uniform sampler2DShadow uShadowMap;
in vec4 vShadowPos;
uniform float uShadowStrength;
// The share of the sun blocked at this point: one filtered (2x2 compare) tap of the shadow map, 0 outside it.
float SunShadow() {
    vec3 q = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (q.x <= 0.0 || q.x >= 1.0 || q.y <= 0.0 || q.y >= 1.0 || q.z >= 1.0) return 0.0;
    float lit = texture(uShadowMap, vec3(q.xy, q.z - 0.0008));
    // fade out toward the edge of the map so its end is not a line on the ground
    vec2 edge = min(q.xy, 1.0 - q.xy);
    return (1.0 - lit) * clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0);
}
#endif
void main() {
    vec4 tex = texture(uTex, vUv);
    vec4 c = uColor;
    if (uVertexColor != 0) c *= vColor;
    if (uAlphaMask != 0) c.a *= tex.a; else c *= tex;
    if (uLit != 0) {
        vec3 n = vNormal;
        float len = length(n);
        float diffuse = 1.0;
        if (len > 1e-6) {
            n /= len;
            if (!gl_FrontFacing) n = -n;
            diffuse = max(dot(n, -uLightDir), 0.0);
#ifdef SUN_SHADOW
            if (diffuse > 0.0) diffuse *= 1.0 - uShadowStrength * SunShadow();
#endif
        }
        c.rgb *= uAmbient + uLightColor * diffuse;
    }
    if (uFog != 0) {
        float d = distance(vWorldPos, uCameraPos);
        float f = clamp((uFogRange.y - d) / max(uFogRange.y - uFogRange.x, 1e-5), 0.0, 1.0);
        c.rgb = mix(uFogColor, c.rgb, f);
    }
    fragColor = c;
}
)";

}  // namespace

std::unique_ptr<Shader> Shader::Compile(const std::string& name, const char* vertexSource,
                                        const char* fragmentSource) {
    if (CurrentContextId() == 0) {
        LogError("Shader '" + name + "': no current GL context");
        return nullptr;
    }
    GLuint vs = CompileStage(name, GL_VERTEX_SHADER, vertexSource);
    if (vs == 0) return nullptr;
    GLuint fs = CompileStage(name, GL_FRAGMENT_SHADER, fragmentSource);
    if (fs == 0) {
        glDeleteShader(vs);
        return nullptr;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    glLinkProgram(prog);
    // Attached shaders are only marked for deletion and live as long as the program, so releasing
    // them here covers both the success and the failure path.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(prog, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(len > 0 ? len : 1));
        glGetProgramInfoLog(prog, static_cast<GLsizei>(log.size()), nullptr, log.data());
        LogError("Shader '" + name + "': program does not link: " + log.data());
        glDeleteProgram(prog);
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<Shader> s(new Shader());
    s->name_ = name;
    s->program_ = prog;
    s->contextId_ = CurrentContextId();
    return s;
}

Shader::~Shader() {
    const unsigned int prog = program_;
    if (prog != 0) internal::RunInContext(contextId_, [&] { glDeleteProgram(prog); });
}

// A result of -1 is cached too, so an absent uniform is queried just once. The first lookup of a
// name calls GL and needs the program's context current.
int Shader::Location(const std::string& uniform) {
    auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    const int loc = glGetUniformLocation(program_, uniform.c_str());
    locations_.emplace(uniform, loc);
    return loc;
}

const char* Shader::BuiltinVertexSource() { return kVertex; }
const char* Shader::BuiltinFragmentSource() { return kFragment; }

namespace {
// GLSL wants #version ahead of any other directive, so the define goes in after the first newline:
// index 18 for these sources. Both must keep #version on their first line.
std::string WithSunShadow(const char* source) {
    std::string s = source;
    s.insert(s.find('\n') + 1, "#define SUN_SHADOW\n");
    return s;
}
}  // namespace

std::string Shader::BuiltinShadowVertexSource() { return WithSunShadow(kVertex); }
std::string Shader::BuiltinShadowFragmentSource() { return WithSunShadow(kFragment); }

}  // namespace engine::gfx
