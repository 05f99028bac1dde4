# The engine and platform layers never include game code (src/core ... src/tools, src/app).
set(_game_dirs core ui world vehicles promotion services metagame tools app)
file(GLOB_RECURSE _lower CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/engine/*.h ${PROJECT_SOURCE_DIR}/src/engine/*.cpp
  ${PROJECT_SOURCE_DIR}/src/platform/*.h ${PROJECT_SOURCE_DIR}/src/platform/*.cpp)
string(JOIN "|" _alt ${_game_dirs})
foreach(f ${_lower})
  file(STRINGS ${f} _hits REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${_alt})/")
  if(_hits)
    file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${f})
    message(FATAL_ERROR "Layering: ${_rel} includes game code: ${_hits}")
  endif()
endforeach()
