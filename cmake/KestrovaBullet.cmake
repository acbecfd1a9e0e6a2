# Bullet, the physics library. When its source is in external/bullet (scripts/fetch-bullet.sh
# puts Debian's source of the installed version there), it is compiled here into one static
# library linked straight into the game, as a phone build does. In the game a physics step runs
# once between two long frames, with cold caches: linked in, Bullet's code sits beside the
# engine's and its calls are direct instead of going through the shared libraries' PLT and GOT,
# and a room's step takes about a quarter less time (bench_room's physics_p50_ms and p99). A
# step with warm caches costs the same either way. Without the source, the installed shared
# libraries are used.
set(KESTROVA_BULLET_SOURCE "${PROJECT_SOURCE_DIR}/external/bullet"
    CACHE PATH "Bullet's source tree, compiled with the game (missing: the installed libraries)")

if(EXISTS "${KESTROVA_BULLET_SOURCE}/src/btBulletDynamicsCommon.h")
  set(bullet_src "${KESTROVA_BULLET_SOURCE}/src")
  file(GLOB_RECURSE bullet_sources CONFIGURE_DEPENDS "${bullet_src}/LinearMath/*.cpp"
       "${bullet_src}/BulletCollision/*.cpp" "${bullet_src}/BulletDynamics/*.cpp")
  add_library(kestrova_bullet STATIC ${bullet_sources})
  # Its own headers are system headers to us: our warnings stay on our code.
  target_include_directories(kestrova_bullet SYSTEM PUBLIC "${bullet_src}")
  set_target_properties(kestrova_bullet PROPERTIES CXX_STANDARD 14 CXX_EXTENSIONS OFF)
  target_compile_options(kestrova_bullet PRIVATE -w)
  target_link_libraries(kestrova_bullet PUBLIC Threads::Threads)
  add_library(Kestrova::Bullet ALIAS kestrova_bullet)
  set(bullet_version "(version unknown)")
  if(EXISTS "${KESTROVA_BULLET_SOURCE}/.version")
    file(READ "${KESTROVA_BULLET_SOURCE}/.version" bullet_version)
    string(STRIP "${bullet_version}" bullet_version)
  endif()
  message(STATUS "Bullet ${bullet_version}: built with the game from ${KESTROVA_BULLET_SOURCE}")
else()
  pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET GLOBAL bullet)
  add_library(Kestrova::Bullet ALIAS PkgConfig::BULLET)
  message(STATUS "Bullet ${BULLET_VERSION}: the installed libraries (no source in ${KESTROVA_BULLET_SOURCE})")
endif()
