# Runs the window app for a few seconds on a virtual display and fails on anything the audio
# start printed: a machine without a sound card starts quietly, with sound off.
# cmake -DXVFB_RUN=xvfb-run -DORVANTA=path -P quiet_window.cmake
execute_process(COMMAND ${XVFB_RUN} -a timeout 4 ${ORVANTA} RESULT_VARIABLE code ERROR_VARIABLE err OUTPUT_VARIABLE out)
if(NOT code EQUAL 124)
  message(FATAL_ERROR "the window app ended with ${code} before it was stopped:\n${out}${err}")
endif()
if("${err}" MATCHES "ALSA|[Aa]udio")
  message(FATAL_ERROR "the audio start printed:\n${err}")
endif()
