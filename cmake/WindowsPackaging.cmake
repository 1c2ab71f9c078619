# The Windows packages, built by `cmake --build TREE --target windows-packages`
# (scripts/build-windows.sh runs it):
#   musicdisk-VERSION-win64.zip   the three programs, data.bin and README.txt
#   musicdisk-VERSION-setup.exe   the NSIS installer of the same files
set(packageStem musicdisk-${PROJECT_VERSION})
set(stageDir ${CMAKE_BINARY_DIR}/package/${packageStem})
set(zipFile ${CMAKE_BINARY_DIR}/${packageStem}-win64.zip)
set(setupFile ${CMAKE_BINARY_DIR}/${packageStem}-setup.exe)

# README.txt with the licences of what the programs contain.
set(openmptLicense ${MUSICDISK_WIN_DEPS}/share/doc/libopenmpt/LICENSE)
set(OPENMPT_LICENSE "(see https://lib.openmpt.org/libopenmpt/license/)\n")
if(EXISTS ${openmptLicense})
  file(READ ${openmptLicense} OPENMPT_LICENSE)
endif()
set(VERSION ${PROJECT_VERSION})
configure_file(${CMAKE_SOURCE_DIR}/dist/windows/README.txt.in ${CMAKE_BINARY_DIR}/package/README.txt @ONLY
  NEWLINE_STYLE CRLF)

set(stagedFiles musicdisk.exe mkdisk.exe thxrender.exe data.bin README.txt)
add_custom_command(OUTPUT ${stageDir}/.staged
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stageDir}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${stageDir}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:musicdisk> $<TARGET_FILE:mkdisk> $<TARGET_FILE:thxrender>
          ${CMAKE_BINARY_DIR}/content/data.bin ${CMAKE_BINARY_DIR}/package/README.txt ${stageDir}
  COMMAND ${CMAKE_COMMAND} -E touch ${stageDir}/.staged
  DEPENDS musicdisk mkdisk thxrender disk ${CMAKE_BINARY_DIR}/package/README.txt
  COMMENT "Staging the Windows package")

find_program(ZIP_PROGRAM zip)
find_program(MAKENSIS_PROGRAM makensis)
set(packages)
if(ZIP_PROGRAM)
  # -X: no extra file attributes, so the archive depends only on the files.
  add_custom_command(OUTPUT ${zipFile}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${zipFile}
    COMMAND ${ZIP_PROGRAM} -q -X -r ${zipFile} ${packageStem} -x ${packageStem}/.staged
    DEPENDS ${stageDir}/.staged
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/package
    COMMENT "Zipping ${packageStem}-win64.zip")
  list(APPEND packages ${zipFile})
else()
  message(STATUS "zip not found: no ${packageStem}-win64.zip")
endif()
if(MAKENSIS_PROGRAM)
  add_custom_command(OUTPUT ${setupFile}
    COMMAND ${CMAKE_COMMAND} -DSTAGE=${stageDir} -DOUTFILE=${setupFile} -DVERSION=${PROJECT_VERSION}
            -DMAKENSIS=${MAKENSIS_PROGRAM} -DSCRIPT=${CMAKE_SOURCE_DIR}/dist/windows/musicdisk.nsi
            -P ${CMAKE_SOURCE_DIR}/cmake/RunMakensis.cmake
    DEPENDS ${stageDir}/.staged ${CMAKE_SOURCE_DIR}/dist/windows/musicdisk.nsi
    COMMENT "Building the installer ${packageStem}-setup.exe")
  list(APPEND packages ${setupFile})
else()
  message(STATUS "makensis not found: no ${packageStem}-setup.exe")
endif()
add_custom_target(windows-packages DEPENDS ${packages})
