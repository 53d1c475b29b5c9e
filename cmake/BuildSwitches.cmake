# The game's build switches: fixed when the game is built, read through
# CustomGlobals::Configuration (game/foundation/CustomGlobals.h). Each option becomes
# a compile definition SW_<NAME>=0|1 of sw_game (public, so the game's tests
# and the program see the same values).
#
#   cmake --preset debug -DSW_ENABLE_AUTOMATIC_WIN_BUTTON_IN_GAME=ON

option(SW_ALWAYS_UNLOCK_WORLDS "Every world and category counts as open without keys or finished puzzles" OFF)
option(SW_USE_OSTREL_EDGE "The staging API is the default of the edge-API debug switch" OFF)
option(SW_DISABLE_ANALYTICS "Use the development analytics object instead of the production one" OFF)
option(SW_DISABLE_CRASH_REPORTING "Keep crash capture of unhandled failures off" OFF)
option(SW_IS_DEV_ENVIRONMENT "Development content is the default of the test-bundles debug switch" OFF)
option(SW_ENABLE_AUTOMATIC_WIN_BUTTON_IN_GAME "The puzzle and race screens' win buttons win at once" OFF)
option(SW_SHOW_FPS "Keep a frames-per-second label on screen" OFF)
option(SW_SHOW_PROD_BUNDLES_WARNING_IF_NEEDED "Warn when production content is in use where it should not be" ON)
option(SW_AT_ENABLED "Automated-test build: defaults without downloads, connection checks succeed" OFF)

set(SW_BUILD_SWITCHES
  ALWAYS_UNLOCK_WORLDS USE_OSTREL_EDGE DISABLE_ANALYTICS DISABLE_CRASH_REPORTING IS_DEV_ENVIRONMENT
  ENABLE_AUTOMATIC_WIN_BUTTON_IN_GAME SHOW_FPS SHOW_PROD_BUNDLES_WARNING_IF_NEEDED AT_ENABLED)

if(TARGET sw_game)
  foreach(switch ${SW_BUILD_SWITCHES})
    if(SW_${switch})
      target_compile_definitions(sw_game PUBLIC SW_${switch}=1)
    else()
      target_compile_definitions(sw_game PUBLIC SW_${switch}=0)
    endif()
  endforeach()
endif()
