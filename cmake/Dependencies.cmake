# Third-party libraries, all from Debian packages (scripts/install-deps).
# Their headers are SYSTEM includes so their warnings never reach our build.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(glm REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(SDL2 REQUIRED)
find_package(Bullet REQUIRED)
find_package(OpenAL REQUIRED)
find_package(CURL REQUIRED)
find_package(ZLIB REQUIRED)
# Images received over the network: libpng and libjpeg-turbo.
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
# ALSA only to hush its own error printer while OpenAL probes the devices.
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)

add_library(hc_bullet INTERFACE)
target_include_directories(hc_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(hc_bullet INTERFACE ${BULLET_LIBRARIES})

# The navigation mesh's saved tiles are packed with zlib.
add_library(hc_recast INTERFACE)
target_link_libraries(hc_recast INTERFACE Recast Detour DetourCrowd DetourTileCache ZLIB::ZLIB)

add_library(hc_openal INTERFACE)
target_include_directories(hc_openal SYSTEM INTERFACE ${OPENAL_INCLUDE_DIR})
target_link_libraries(hc_openal INTERFACE ${OPENAL_LIBRARY} PkgConfig::ALSA)

# Debian's libstb ships the stb implementations compiled (stb_image,
# stb_image_write, ...): link it instead of defining them in our sources.
add_library(hc_stb INTERFACE)
target_include_directories(hc_stb SYSTEM INTERFACE /usr/include/stb)
target_link_libraries(hc_stb INTERFACE stb)

add_library(hc_sdl2 INTERFACE)
if(TARGET SDL2::SDL2)
  target_link_libraries(hc_sdl2 INTERFACE SDL2::SDL2)
else()
  target_include_directories(hc_sdl2 SYSTEM INTERFACE ${SDL2_INCLUDE_DIRS})
  target_link_libraries(hc_sdl2 INTERFACE ${SDL2_LIBRARIES})
endif()
