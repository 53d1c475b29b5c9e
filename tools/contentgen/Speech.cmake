# Libraries of the speech step (Speech.cpp): flite with its "slt" voice for
# English, espeak-ng for Spanish, libsox for trimming and levels, libvorbisenc
# for the clips (Debian flite1-dev, libespeak-ng-dev, libsox-dev,
# libvorbis-dev; see scripts/setup).
pkg_check_modules(ESPEAK_NG REQUIRED IMPORTED_TARGET espeak-ng)
pkg_check_modules(SOX REQUIRED IMPORTED_TARGET sox)
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
find_path(SW_FLITE_INCLUDE flite/flite.h REQUIRED)
add_library(sw_speech_libs INTERFACE)
foreach(lib flite_cmu_us_slt flite_usenglish flite_cmulex flite)
  find_library(SW_LIB_${lib} ${lib} REQUIRED)
  target_link_libraries(sw_speech_libs INTERFACE ${SW_LIB_${lib}})
endforeach()
target_include_directories(sw_speech_libs SYSTEM INTERFACE ${SW_FLITE_INCLUDE})
target_link_libraries(sw_speech_libs INTERFACE PkgConfig::ESPEAK_NG PkgConfig::SOX PkgConfig::VORBISENC m)
