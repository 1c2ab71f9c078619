# Helpers that keep each folder's CMakeLists short.

# musicdisk_library(NAME DEPS dep...): a static library of every .cpp in the
# current folder (and the given SUBDIRS); an interface library while it has none.
function(musicdisk_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SUBDIRS" ${ARGN})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(dir ${ARG_SUBDIRS})
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  if(sources)
    add_library(${name} STATIC ${sources})
    set_target_properties(${name} PROPERTIES MUSICDISK_LIBRARY ON)
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE musicdisk_warnings)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# musicdisk_generate(TARGET GENERATOR program [ARGS arg...] INPUTS file...
#   OUTPUT name.cpp COMMENT text): adds to TARGET a source that a generator of
# codegen/ writes at build time, run as "program ARG... INPUT... OUTPUT". INPUTS
# are named from the source root; the output goes to the build tree's
# generated/ folder beside the target and is made again when the generator or
# an input changes.
function(musicdisk_generate target)
  cmake_parse_arguments(ARG "" "GENERATOR;OUTPUT;COMMENT" "ARGS;INPUTS" ${ARGN})
  set(output ${CMAKE_CURRENT_BINARY_DIR}/generated/${ARG_OUTPUT})
  list(TRANSFORM ARG_INPUTS PREPEND ${CMAKE_SOURCE_DIR}/)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
    COMMAND ${ARG_GENERATOR} ${ARG_ARGS} ${ARG_INPUTS} ${output}
    DEPENDS ${ARG_GENERATOR} ${ARG_INPUTS}
    COMMENT "${ARG_COMMENT}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()

# musicdisk_test(NAME SOURCES src... LIBS lib... [LABEL label] [TIMEOUT seconds]):
# a GoogleTest executable whose cases are registered with CTest, run from its
# own build folder, each case limited to TIMEOUT seconds (60 unless given).
# The folder's label comes from the folder (musicdisk_add_subfolders); LABEL
# adds one more (gtest_discover_tests would split a list of them apart).
function(musicdisk_test name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 60)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock musicdisk_warnings)
  # GoogleTest's headers come precompiled, made with the same options
  # (tests/CMakeLists.txt).
  target_precompile_headers(${name} REUSE_FROM musicdisk_test_headers)
  target_compile_options(${name} PRIVATE ${MUSICDISK_TEST_OPTIONS})
  # Shared fakes and readers are included as "support/...".
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    MUSICDISK_SOURCE_DIR="${CMAKE_SOURCE_DIR}" MUSICDISK_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(properties TIMEOUT ${ARG_TIMEOUT})
  if(ARG_LABEL)
    list(APPEND properties LABELS ${ARG_LABEL})
  endif()
  include(GoogleTest)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ${properties} DISCOVERY_TIMEOUT 60)
endfunction()

