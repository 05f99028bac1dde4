# Warnings are errors in every build, so a warning never first shows up in CI.
add_compile_options(-Wall -Wextra -Wpedantic -Werror)
# Known GCC 12 false positives, disabled here and nowhere else:
#  - array-bounds / stringop-overflow / stringop-overread: spurious at -O2 with std::vector and std::string inlining.
#  - maybe-uninitialized: spurious through std::optional and std::variant moves.
#  - dangling-reference is GCC 13+, not needed on 12.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-maybe-uninitialized)
endif()
# The fuzz build: every library is instrumented for coverage; only the harnesses link libFuzzer's main.
if(PARKSIM_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "PARKSIM_FUZZ needs clang (the fuzz preset uses clang-16)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(PARKSIM_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
