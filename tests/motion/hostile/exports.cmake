# Writes OUTPUT with one line, EXPORT(name, "parameters"), for each function that HEADER declares.
file(READ ${HEADER} header)
string(REGEX MATCHALL "MOVER_CALL KOR_[A-Za-z0-9_]+\\([^)]*\\)" declared "${header}")
list(TRANSFORM declared REPLACE "[ \r\n]+" " ")
list(TRANSFORM declared REPLACE "MOVER_CALL ([^(]+)\\((.*)\\)" "EXPORT(\\1, \"\\2\")\n")

string(REGEX MATCHALL "\nMOVER_API " marked "${header}")
list(LENGTH marked expected)
list(LENGTH declared found)
if(NOT found EQUAL expected)
  message(FATAL_ERROR "Only ${found} of ${expected} declarations were understood")
endif()
file(WRITE ${OUTPUT} ${declared})
