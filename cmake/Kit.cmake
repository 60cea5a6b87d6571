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
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)

include(GNUInstallDirs)
set(CMAKE_INSTALL_RPATH $ORIGIN $ORIGIN/../${CMAKE_INSTALL_LIBDIR})

# No fused multiply-add: a program gives the same pulses on every processor.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Werror -ffp-contract=off)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^i.86$")
  add_compile_options(-msse2 -mfpmath=sse) # nor the wider intermediate results of the x87
endif()

# KIT_SYSTEM names the folders that hold what differs by operating system.
if(WIN32)
  set(KIT_SYSTEM windows)
  add_compile_definitions(NOMINMAX)
  # Each DLL carries its own compiler runtime. So no C++ object, lock, thread id or exception may cross an export.
  add_link_options(-static)
else()
  set(KIT_SYSTEM posix)
endif()

if(KIT_SANITIZERS)
  add_compile_options(-fsanitize=${KIT_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${KIT_SANITIZERS})
endif()

find_package(Threads REQUIRED)

add_library(kit_headers INTERFACE)
target_include_directories(kit_headers INTERFACE
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

# kit_floor(<name> SOURCES <file>... [USES <floor>...])
# One folder of the house, compiled once. USES names the floors below it.
function(kit_floor name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;USES")
  add_library(${name} OBJECT ${arg_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC kit_headers Threads::Threads ${arg_USES})
endfunction()

# 32-bit Windows decorates a stdcall name with @n. Callers link by that name, and the DLL exports the plain one. The
# linker strips it from the import library too, so that is made again from the objects.
function(kit_undecorate_exports library)
  list(TRANSFORM ARGN REPLACE ".+" "$<TARGET_OBJECTS:\\0>" OUTPUT_VARIABLE objects)
  target_link_options(${library} PRIVATE LINKER:--kill-at)
  add_custom_command(TARGET ${library} POST_BUILD COMMAND_EXPAND_LISTS COMMAND ${CMAKE_DLLTOOL} --kill-at
    --dllname $<TARGET_FILE_NAME:${library}> --output-lib $<TARGET_LINKER_FILE:${library}> ${objects})
endfunction()

# kit_library(<name> FLOORS <floor>... EXPORTS <pattern>... [LINKS <library>...])
# A shared library made of floors, which exports the names that match the patterns and nothing else. On Windows
# the headers' dllexport does the same.
function(kit_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FLOORS;EXPORTS;LINKS")
  add_library(${name} SHARED)
  add_library(Chipway::${name} ALIAS ${name})
  target_link_libraries(${name} PUBLIC kit_headers PRIVATE ${arg_FLOORS} ${arg_LINKS})
  install(TARGETS ${name} EXPORT Chipway)
  if(WIN32)
    set_target_properties(${name} PROPERTIES PREFIX "")
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      kit_undecorate_exports(${name} ${arg_FLOORS})
    endif()
  else()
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
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${arg_LINKS} GTest::gmock GTest::gtest_main)
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name})
  else()
    gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
  endif()
endfunction()
