# Fails unless README contains the header's block between BEGIN and END ENTRY NAMES, without its
# comment marks.
file(READ ${HEADER} header)
string(REGEX MATCH "// BEGIN ENTRY NAMES\n(.*)// END ENTRY NAMES" found "${header}")
if(NOT found)
  message(FATAL_ERROR "${HEADER}: no BEGIN/END ENTRY NAMES block")
endif()
string(REGEX REPLACE "(^|\n)// ?" "\\1" block "${CMAKE_MATCH_1}")
file(READ ${README} readme)
string(FIND "${readme}" "${block}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${README} does not list the entry names of ${HEADER} as they are there; copy the block again")
endif()
