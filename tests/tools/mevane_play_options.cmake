# mevane-play reads its command line before it needs a display: without one,
# --help prints the usage and a wrong option its reason, each with its exit
# code, instead of aborting for want of the window system.
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
unset(ENV{QT_QPA_PLATFORM})
execute_process(COMMAND ${PLAYER} --help RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "Usage: .*--verbose")
  message(FATAL_ERROR "mevane-play --help without a display: ${rc}\n${out}${err}")
endif()
execute_process(COMMAND ${PLAYER} --no-such-option RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "Unknown option 'no-such-option'")
  message(FATAL_ERROR "mevane-play with a wrong option without a display: ${rc}\n${out}${err}")
endif()
