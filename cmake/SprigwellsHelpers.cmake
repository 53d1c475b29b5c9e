# Shared build settings for every target of our own.

if(SW_FUZZ)
  # Every library is instrumented for coverage; only the targets link libFuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link)
  set(SW_SANITIZE ON)
endif()
if(SW_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(SW_FUZZ)
  # clang 14 cannot assemble some coroutines with the function-type check on
  # beside the fuzzer's coverage ("cannot represent a difference across
  # sections"); that one check is left out of fuzz builds.
  add_compile_options(-fno-sanitize=function)
endif()

# Release builds of our own code: optimised for size (a frame's work is far
# under its budget either way, and the program's pages are memory the game
# holds from start to end: -Os keeps 1.1 MiB fewer of them resident than -O2),
# the loops that decode pictures and mix sound for speed (sw_optimise_for_speed);
# every function and object in a section of its own, so that the linker drops
# what nothing reaches. The web build's linker does that already.
if(NOT EMSCRIPTEN)
  set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")
  set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG")
  add_compile_options($<$<CONFIG:Release>:-ffunction-sections> $<$<CONFIG:Release>:-fdata-sections>)
  add_link_options($<$<CONFIG:Release>:LINKER:--gc-sections>)
endif()

# Strict warnings, as errors, for our own code only (third-party headers are
# included as system headers and stay quiet).
function(sw_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Werror
    -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Wunused
    -Woverloaded-virtual -Wimplicit-fallthrough
    -Wno-missing-field-initializers
    # GCC 12 at -O3 reports overlapping copies inside std::string concatenation
    # ("a" + std::to_string(i)) that cannot happen (a known compiler fault).
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)
endfunction()

# sw_library(NAME SOURCES ... DEPS ...): a static engine or game library whose
# headers are included as "engine/<lib>/Header.h" from the source root.
function(sw_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  sw_warnings(${name})
endfunction()

# sw_test(NAME SOURCES ... DEPS ...): a GoogleTest binary registered with CTest.
function(sw_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE SW_SOURCE_DIR="${PROJECT_SOURCE_DIR}" SW_BINARY_DIR="${PROJECT_BINARY_DIR}")
  sw_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
endfunction()

# Sources whose loops run over every pixel or sample, built for speed in release builds.
function(sw_optimise_for_speed)
  if(NOT EMSCRIPTEN)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "$<$<CONFIG:Release>:-O2>")
  endif()
endfunction()
