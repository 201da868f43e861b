# svgrender renders a fixture to a PNG of exactly the asked size, and refuses
# a file it cannot load with a non-zero exit and a one-line reason.
set(ENV{QT_QPA_PLATFORM} offscreen)
set(png ${OUT}/svgrender_run.png)
file(REMOVE ${png})
execute_process(COMMAND ${SVGRENDER} ${FIXTURE} ${png} 96 64 fit RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT EXISTS ${png})
  message(FATAL_ERROR "svgrender failed on ${FIXTURE}: ${rc}")
endif()
# The PNG header holds the width and height at bytes 16 to 23.
file(READ ${png} header OFFSET 16 LIMIT 8 HEX)
if(NOT header STREQUAL "0000006000000040")
  message(FATAL_ERROR "svgrender wrote a picture of the wrong size: ${header}")
endif()
execute_process(COMMAND ${SVGRENDER} ${OUT}/missing.svg ${OUT}/missing.png 8 8
  RESULT_VARIABLE rc ERROR_VARIABLE reason)
string(REGEX MATCHALL "\n" lines "${reason}")
list(LENGTH lines count)
if(rc EQUAL 0 OR NOT reason MATCHES "^svgrender: cannot load" OR NOT count EQUAL 1)
  message(FATAL_ERROR "svgrender accepted a missing file: ${rc} ${reason}")
endif()
