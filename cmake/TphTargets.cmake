# Shared compile settings and helpers for the program's targets.

add_library(TphWarnings INTERFACE)
target_compile_options(TphWarnings INTERFACE -Wall -Wextra -Wno-multichar $<$<BOOL:${TPH_WERROR}>:-Werror>)

add_library(TphSanitizers INTERFACE)
if(TPH_SANITIZE)
  target_compile_options(TphSanitizers INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                 -fno-sanitize-recover=undefined)
  target_link_options(TphSanitizers INTERFACE -fsanitize=address,undefined)
elseif(TPH_TSAN)
  target_compile_options(TphSanitizers INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(TphSanitizers INTERFACE -fsanitize=thread)
endif()

# Every .cpp below dir, leaving out the subfolders that hold a CMakeLists.txt of their own (another target).
function(tph_collect_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB_RECURSE nested CONFIGURE_DEPENDS ${dir}/*/CMakeLists.txt)
  foreach(list_file IN LISTS nested)
    get_filename_component(sub ${list_file} DIRECTORY)
    list(FILTER found EXCLUDE REGEX "^${sub}/")
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# tph_library(<target> [INTERFACE] [SOURCE_DIRS dir...] [LINKS lib...] [ALIAS name])
# A library target whose sources are every .cpp under the given folders (relative to the calling
# CMakeLists.txt), less the subfolders that are targets of their own. The include root of every target is Source/Platform and Source.
function(tph_library target)
  cmake_parse_arguments(ARG "INTERFACE" "ALIAS" "SOURCE_DIRS;LINKS" ${ARGN})
  if(ARG_INTERFACE)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/Source/Platform ${PROJECT_SOURCE_DIR}/Source)
    target_link_libraries(${target} INTERFACE ${ARG_LINKS})
  else()
    set(sources)
    foreach(dir IN LISTS ARG_SOURCE_DIRS)
      tph_collect_sources(found ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
      list(APPEND sources ${found})
    endforeach()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/Source/Platform ${PROJECT_SOURCE_DIR}/Source)
    target_link_libraries(${target} PUBLIC ${ARG_LINKS} PRIVATE TphWarnings)
    target_link_libraries(${target} PUBLIC TphSanitizers)
  endif()
  if(ARG_ALIAS)
    add_library(${ARG_ALIAS} ALIAS ${target})
  endif()
endfunction()

# tph_list_test_executable(<target>)
# Lists a GoogleTest executable for the checks that look at every suite (Tests/Repository): its file in
# the property TPH_TEST_EXECUTABLES of the target TphTestExecutables, which builds it.
function(tph_list_test_executable target)
  if(NOT TARGET TphTestExecutables)
    add_custom_target(TphTestExecutables)
  endif()
  set_property(TARGET TphTestExecutables APPEND PROPERTY TPH_TEST_EXECUTABLES "$<TARGET_FILE:${target}>")
  add_dependencies(TphTestExecutables ${target})
endfunction()

# tph_test(<name> SOURCE_DIRS dir... LINKS lib... [PROPERTIES name value...])
# One GoogleTest executable made of every .cpp under the folders, registered with CTest test by test,
# each test with the CTest properties given (one value each: LABELS platform, RESOURCE_LOCK ...). A CTest
# name is the GoogleTest name alone: a parameterised test's rows are named by their name generator, not by
# the printed values.
function(tph_test name)
  cmake_parse_arguments(ARG "" "" "SOURCE_DIRS;SOURCES;LINKS;PROPERTIES" ${ARGN})
  set(sources ${ARG_SOURCES})
  foreach(dir IN LISTS ARG_SOURCE_DIRS)
    tph_collect_sources(found ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
    list(APPEND sources ${found})
  endforeach()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} TphTestSupport GTest::gtest TphWarnings)
  add_dependencies(${name} TphBundleResources)
  # The source and bundle folders are compiled into the test support; the Toolbox's test host selects
  # the offscreen platform itself.
  if(ARG_PROPERTIES)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES PROPERTIES ${ARG_PROPERTIES})
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES)
  endif()
  tph_list_test_executable(${name})
endfunction()

# tph_fuzz_test(<target> TEST <ctest name> LINKS lib... SEEDS dir... [CORPUS <name>] [MAX_LEN <bytes>])
# A libFuzzer target of the fuzz preset made of <target>.cpp beside the calling CMakeLists.txt (the Tests
# folder on its include path), and its bounded CTest run (label fuzz, TPH_FUZZ_SECONDS): its corpus in
# fuzz-corpus/<corpus> of the build folder, seeded from the folders given that exist, a crash's input in
# fuzz-artifacts/<corpus>-*.
set(TPH_FUZZ_SECONDS 20 CACHE STRING "Seconds each fuzzer runs under CTest")
function(tph_fuzz_test target)
  cmake_parse_arguments(ARG "" "TEST;CORPUS;MAX_LEN" "LINKS;SEEDS" ${ARGN})
  if(NOT ARG_CORPUS)
    set(ARG_CORPUS ${target})
  endif()
  if(NOT ARG_MAX_LEN)
    set(ARG_MAX_LEN 65536)
  endif()
  add_executable(${target} ${target}.cpp)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/Tests)
  target_link_libraries(${target} PRIVATE ${ARG_LINKS} TphWarnings)
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  set(corpus ${CMAKE_BINARY_DIR}/fuzz-corpus/${ARG_CORPUS})
  set(artifacts ${CMAKE_BINARY_DIR}/fuzz-artifacts)
  file(MAKE_DIRECTORY ${corpus} ${artifacts})
  set(seeds)
  foreach(dir IN LISTS ARG_SEEDS)
    if(EXISTS ${dir})
      list(APPEND seeds ${dir})
    endif()
  endforeach()
  add_test(NAME ${ARG_TEST}
    COMMAND ${target} -max_total_time=${TPH_FUZZ_SECONDS} -rss_limit_mb=2048 -max_len=${ARG_MAX_LEN}
            -artifact_prefix=${artifacts}/${ARG_CORPUS}- ${corpus} ${seeds})
  set_tests_properties(${ARG_TEST} PROPERTIES TIMEOUT 300 LABELS fuzz)
endfunction()
