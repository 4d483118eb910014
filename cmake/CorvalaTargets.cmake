# Helpers shared by every folder: warnings, ccache, linker, test registration.

# A launcher given on the command line (a profiler, say) takes its place.
find_program(CORVALA_CCACHE ccache)
if(CORVALA_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_C_COMPILER_LAUNCHER ${CORVALA_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CORVALA_CCACHE})
endif()

# Linking the test binaries with GNU ld is a good part of a build; mold (or
# else lld) does it several times faster. Without either, the default linker.
find_program(CORVALA_MOLD mold)
find_program(CORVALA_LLD ld.lld)
if(CORVALA_MOLD)
  add_link_options(-fuse-ld=mold)
elseif(CORVALA_LLD)
  add_link_options(-fuse-ld=lld)
endif()
# Each test binary carries the debug information of every library it links;
# compressed, a build tree takes about a third of the disk.
if(CORVALA_MOLD OR CORVALA_LLD)
  add_link_options(-Wl,--compress-debug-sections=zlib)
endif()

function(corvala_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # A unity batch includes each source file, so g++ takes classes that use
    # a file's anonymous namespace for classes of a header.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(CORVALA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13
       AND NOT CORVALA_SANITIZE AND NOT CORVALA_TSAN)
      # g++ 12 at -O2 sees a memcpy out of bounds in `std::string&& + literal`
      # (its bug 105329); shown, not fatal. The sanitized trees check the real thing.
      target_compile_options(${target} PRIVATE -Wno-error=array-bounds)
    endif()
  endif()
endfunction()

# corvala_no_undefined(<target>): a shared library resolves every symbol it
# uses when it is linked. Not in a sanitized tree built by clang: clang links
# the sanitizers' runtime into executables only, which lend it to the
# libraries they load.
function(corvala_no_undefined target)
  if(NOT ((CORVALA_SANITIZE OR CORVALA_TSAN) AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
    target_link_options(${target} PRIVATE "LINKER:--no-undefined")
  endif()
endfunction()

# corvala_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# A static library whose include root is the project root, so headers are
# included as "platform/scheduler.h", "app/core/box_store/box.h" and so on.
function(corvala_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  corvala_warnings(${name})
endfunction()

# corvala_sip_core_in_lib(<target>)
# Puts the SIP core (a link to it) into the lib/ beside the folder that holds
# the executable, as the app is installed, where the binding looks for it.
function(corvala_sip_core_in_lib target)
  add_dependencies(${target} telvox_core)
  set(lib $<TARGET_FILE_DIR:${target}>/../lib)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${lib}
    COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:telvox_core> ${lib}/libtelvox_core.so
    VERBATIM)
endfunction()

# corvala_beside_sip_core(<target> <root>)
# Puts the executable in <root>/bin beside a <root>/lib that holds the SIP
# core, so the binding finds the core on its own.
function(corvala_beside_sip_core target root)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${root}/bin)
  corvala_sip_core_in_lib(${target})
endfunction()

# corvala_test(<name> SOURCES ... [DEPS ...] [QT] [SIP_CORE] [ONE_PROCESS] [ALONE] [LABELS ...] [TIMEOUT seconds]
#              [FIXTURE name] [ENVIRONMENT VAR=value ...])
# A GoogleTest binary of a folder's tests, or of those of them that stand
# apart (the real SIP core or another peer, a web engine, Qt beside the
# sanitizer tree's Qt-free tests). QT gives it the shared main that
# creates a QApplication on the offscreen platform; otherwise gtest_main.
# SIP_CORE marks tests that start the SIP core (see below). CTest runs each
# test in a process of its own, unless ONE_PROCESS: then the binary is one
# CTest test, for tests that share a fixture too costly to start per test
# (the web engine). FIXTURE names a CTest fixture the tests need (a peer
# started once per run); they use it one at a time. ENVIRONMENT sets
# variables for the tests' processes. ALONE runs each test with no other
# beside it, for tests whose peers need the machine's cores to themselves.
function(corvala_test name)
  cmake_parse_arguments(ARG "QT;SIP_CORE;ONE_PROCESS;ALONE" "TIMEOUT;FIXTURE" "SOURCES;DEPS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE corvala_test_main)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  corvala_warnings(${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(properties TIMEOUT ${ARG_TIMEOUT})
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  if(ARG_FIXTURE)
    list(APPEND properties FIXTURES_REQUIRED ${ARG_FIXTURE} RESOURCE_LOCK ${ARG_FIXTURE})
  endif()
  if(ARG_SIP_CORE)
    # A core's start loads liblinphone's media libraries, and libsrtp's self
    # test loads and unloads NSS's softoken a few dozen times; each load or
    # unload costs ThreadSanitizer a scan of every loaded library. On a busy
    # machine that took 20 s and more, so NSS stays loaded once loaded, and
    # these tests, each with a core (or two) of many threads, run one at a
    # time beside the other tests. The thread-sanitizer tree holds little
    # else: there they run side by side, as one at a time they left the
    # machine's cores two thirds idle.
    if(NOT CORVALA_TSAN)
      list(APPEND properties RESOURCE_LOCK sip_core)
    endif()
    list(APPEND ARG_ENVIRONMENT NSS_DISABLE_UNLOAD=1)
    # A clean tree has no timings yet, so CTest starts tests in the order
    # they were added, and the engine's tests, one at a time and added late,
    # ran alone after all the others (four minutes of one core on a two-core
    # machine). Started first, their chain runs beside the rest.
    if(NOT ARG_ALONE)
      list(APPEND properties COST 1000)
    endif()
  endif()
  if(ARG_ALONE)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  if(ARG_ENVIRONMENT)
    # One value for the property, however many variables it sets.
    string(REPLACE ";" "\\;" environment "${ARG_ENVIRONMENT}")
    list(APPEND properties ENVIRONMENT "${environment}")
  endif()
  if(ARG_ONE_PROCESS)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ${properties})
    return()
  endif()
  # Listing the tests starts the binary: a sanitized one that loads the SIP
  # core's libraries has taken 9 s on a busy machine, past CTest's default 5 s.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

include(GoogleTest)
