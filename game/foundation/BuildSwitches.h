#pragma once
// The build switches as compile-time values. cmake/BuildSwitches.cmake sets
// SW_<NAME> to 0 or 1 for the game library; a translation unit built without
// those definitions gets the shipping values below. Game code reads the
// switches through CustomGlobals::Configuration (game/foundation/CustomGlobals.h).

#ifndef SW_ALWAYS_UNLOCK_WORLDS
#define SW_ALWAYS_UNLOCK_WORLDS 0
#endif
#ifndef SW_USE_OSTREL_EDGE
#define SW_USE_OSTREL_EDGE 0
#endif
#ifndef SW_DISABLE_ANALYTICS
#define SW_DISABLE_ANALYTICS 0
#endif
#ifndef SW_DISABLE_CRASH_REPORTING
#define SW_DISABLE_CRASH_REPORTING 0
#endif
#ifndef SW_IS_DEV_ENVIRONMENT
#define SW_IS_DEV_ENVIRONMENT 0
#endif
#ifndef SW_ENABLE_AUTOMATIC_WIN_BUTTON_IN_GAME
#define SW_ENABLE_AUTOMATIC_WIN_BUTTON_IN_GAME 0
#endif
#ifndef SW_SHOW_FPS
#define SW_SHOW_FPS 0
#endif
#ifndef SW_SHOW_PROD_BUNDLES_WARNING_IF_NEEDED
#define SW_SHOW_PROD_BUNDLES_WARNING_IF_NEEDED 1
#endif
#ifndef SW_AT_ENABLED
#define SW_AT_ENABLED 0
#endif

namespace sprig::BuildSwitches {

inline constexpr bool ALWAYS_UNLOCK_WORLDS = SW_ALWAYS_UNLOCK_WORLDS != 0;
inline constexpr bool USE_OSTREL_EDGE = SW_USE_OSTREL_EDGE != 0;
inline constexpr bool DISABLE_ANALYTICS = SW_DISABLE_ANALYTICS != 0;
inline constexpr bool DISABLE_CRASH_REPORTING = SW_DISABLE_CRASH_REPORTING != 0;
inline constexpr bool IS_DEV_ENVIRONMENT = SW_IS_DEV_ENVIRONMENT != 0;
inline constexpr bool ENABLE_AUTOMATIC_WIN_BUTTON_IN_GAME = SW_ENABLE_AUTOMATIC_WIN_BUTTON_IN_GAME != 0;
inline constexpr bool SHOW_FPS = SW_SHOW_FPS != 0;
inline constexpr bool SHOW_PROD_BUNDLES_WARNING_IF_NEEDED = SW_SHOW_PROD_BUNDLES_WARNING_IF_NEEDED != 0;
inline constexpr bool AT_ENABLED = SW_AT_ENABLED != 0;

}  // namespace sprig::BuildSwitches
