# Runs KINSTALL (through EMULATOR, if any) in directories under SCRATCH, with the stand-in tool WDREG or without it.
# In a Windows build KINSTALL_ON_WINDOWS10 is the same program, told by the system that its version is 10.
cmake_minimum_required(VERSION 3.25)

set(failure "FAILED: CreateProcess failed, WinDriver will not install on your computer!!\n")

function(expect what actual expected)
  if(NOT actual STREQUAL expected)
    message(SEND_ERROR "In \"${directory}\", the ${what} is\n${actual}\nand should be\n${expected}")
  endif()
endfunction()

# Sets `code` and `shown`, and `recorded` to the tool's arguments. A `status` of NONE leaves the tool out.
macro(run program name status)
  set(directory "${SCRATCH}/${name}")
  file(MAKE_DIRECTORY "${directory}")
  if(NOT "${status}" STREQUAL NONE)
    file(COPY ${WDREG} DESTINATION "${directory}")
  endif()
  set(ENV{WDREG_STATUS} ${status})
  execute_process(COMMAND ${EMULATOR} ${program} WORKING_DIRECTORY "${directory}"
    RESULT_VARIABLE code ERROR_VARIABLE shown)
  set(recorded "")
  if(EXISTS "${directory}/arguments.txt")
    file(READ "${directory}/arguments.txt" recorded)
  endif()
endmacro()

function(expect_tool_ran expected_code)
  set(prefix "${directory}/")
  if(KINSTALL_ON_WINDOWS10)
    string(REPLACE "/" "\\" prefix "Z:${prefix}") # as Wine sees it
  endif()
  expect("tool's command line" "${recorded}" "${prefix}wdreg\n-inf\n${prefix}windrvr6.inf\ninstall\n")
  expect("exit code" "${code}" ${expected_code})
  expect("message" "${shown}" "")
endfunction()

function(expect_refusal)
  expect("tool's command line" "${recorded}" "")
  expect("exit code" "${code}" 1)
  expect("message" "${shown}" "${failure}")
endfunction()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
file(REAL_PATH ${SCRATCH} SCRATCH)

# An unquoted path would start this one.
cmake_path(GET WDREG EXTENSION extension)
file(COPY_FILE ${WDREG} ${SCRATCH}/driver${extension})

run(${KINSTALL} "driver kit 5.10 & $HOME 'x'" 0)
expect_tool_ran(0)

run(${KINSTALL} "tool fails" 3)
expect_tool_ran(1)

run(${KINSTALL} "driver kit without tool" NONE)
expect_refusal()

run(${KINSTALL} "驅動 kit" 0)
expect("exit code" "${code}" 0)

if(KINSTALL_ON_WINDOWS10)
  run(${KINSTALL_ON_WINDOWS10} "other version" 0)
  expect_refusal()
else()
  # Windows itself starts no program in a directory this long.
  string(REPEAT "a long way down/" 25 depth)
  run(${KINSTALL} "${depth}kit" 0)
  expect_tool_ran(0)
endif()
