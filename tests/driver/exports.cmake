# Fails unless LIBRARY exports what HEADER declares outside the section of the other bus, and nothing else.
file(READ ${HEADER} header)
if(BUS STREQUAL "pci")
  string(REGEX REPLACE "---- ISA cards only.*---- The card " "" header "${header}")
else()
  string(REGEX REPLACE "---- PCI cards only.*---- ISA cards only" "" header "${header}")
endif()
string(REGEX MATCHALL "CHIPWAY_CALL [A-Za-z0-9_]+\\(" declared "${header}")
list(TRANSFORM declared REPLACE "CHIPWAY_CALL |\\(" "")

execute_process(COMMAND ${NM} --dynamic --defined-only --just-symbols ${LIBRARY}
  OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[^\n]+" exported "${symbols}")

set(missing ${declared})
list(REMOVE_ITEM missing ${exported})
set(surplus ${exported})
list(REMOVE_ITEM surplus ${declared})
if(missing OR surplus OR NOT exported)
  message(FATAL_ERROR "Not exported: ${missing}\nNot declared: ${surplus}")
endif()
