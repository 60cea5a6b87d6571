# Compiler settings and the three kinds of target that the kit is made of.

set(CMAKE_C_STANDARD 11)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)

# No fused multiply-add: a program gives the same pulses on every processor.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Werror -ffp-contract=off)

if(KIT_SANITIZERS)
  add_compile_options(-fsanitize=${KIT_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${KIT_SANITIZERS})
endif()

find_package(Threads REQUIRED)

add_library(kit_headers INTERFACE)
target_include_directories(kit_headers INTERFACE
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:include>)

# kit_floor(<name> SOURCES <file>... [USES <floor>...])
# One folder of the house, compiled once. USES names the floors below it.
function(kit_floor name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;USES")
  add_library(${name} OBJECT ${arg_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC kit_headers Threads::Threads ${arg_USES})
endfunction()

# kit_library(<name> FLOORS <floor>... EXPORTS <pattern>... [LINKS <library>...])
# A shared library made of floors, which exports the names that match the patterns and nothing else.
function(kit_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FLOORS;EXPORTS;LINKS")
  add_library(${name} SHARED)
  add_library(Chipway::${name} ALIAS ${name})
  target_link_libraries(${name} PUBLIC kit_headers PRIVATE ${arg_FLOORS} ${arg_LINKS})
  if(NOT WIN32)
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
    file(CONFIGURE OUTPUT ${script} CONTENT "{ global: ${arg_EXPORTS}; local: *; };\n")
    target_link_options(${name} PRIVATE LINKER:--version-script=${script} LINKER:--no-undefined)
  endif()
endfunction()

# kit_test(<name> [SOURCES <file>...] LINKS <library or floor>...)
# A GoogleTest program. Under an emulator it runs as one process, since starting one is slow there.
function(kit_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS")
  add_executable(${name} ${arg_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${arg_LINKS} GTest::gmock GTest::gtest_main)
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name})
  else()
    gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
  endif()
endfunction()
