# Fails when a word taken from another engine's interface comes back into our sources, scenes or
# README. Names that the app's own design gives (a field, a handler) are allowed by exact name.
cmake_minimum_required(VERSION 3.25)
set(words Graphic Selectable Instantiate EulerAngles RawImage CanvasGroup AspectRatioFitter
          SetIsOnWithoutNotify)
set(allowed TargetCanvasGroupInfo StopGazeCoroutine corouGaze coroutine coroutine_handle
            noop_coroutine)
file(GLOB_RECURSE files LIST_DIRECTORIES false
     ${ROOT}/src/* ${ROOT}/sample/*.json ${ROOT}/sample/*.txt ${ROOT}/tests/*.cpp ${ROOT}/tests/*.h
     ${ROOT}/tests/*.json ${ROOT}/tests/*.txt ${ROOT}/tools/*.cpp ${ROOT}/tools/*.h
     ${ROOT}/bench/*.cpp ${ROOT}/README.md)
string(JOIN "|" word_pattern ${words})
set(found "")
foreach(file ${files})
  file(STRINGS ${file} lines REGEX "(${word_pattern}|[Cc]orou)")
  foreach(line ${lines})
    string(REGEX MATCHALL "[A-Za-z_]*(${word_pattern}|[Cc]orou)[A-Za-z_]*" names "${line}")
    foreach(name ${names})
      if(NOT name IN_LIST allowed)
        file(RELATIVE_PATH relative ${ROOT} ${file})
        string(APPEND found "${relative}: ${name}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "borrowed words are back:\n${found}")
endif()
