# Third-party libraries of the browser build (preset `web`): static archives
# built for WebAssembly by scripts/web-deps into a prefix under the user cache
# folder. Each becomes an imported target with the name the native build's
# package lookups give, so the libraries' own CMake files stay the same.
# Archives are linked by path: a -lSDL2_image style flag would be taken by
# emscripten as a request for its downloadable port.
if(DEFINED ENV{SW_WEB_PREFIX})
  set(SW_WEB_PREFIX_DEFAULT "$ENV{SW_WEB_PREFIX}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(SW_WEB_PREFIX_DEFAULT "$ENV{XDG_CACHE_HOME}/sprigwells/web-deps/current")
else()
  set(SW_WEB_PREFIX_DEFAULT "$ENV{HOME}/.cache/sprigwells/web-deps/current")
endif()
set(SW_WEB_PREFIX "${SW_WEB_PREFIX_DEFAULT}" CACHE PATH "The wasm library prefix made by scripts/web-deps")
get_filename_component(SW_WEB_PREFIX_REAL "${SW_WEB_PREFIX}" REALPATH)
if(NOT EXISTS "${SW_WEB_PREFIX_REAL}/.complete")
  message(FATAL_ERROR "No wasm libraries at ${SW_WEB_PREFIX}: run scripts/web-deps first")
endif()

function(sw_web_library name)
  cmake_parse_arguments(ARG "" "" "ARCHIVES;DEPS;INCLUDES;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(paths)
  foreach(a ${ARG_ARCHIVES})
    set(p "${SW_WEB_PREFIX}/lib/${a}")
    if(NOT EXISTS "${p}")
      message(FATAL_ERROR "${p} is missing: run scripts/web-deps")
    endif()
    list(APPEND paths "${p}")
  endforeach()
  set(includes "${SW_WEB_PREFIX}/include")
  foreach(i ${ARG_INCLUDES})
    list(APPEND includes "${SW_WEB_PREFIX}/include/${i}")
  endforeach()
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${includes}"
    INTERFACE_LINK_LIBRARIES "${paths};${ARG_DEPS}"
    INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}")
endfunction()

sw_web_library(PkgConfig::SDL2 ARCHIVES libSDL2.a INCLUDES SDL2)
sw_web_library(sw_web_zlib ARCHIVES libz.a)
sw_web_library(PkgConfig::ZLIB DEPS sw_web_zlib)
sw_web_library(PkgConfig::LIBPNG ARCHIVES libpng16.a DEPS sw_web_zlib)
sw_web_library(PkgConfig::SDL2_IMAGE ARCHIVES libSDL2_image.a DEPS PkgConfig::SDL2 PkgConfig::LIBPNG INCLUDES SDL2)
sw_web_library(PkgConfig::SDL2_TTF ARCHIVES libSDL2_ttf.a libfreetype.a DEPS PkgConfig::SDL2 INCLUDES SDL2)
sw_web_library(PkgConfig::VORBISFILE ARCHIVES libvorbisfile.a libvorbis.a libogg.a)
sw_web_library(PkgConfig::LIBZIP ARCHIVES libzip.a DEPS sw_web_zlib)
sw_web_library(PkgConfig::SQLITE3 ARCHIVES libsqlite3.a)
sw_web_library(PkgConfig::XXHASH ARCHIVES libxxhash.a)
sw_web_library(PkgConfig::PCRE2 ARCHIVES libpcre2-8.a DEFINES PCRE2_STATIC)
sw_web_library(nlohmann_json::nlohmann_json)
sw_web_library(fmt::fmt ARCHIVES libfmt.a)

# libc++ 13 of this emscripten keeps coroutines under std::experimental: a
# small header maps them into std (cmake/web/include/coroutine).
# -sUSE_SDL=0: no SDL 1 headers of emscripten's own ahead of SDL2's.
add_compile_options(-fexceptions -sUSE_SDL=0 -Wno-deprecated-experimental-coroutine -isystem ${PROJECT_SOURCE_DIR}/cmake/web/include)
add_link_options(-fexceptions -sUSE_SDL=0)
