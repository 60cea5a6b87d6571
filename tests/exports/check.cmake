# Fails unless LIBRARY exports what HEADERS declare, outside the section of OTHER_BUS, and nothing else. Every build
# runs this against the same headers, so all builds export the same plain names. It also fails when the library needs
# anything beside the kit and the operating system.
cmake_minimum_required(VERSION 3.25)

function(find_all result pattern text)
  string(REGEX MATCHALL "${pattern}" matches "${text}")
  list(TRANSFORM matches REPLACE "${pattern}" "\\1")
  set(${result} ${matches} PARENT_SCOPE)
endfunction()

function(expect_none problem names)
  list(REMOVE_ITEM names ${ARGN})
  if(names)
    message(SEND_ERROR "${LIBRARY} ${problem}: ${names}")
  endif()
endfunction()

foreach(header IN LISTS HEADERS)
  file(READ ${header} text)
  string(APPEND declarations "${text}")
endforeach()
if(OTHER_BUS)
  string(REPLACE "/* ---- " "@" declarations "${declarations}")
  string(REGEX REPLACE "@${OTHER_BUS} cards only[^@]*" "" declarations "${declarations}")
endif()
find_all(declared "\n[A-Z]+_API [^(]*[ \n]([A-Za-z0-9_]+)\\(" "${declarations}")

execute_process(COMMAND ${OBJDUMP} --private-headers ${LIBRARY} OUTPUT_VARIABLE tables COMMAND_ERROR_IS_FATAL ANY)
if(LIBRARY MATCHES "\\.dll$")
  string(REGEX MATCH "Name Pointer\\] Table(\n[^\n]+)+" names "${tables}")
  find_all(exported "\\[ *[0-9]+\\] ([^\n]+)" "${names}")
  find_all(needed "DLL Name: ([^\n]+)\\.dll" "${tables}")
  set(system KERNEL32 USER32 WINMM msvcrt)

  # Not every Windows build can be run, so what the loader would refuse is looked for here.
  find_all(decorated "([A-Za-z0-9_]+@[0-9]+)" "${tables}")
  expect_none("imports or exports decorated names" "${decorated}")
else()
  execute_process(COMMAND ${NM} --dynamic --defined-only --just-symbols ${LIBRARY}
    OUTPUT_VARIABLE names COMMAND_ERROR_IS_FATAL ANY)
  find_all(exported "([^\n]+)" "${names}")
  find_all(needed "NEEDED +lib([^.]+)" "${tables}")
  set(system c m stdc++ gcc_s asan ubsan tsan)
endif()

if(NOT declared OR NOT needed)
  message(FATAL_ERROR "Cannot read ${LIBRARY} or ${HEADERS}")
endif()
expect_none("does not export" "${declared}" ${exported})
expect_none("exports what is not declared" "${exported}" ${declared})
expect_none("needs" "${needed}" ${system} ${BELOW})
