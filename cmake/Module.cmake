# dayfall_module(NAME <target> DEPS <targets...>): a static library from every .cpp in
# the calling folder, with src/ as its include root.
function(dayfall_module)
  cmake_parse_arguments(M "" "NAME" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${M_NAME} STATIC ${sources})
  target_include_directories(${M_NAME} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${M_NAME} PUBLIC ${M_DEPS})
  target_compile_options(${M_NAME} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# dayfall_test(NAME <exe> DEPS <targets...>): one GoogleTest executable from every .cpp
# in the calling folder.
function(dayfall_test)
  cmake_parse_arguments(T "" "NAME" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${T_NAME} ${sources})
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} GTest::gtest_main GTest::gmock)
  target_compile_definitions(${T_NAME} PRIVATE
    DAYFALL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" DAYFALL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ALSOFT_DRIVERS=null")
endfunction()

function(dayfall_bench)
  cmake_parse_arguments(B "" "NAME" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${B_NAME} ${sources})
  target_link_libraries(${B_NAME} PRIVATE ${B_DEPS} benchmark::benchmark_main)
  target_compile_definitions(${B_NAME} PRIVATE DAYFALL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endfunction()
