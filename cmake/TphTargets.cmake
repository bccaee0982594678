# Shared compile settings and helpers for the program's targets.

add_library(TphWarnings INTERFACE)
target_compile_options(TphWarnings INTERFACE -Wall -Wextra -Wno-multichar $<$<BOOL:${TPH_WERROR}>:-Werror>)

add_library(TphSanitizers INTERFACE)
if(TPH_SANITIZE)
  target_compile_options(TphSanitizers INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                 -fno-sanitize-recover=undefined)
  target_link_options(TphSanitizers INTERFACE -fsanitize=address,undefined)
endif()
# The fuzz preset: every library and test support carries libFuzzer's coverage instrumentation, so that
# the fuzzers see the edges of every layer they pass through (the fuzzers add -fsanitize=fuzzer).
if(TPH_FUZZ)
  target_compile_options(TphSanitizers INTERFACE -fsanitize=fuzzer-no-link)
endif()
# The tsan preset: ThreadSanitizer on every target.
if(TPH_TSAN)
  if(TPH_SANITIZE)
    message(FATAL_ERROR "ThreadSanitizer cannot be combined with AddressSanitizer (TPH_TSAN with TPH_SANITIZE)")
  endif()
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
    if(TPH_SHARED_LIBS)
      add_library(${target} SHARED ${sources})
    else()
      add_library(${target} STATIC ${sources})
    endif()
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

# tph_test(<name> [THREADED] SOURCE_DIRS dir... LINKS lib... [PROPERTIES name value...])
# One GoogleTest executable made of every .cpp under the folders, registered with CTest test by test,
# each test with the CTest properties given (one value each: LABELS platform, RESOURCE_LOCK ...). A CTest
# name is the GoogleTest name alone: a parameterised test's rows are named by their name generator, not by
# the printed values. THREADED marks a suite whose code runs on more than one thread: its tests carry the
# label "threads" too, and the tsan preset builds and runs them (target TphThreadedSuites).
function(tph_test name)
  cmake_parse_arguments(ARG "THREADED" "" "SOURCE_DIRS;SOURCES;LINKS;PROPERTIES" ${ARGN})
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
  if(ARG_THREADED)
    if(NOT TARGET TphThreadedSuites)
      add_custom_target(TphThreadedSuites)
    endif()
    add_dependencies(TphThreadedSuites ${name})
    # "threads" joins the labels the suite gives. The discovery passes no list as one property value, so a
    # file CTest reads after it labels every test it found (the list ${name}_TESTS).
    set(labels threads)
    list(FIND ARG_PROPERTIES LABELS at)
    if(NOT at EQUAL -1)
      math(EXPR value "${at} + 1")
      list(GET ARG_PROPERTIES ${value} given)
      set(labels "${given};threads")
    endif()
    set(label_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_threads.cmake)
    file(WRITE ${label_file} "foreach(test IN LISTS ${name}_TESTS)\n"
                             "  set_tests_properties(\"\${test}\" PROPERTIES LABELS \"${labels}\")\n"
                             "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${label_file})
  endif()
  tph_list_test_executable(${name})
endfunction()

# tph_fuzzer(<name> ENTRIES <header> ENTRY <function> [SETUP <function>] LINKS lib... SEEDS dir...
#            [CRASHES dir] [MAX_LEN bytes] [TEST <ctest name>])
# A libFuzzer target of the fuzz preset (TPH_FUZZ): the shared main (Tests/Support/Fuzz/FuzzMain.cpp) gives
# every input to the entry, a function of the header (included from the Tests root) that takes the bytes, their
# count and the private home the fuzzer runs in; SETUP runs once before the first input. CTest runs it for
# TPH_FUZZ_SECONDS (label fuzz), seeded with the folders and the kept inputs of CRASHES (when it exists); a
# crash leaves its input in fuzz-artifacts/ of the build folder. TphFuzzers builds every fuzzer.
function(tph_fuzzer name)
  cmake_parse_arguments(ARG "" "ENTRIES;ENTRY;SETUP;CRASHES;MAX_LEN;TEST" "LINKS;SEEDS" ${ARGN})
  if(NOT TARGET TphFuzzers)
    add_custom_target(TphFuzzers)
  endif()
  add_executable(${name} ${PROJECT_SOURCE_DIR}/Tests/Support/Fuzz/FuzzMain.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/Tests)
  target_compile_definitions(${name} PRIVATE TPH_FUZZ_ENTRIES="${ARG_ENTRIES}" TPH_FUZZ_ENTRY=${ARG_ENTRY})
  if(ARG_SETUP)
    target_compile_definitions(${name} PRIVATE TPH_FUZZ_SETUP=${ARG_SETUP})
  endif()
  # GoogleTest for the headers of the shared test support only; nothing of it runs.
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest TphWarnings)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(TphFuzzers ${name})
  add_dependencies(${name} TphBundleResources)

  set(corpus ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
  set(artifacts ${CMAKE_BINARY_DIR}/fuzz-artifacts)
  file(MAKE_DIRECTORY ${corpus} ${artifacts})
  set(seeds ${ARG_SEEDS})
  if(ARG_CRASHES AND EXISTS ${ARG_CRASHES})
    list(APPEND seeds ${ARG_CRASHES})
  endif()
  if(NOT ARG_MAX_LEN)
    set(ARG_MAX_LEN 65536)
  endif()
  if(NOT ARG_TEST)
    set(ARG_TEST ${name})
  endif()
  # The entropic schedule keeps every feature seen fewer times than its threshold (255) on its list of rare
  # features, and looks each feature of each run up in that list: for the targets whose inputs pass through
  # tens of thousands of edges (the documents, the windows) that took three quarters of their time. A low
  # threshold keeps the list at its hundred rarest.
  add_test(NAME ${ARG_TEST}
    COMMAND ${name} -max_total_time=${TPH_FUZZ_SECONDS} -rss_limit_mb=2048 -max_len=${ARG_MAX_LEN}
            -entropic_feature_frequency_threshold=2 -artifact_prefix=${artifacts}/${name}- ${corpus} ${seeds})
  set_tests_properties(${ARG_TEST} PROPERTIES TIMEOUT 300 LABELS fuzz)
endfunction()

# Tests on a real X server run under scripts/under-xvfb.sh, each on an Xvfb of its own; without Xvfb they skip.
find_program(TPH_XVFB Xvfb)
if(TPH_XVFB)
  set(TPH_UNDER_XVFB sh ${PROJECT_SOURCE_DIR}/scripts/under-xvfb.sh)
endif()

# tph_desktop_test(<executable> <test name prefix>)
# A desktop-host suite run under Xvfb once per palette (<prefix>_light, <prefix>_dark, with TB_COLOR_SCHEME
# set and the leak checker's suppressions of the window system's libraries); skipped without Xvfb.
function(tph_desktop_test executable prefix)
  foreach(scheme light dark)
    if(TPH_UNDER_XVFB)
      add_test(NAME ${prefix}_${scheme} COMMAND ${TPH_UNDER_XVFB} $<TARGET_FILE:${executable}>)
      set_tests_properties(${prefix}_${scheme} PROPERTIES ENVIRONMENT
        "TB_COLOR_SCHEME=${scheme};LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/Tests/LeakSanitizer.supp")
    else()
      add_test(NAME ${prefix}_${scheme} COMMAND sh -c "echo 'Xvfb is not installed: skipped'; exit 77")
      set_tests_properties(${prefix}_${scheme} PROPERTIES SKIP_RETURN_CODE 77)
    endif()
  endforeach()
endfunction()
