# Does what a user does: installs the build in KIT, builds EXAMPLES against it as a C project of their own, and runs
# one. The installation is moved first, so a path that was baked into it fails.
cmake_minimum_required(VERSION 3.25)

function(run)
  execute_process(COMMAND ${ARGN} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

set(prefix "${SCRATCH}/moved kit")
file(REMOVE_RECURSE ${SCRATCH})
run(${CMAKE_COMMAND} --install ${KIT} --prefix ${SCRATCH}/kit)
file(RENAME ${SCRATCH}/kit ${prefix})
if(NOT EXISTS ${prefix}/bin/kinstall${SUFFIX})
  message(FATAL_ERROR "kinstall is not installed")
endif()

run(${CMAKE_COMMAND} -S ${EXAMPLES} -B ${SCRATCH}/examples -G ${GENERATOR} -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}
  -DCMAKE_PREFIX_PATH=${prefix})
run(${CMAKE_COMMAND} --build ${SCRATCH}/examples)
if(NOT BUILD_ONLY)
  run(${EMULATOR} ${SCRATCH}/examples/first_move${SUFFIX} WORKING_DIRECTORY ${prefix}/bin) # where the DLLs are
endif()
