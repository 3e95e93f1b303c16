# The README's example scene file and example script, run as they are shown there.
# cmake -DREADME=README.md -DORVANTA=path -DWORK=dir -DSOURCE=project -P readme_examples.cmake
file(READ ${README} readme)

# The scene file: the JSON block of "Writing a scene file".
string(FIND "${readme}" "## Writing a scene file" at)
string(SUBSTRING "${readme}" ${at} -1 rest)
string(FIND "${rest}" "```json\n" open)
math(EXPR open "${open} + 8")
string(SUBSTRING "${rest}" ${open} -1 rest)
string(FIND "${rest}" "```" close)
string(SUBSTRING "${rest}" 0 ${close} scene)
file(WRITE ${WORK}/readme_scene.json "${scene}")
file(WRITE ${WORK}/readme_scene_check.txt "click DemoCounter.btnAdd\nexpect DemoCounter.txtCount.text == \"Count: 1\"\n")

# The script: the code block whose first line passes the runner's arguments.
string(FIND "${readme}" "```\n# orvanta: " at)
math(EXPR at "${at} + 4")
string(SUBSTRING "${readme}" ${at} -1 rest)
string(FIND "${rest}" "```" close)
string(SUBSTRING "${rest}" 0 ${close} script)
file(WRITE ${WORK}/readme_script.txt "${script}")
string(REGEX MATCH "^# orvanta: ([^\n]*)" first "${script}")
separate_arguments(arguments UNIX_COMMAND "${CMAKE_MATCH_1}")

foreach(run "--scene;${WORK}/readme_scene.json;--script;${WORK}/readme_scene_check.txt"
            "${arguments};--script;${WORK}/readme_script.txt")
  execute_process(COMMAND ${ORVANTA} --headless ${run} WORKING_DIRECTORY ${SOURCE}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "orvanta --headless ${run} exited ${code}:\n${out}${err}")
  endif()
endforeach()
