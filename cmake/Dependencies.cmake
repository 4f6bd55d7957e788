# Third-party libraries, all from Debian packages (scripts/install-deps installs them).
find_package(glm REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(box2d 2.4 REQUIRED CONFIG)

# Recast/Detour ships neither a CMake config nor a .pc file.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  find_library(${lib}_LIBRARY ${lib} REQUIRED)
endforeach()
add_library(recastnavigation INTERFACE)
target_include_directories(recastnavigation SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
# Link order matters for static archives: TileCache, Crowd, Detour, Recast.
target_link_libraries(recastnavigation INTERFACE
  ${DetourTileCache_LIBRARY} ${DetourCrowd_LIBRARY} ${Detour_LIBRARY} ${Recast_LIBRARY})

if(MAGICSCHOOL_TESTS)
  find_package(GTest REQUIRED)
endif()
if(MAGICSCHOOL_BENCH)
  find_package(benchmark REQUIRED)
endif()
