# Runs makensis on the installer script with the staged folder's size (for
# Apps & features) worked out first: cmake -DSTAGE=... -DOUTFILE=...
# -DVERSION=... -DMAKENSIS=... -DSCRIPT=... -P RunMakensis.cmake
file(GLOB staged ${STAGE}/*)
set(bytes 0)
foreach(file ${staged})
  file(SIZE ${file} size)
  math(EXPR bytes "${bytes} + ${size}")
endforeach()
math(EXPR kilobytes "(${bytes} + 1023) / 1024")
execute_process(
  COMMAND ${MAKENSIS} -V2 -NOCD -DVERSION=${VERSION} -DSTAGE=${STAGE} -DOUTFILE=${OUTFILE} -DSIZE_KB=${kilobytes}
          ${SCRIPT}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "makensis failed (${result})")
endif()
