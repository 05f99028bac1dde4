# Third-party libraries, all from Debian packages (scripts/setup installs them).
# Their headers are included as SYSTEM so their warnings never fail our build.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(glm REQUIRED)
find_package(SQLite3 REQUIRED)
if(PARKSIM_BENCH)
  find_package(benchmark REQUIRED)
endif()
# Decoders of outside files: the hardened libraries (no stb).
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
# The developer inspector's immediate-mode UI (developer code only; with its SDL2 and OpenGL 3 backends).
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)

# Video files (MP4 with H.264, WebM with VP8/VP9): demuxing, decoding and pixel conversion.
pkg_check_modules(AVFORMAT REQUIRED IMPORTED_TARGET libavformat)
pkg_check_modules(AVCODEC REQUIRED IMPORTED_TARGET libavcodec)
pkg_check_modules(SWSCALE REQUIRED IMPORTED_TARGET libswscale)
pkg_check_modules(AVUTIL REQUIRED IMPORTED_TARGET libavutil)

foreach(t PkgConfig::PNG PkgConfig::JPEG PkgConfig::VORBISFILE PkgConfig::FREETYPE PkgConfig::BULLET PkgConfig::SDL2 PkgConfig::EPOXY PkgConfig::EGL
    PkgConfig::IMGUI PkgConfig::AVFORMAT PkgConfig::AVCODEC PkgConfig::SWSCALE PkgConfig::AVUTIL)
  get_target_property(dirs ${t} INTERFACE_INCLUDE_DIRECTORIES)
  if(dirs)
    set_target_properties(${t} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${dirs}")
  endif()
endforeach()

# glm: left-handed conventions and experimental extensions (euler angles) used engine-wide.
add_library(parksim_glm INTERFACE)
target_link_libraries(parksim_glm INTERFACE glm::glm)
target_compile_definitions(parksim_glm INTERFACE GLM_ENABLE_EXPERIMENTAL)

# Digests (libcrypto EVP) and HTTP(S) (libcurl) for the platform layer.
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
# The loopback test servers (tests only).
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