# musicdisk_add_test(NAME name COMMAND command... [LABELS label...] [TIMEOUT seconds]
#   [SKIP_RETURN_CODE code]): a test of a command (a script, a probe, a corpus
# replay), limited to TIMEOUT seconds (60 unless given); the folder's label is
# added by musicdisk_add_subfolders.
function(musicdisk_add_test)
  cmake_parse_arguments(ARG "" "NAME;TIMEOUT;SKIP_RETURN_CODE" "COMMAND;LABELS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 60)
  endif()
  add_test(NAME ${ARG_NAME} COMMAND ${ARG_COMMAND})
  set_tests_properties(${ARG_NAME} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  if(ARG_LABELS)
    set_property(TEST ${ARG_NAME} APPEND PROPERTY LABELS ${ARG_LABELS})
  endif()
  if(DEFINED ARG_SKIP_RETURN_CODE)
    set_tests_properties(${ARG_NAME} PROPERTIES SKIP_RETURN_CODE ${ARG_SKIP_RETURN_CODE})
  endif()
endfunction()

# musicdisk_fuzz_copy(LIB OUT): names in OUT a copy of the project library LIB,
# and of every project library it links, compiled with coverage feedback for
# libFuzzer (-fsanitize=fuzzer-no-link), so that a fuzzer sees the code it
# drives. Only fuzzers link the copies; the rest of the build keeps the plain ones.
function(musicdisk_fuzz_copy lib out)
  get_target_property(own ${lib} MUSICDISK_LIBRARY)
  if(NOT own)
    set(${out} ${lib} PARENT_SCOPE)
    return()
  endif()
  set(copy ${lib}_fuzz)
  if(NOT TARGET ${copy})
    get_target_property(sources ${lib} SOURCES)
    get_target_property(source_dir ${lib} SOURCE_DIR)
    list(TRANSFORM sources PREPEND ${source_dir}/ REGEX "^[^/]")
    add_library(${copy} STATIC ${sources})
    # Generated sources are made by the library's own folder.
    add_dependencies(${copy} ${lib})
    target_compile_options(${copy} PRIVATE -fsanitize=fuzzer-no-link)
    target_include_directories(${copy} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    get_target_property(definitions ${lib} INTERFACE_COMPILE_DEFINITIONS)
    if(definitions)
      target_compile_definitions(${copy} PUBLIC ${definitions})
    endif()
    get_target_property(links ${lib} LINK_LIBRARIES)
    foreach(link ${links})
      if(TARGET ${link})
        musicdisk_fuzz_copy(${link} link_copy)
        target_link_libraries(${copy} PUBLIC ${link_copy})
      else()
        target_link_libraries(${copy} PUBLIC ${link})
      endif()
    endforeach()
  endif()
  set(${out} ${copy} PARENT_SCOPE)
endfunction()

# musicdisk_fuzzer(NAME SOURCE src CORPUS dir LIBS lib...): a libFuzzer target
# when fuzzing is on, linked with coverage-instrumented copies of the project
# libraries in LIBS, and always a test that replays the kept corpus through the
# same entry point (so fuzzer finds stay fixed in every build).
function(musicdisk_fuzzer name)
  cmake_parse_arguments(ARG "" "SOURCE;CORPUS" "LIBS" ${ARGN})
  add_executable(${name}_replay ${ARG_SOURCE} ${CMAKE_SOURCE_DIR}/tests/support/FuzzReplayMain.cpp)
  target_link_libraries(${name}_replay PRIVATE ${ARG_LIBS} musicdisk_warnings)
  musicdisk_add_test(NAME ${name}_corpus COMMAND ${name}_replay ${ARG_CORPUS})
  if(MUSICDISK_FUZZ)
    set(fuzz_libs)
    foreach(lib ${ARG_LIBS})
      if(TARGET ${lib})
        musicdisk_fuzz_copy(${lib} lib_copy)
        list(APPEND fuzz_libs ${lib_copy})
      else()
        list(APPEND fuzz_libs ${lib})
      endif()
    endforeach()
    add_executable(${name} ${ARG_SOURCE})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${fuzz_libs} musicdisk_warnings)
  endif()
endfunction()

# Add every immediate subfolder of the current folder that has a CMakeLists.txt.
# With LABELLED (tests/ uses it), every test in a subfolder, and in that
# subfolder's own subfolders, is labelled with the subfolder's name:
# `ctest -L thx` runs the synthesiser's tests. With EXCLUDE_FROM_ALL their
# targets are built only where something else needs them.
function(musicdisk_add_subfolders)
  cmake_parse_arguments(ARG "LABELLED;EXCLUDE_FROM_ALL" "" "" ${ARGN})
  set(exclude)
  if(ARG_EXCLUDE_FROM_ALL)
    set(exclude EXCLUDE_FROM_ALL)
  endif()
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child} ${exclude})
      if(ARG_LABELLED)
        get_filename_component(label ${child} NAME)
        musicdisk_label_folder(${child} ${label})
      endif()
    endif()
  endforeach()
endfunction()

# The directory property LABELS reaches every test of its folder, those that
# gtest_discover_tests adds included, but not the tests of its subfolders:
# each folder below gets it too.
function(musicdisk_label_folder dir label)
  set_property(DIRECTORY ${dir} APPEND PROPERTY LABELS ${label})
  get_property(subfolders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subfolder ${subfolders})
    musicdisk_label_folder(${subfolder} ${label})
  endforeach()
endfunction()
