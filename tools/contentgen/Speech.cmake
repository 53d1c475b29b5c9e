# Libraries and tools of the speech step (Speech.cpp): flite with its "slt"
# voice for English, libsox for trimming and levels, libvorbisenc for the clips
# (Debian flite1-dev, libsox-dev, libvorbis-dev), and the espeak-ng program for
# Spanish (Debian espeak-ng); see scripts/setup.
find_program(SW_ESPEAK_NG espeak-ng REQUIRED)
pkg_check_modules(SOX REQUIRED IMPORTED_TARGET sox)
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
find_path(SW_FLITE_INCLUDE flite/flite.h REQUIRED)
add_library(sw_speech_libs INTERFACE)
foreach(lib flite_cmu_us_slt flite_usenglish flite_cmulex flite)
  find_library(SW_LIB_${lib} ${lib} REQUIRED)
  target_link_libraries(sw_speech_libs INTERFACE ${SW_LIB_${lib}})
endforeach()
target_include_directories(sw_speech_libs SYSTEM INTERFACE ${SW_FLITE_INCLUDE})
target_link_libraries(sw_speech_libs INTERFACE PkgConfig::SOX PkgConfig::VORBISENC m)
