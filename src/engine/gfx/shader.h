#pragma once
// A linked GLSL program with cached uniform locations, and the sources of the built-in shaders.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine::gfx {

class Shader {
public:
    // Compiles and links in the current context; nullptr and an error line (with the compiler log) on failure.
    static std::unique_ptr<Shader> Compile(const std::string& name, const char* vertexSource,
                                           const char* fragmentSource);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    unsigned int Program() const { return program_; }
    // Location of a uniform (-1 when the program lacks it), cached.
    int Location(const std::string& uniform);

    // The built-in program every mesh, line and 2D draw uses; kinds switch features through uniforms
    // (uLit, uVertexColor, uAlphaMask, uFog).
    static const char* BuiltinVertexSource();
    static const char* BuiltinFragmentSource();
    // The same programs with the sun's shadow-map lookup compiled in (a separate program, so frames without
    // shadows pay nothing for it on a software rasteriser).
    static std::string BuiltinShadowVertexSource();
    static std::string BuiltinShadowFragmentSource();

private:
    Shader() = default;
    std::string name_;
    unsigned int program_ = 0;
    std::uint64_t contextId_ = 0;
    std::unordered_map<std::string, int> locations_;
};

}  // namespace engine::gfx
