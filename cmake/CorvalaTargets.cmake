# Helpers shared by every folder: warnings, ccache, test registration.

find_program(CORVALA_CCACHE ccache)
if(CORVALA_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${CORVALA_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CORVALA_CCACHE})
endif()

function(corvala_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(CORVALA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# corvala_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# A static library whose include root is the project root, so headers are
# included as "platform/scheduler.h", "app/store/box.h" and so on.
function(corvala_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  corvala_warnings(${name})
endfunction()

# corvala_test(<name> SOURCES ... [DEPS ...] [QT] [LABELS ...] [TIMEOUT seconds])
# One GoogleTest binary per source folder. QT gives it the shared main that
# creates a QApplication on the offscreen platform; otherwise gtest_main.
function(corvala_test name)
  cmake_parse_arguments(ARG "QT" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE corvala_test_main)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  corvala_warnings(${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(properties TIMEOUT ${ARG_TIMEOUT})
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
endfunction()

include(GoogleTest)
