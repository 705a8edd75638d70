# Every native library is found once here and exposed as a dayfall:: target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

find_package(nlohmann_json 3.11 REQUIRED)
find_package(glm REQUIRED)
add_library(dayfall_json INTERFACE)
target_link_libraries(dayfall_json INTERFACE nlohmann_json::nlohmann_json)
add_library(dayfall::json ALIAS dayfall_json)
add_library(dayfall_glm INTERFACE)
target_link_libraries(dayfall_glm INTERFACE glm::glm)
target_compile_definitions(dayfall_glm INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)
add_library(dayfall::glm ALIAS dayfall_glm)

find_package(SDL2 REQUIRED CONFIG)
add_library(dayfall_sdl2 INTERFACE)
target_link_libraries(dayfall_sdl2 INTERFACE SDL2::SDL2)
add_library(dayfall::sdl2 ALIAS dayfall_sdl2)

pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
add_library(dayfall::epoxy ALIAS PkgConfig::EPOXY)

# Bullet's own CMake config defines no targets; the .pc file does.
pkg_check_modules(BT REQUIRED IMPORTED_TARGET bullet)
add_library(dayfall_bullet INTERFACE)
target_link_libraries(dayfall_bullet INTERFACE PkgConfig::BT)
add_library(dayfall::bullet ALIAS dayfall_bullet)

# Recast/Detour ship neither a CMake config nor a .pc file.
find_path(RECAST_INCLUDE_DIR recastnavigation/Recast.h REQUIRED)
add_library(dayfall_recast INTERFACE)
foreach(lib Recast Detour DetourCrowd DebugUtils)
  find_library(RECAST_${lib}_LIBRARY ${lib} REQUIRED)
  target_link_libraries(dayfall_recast INTERFACE ${RECAST_${lib}_LIBRARY})
endforeach()
target_include_directories(dayfall_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR}/recastnavigation)
add_library(dayfall::recast ALIAS dayfall_recast)

find_package(OpenAL REQUIRED)
add_library(dayfall_openal INTERFACE)
target_link_libraries(dayfall_openal INTERFACE OpenAL::OpenAL)
add_library(dayfall::openal ALIAS dayfall_openal)

# libstb.so already holds the implementations (image write, truetype, vorbis).
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
add_library(dayfall_stb INTERFACE)
target_link_libraries(dayfall_stb INTERFACE PkgConfig::STB)
target_include_directories(dayfall_stb SYSTEM INTERFACE ${STB_INCLUDE_DIRS})
add_library(dayfall::stb ALIAS dayfall_stb)

if(DAYFALL_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(DAYFALL_BENCH)
  find_package(benchmark REQUIRED)
endif()
