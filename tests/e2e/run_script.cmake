# Runs one driver script against the real program and checks its exit status
# (and, when given, a text that must appear in its error output).
#   cmake -DPROGRAM=... -DSCRIPT=... -DDATA=... -DEXPECT=0 [-DEXPECT_TEXT=...] [-DEXTRA=...]
#         [-DSECOND=...] [-DSAME=a.png;b.png] -P run_script.cmake
file(REMOVE_RECURSE ${DATA})
# With a content server (SERVER), the program's configuration points at it: @CONFIG@
# in the options names the file it writes. A second run plays without it (offline).
set(config ${DATA}-config.json)
string(REPLACE "@CONFIG@" "${config}" EXTRA "${EXTRA}")
separate_arguments(extra UNIX_COMMAND "${EXTRA}")
set(launcher "")
set(second_launcher "")
if(DEFINED SERVER)
  set(launcher ${SERVER} ${SERVER_ROOT} ${PACKAGE_CONFIG} ${config} --)
endif()
# The reference server (REFSERVER) serves both runs, with the same accounts.
if(DEFINED REFSERVER)
  file(REMOVE_RECURSE ${DATA}-server)
  separate_arguments(refargs UNIX_COMMAND "${REFSERVER_ARGS}")
  set(launcher ${REFSERVER} ${SERVER_ROOT} ${DATA}-server ${config} ${refargs} --)
  set(second_launcher ${launcher})
endif()
execute_process(
  COMMAND ${launcher} ${PROGRAM} --headless --data-dir ${DATA} --script ${SCRIPT} ${extra}
  WORKING_DIRECTORY ${WORKDIR}
  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out TIMEOUT 300)
if("${EXPECT}" STREQUAL "killed")
  # A run that kills itself: cmake reports the signal as text ("Subprocess killed");
  # through the content server's launcher it is the shell's 137 (128 + SIGKILL).
  if(NOT "${rc}" MATCHES "killed" AND NOT "${rc}" STREQUAL "137")
    message(FATAL_ERROR "exit status ${rc}, expected the process to be killed\n--- stderr\n${err}")
  endif()
elseif(NOT "${rc}" STREQUAL "${EXPECT}")
  message(FATAL_ERROR "exit status ${rc}, expected ${EXPECT}\n--- stderr\n${err}")
endif()
if(DEFINED EXPECT_TEXT)
  string(FIND "${err}" "${EXPECT_TEXT}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "error output lacks '${EXPECT_TEXT}'\n--- stderr\n${err}")
  endif()
endif()

# What the first run stored must still be there for a new process.
if(DEFINED SECOND)
  execute_process(
    COMMAND ${second_launcher} ${PROGRAM} --headless --data-dir ${DATA} --script ${SECOND} ${extra}
    WORKING_DIRECTORY ${WORKDIR}
    RESULT_VARIABLE rc2 ERROR_VARIABLE err2 TIMEOUT 300)
  if(NOT "${rc2}" STREQUAL "0")
    message(FATAL_ERROR "second run: exit status ${rc2}\n--- stderr\n${err2}")
  endif()
endif()

# Screenshots that must be the same, pixel for pixel (each pair of names in SAME, in WORKDIR).
if(DEFINED SAME)
  list(LENGTH SAME count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET SAME ${i} first)
    list(GET SAME ${j} second)
    file(SHA256 ${WORKDIR}/${first} a)
    file(SHA256 ${WORKDIR}/${second} b)
    if(NOT a STREQUAL b)
      message(FATAL_ERROR "${first} and ${second} differ")
    endif()
  endforeach()
endif()
