# A module is one static library of one source folder (all .cpp files below it).
# Modules are always linked whole (WHOLE_ARCHIVE), so the type registrations in their
# .cpp files reach every program that links them.
#
#   parksim_module(NAME engine_core DIR src/engine/core DEPS ... LIBS ...)
#   parksim_tests(NAME engine_core_tests DIR tests/engine/core DEPS engine_core ...)
#   parksim_bench(NAME bench_core SOURCES bench/core_bench.cpp DEPS engine_core ...)
function(parksim_module)
  cmake_parse_arguments(M "" "NAME;DIR" "DEPS;LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${M_DIR}/*.cpp)
  add_library(${M_NAME} STATIC ${srcs})
  target_include_directories(${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  foreach(d ${M_DEPS})
    target_link_libraries(${M_NAME} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${d}>")
  endforeach()
  if(M_LIBS)
    target_link_libraries(${M_NAME} PUBLIC ${M_LIBS})
  endif()
endfunction()

function(parksim_tests)
  cmake_parse_arguments(T "" "NAME;DIR" "DEPS;LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${T_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${T_NAME} ${srcs})
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  foreach(d ${T_DEPS})
    target_link_libraries(${T_NAME} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${d}>")
  endforeach()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${T_NAME} PRIVATE
    PARKSIM_SOURCE_DIR="${PROJECT_SOURCE_DIR}" PARKSIM_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES TIMEOUT 120
      ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp;ASAN_OPTIONS=detect_leaks=1")
endfunction()

function(parksim_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;DEPS;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_include_directories(${B_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  foreach(d ${B_DEPS})
    target_link_libraries(${B_NAME} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${d}>")
  endforeach()
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${B_NAME} PRIVATE PARKSIM_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()
