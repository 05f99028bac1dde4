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

# Game code never includes developer code (src/dev): a release game links none of it.
set(_release_dirs core ui world vehicles promotion services metagame tools)
set(_release_files)
foreach(d ${_release_dirs})
  file(GLOB_RECURSE _f CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${d}/*.h ${PROJECT_SOURCE_DIR}/src/${d}/*.cpp)
  list(APPEND _release_files ${_f})
endforeach()
foreach(f ${_lower} ${_release_files})
  file(STRINGS ${f} _hits REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](dev/|imgui)")
  if(_hits)
    file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${f})
    message(FATAL_ERROR "Layering: ${_rel} includes developer code: ${_hits}")
  endif()
endforeach()
