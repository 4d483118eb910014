# Precompiled headers: the heavy, stable headers most units include (the
# standard library, Qt's core, GUI and widget classes, QCoro's task,
# nlohmann's JSON; GoogleTest and GoogleMock for tests) are compiled once per
# tree and reused by every library, program and test that links Qt, which
# would otherwise parse them again for each source file (CORVALA_PCH is on
# where sources are compiled one by one, not in unity batches).
#
# A precompiled header is used only with the macros it was made with: it is
# made with those every Qt target has (QT_CORE_LIB, QT_NO_DEBUG), and the
# module macros of widgets or D-Bus, which its headers do not read, may come
# on top. A target it does not fit is told so by -Winvalid-pch, an error
# under CORVALA_WERROR.

set(CORVALA_PCH_HEADERS
  <algorithm> <array> <chrono> <cstdint> <exception> <filesystem> <functional> <map> <memory>
  <optional> <stdexcept> <string> <string_view> <utility> <variant> <vector>
  <nlohmann/json.hpp>
  <QObject> <QPointer> <QString> <QUrl> <QTimer>
  <QColor> <QPainter> <QMouseEvent>
  <QWidget> <QLabel> <QHBoxLayout> <QVBoxLayout> <QToolButton> <QLineEdit>
  <QCoroTask>)

# corvala_pch_target(<name> <libraries whose headers it holds>... HEADERS ...)
function(corvala_pch_target name)
  cmake_parse_arguments(ARG "" "" "LIBS;HEADERS" ${ARGN})
  add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/precompiled_headers.cpp)
  # Widgets' headers without their module macros (see above).
  target_include_directories(${name} SYSTEM PRIVATE
    $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
  target_link_libraries(${name} PRIVATE Qt6::Core QCoro6::Core nlohmann_json::nlohmann_json ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
  corvala_warnings(${name})
  target_precompile_headers(${name} PRIVATE ${CORVALA_PCH_HEADERS} ${ARG_HEADERS})
endfunction()

corvala_pch_target(corvala_pch)
corvala_pch_target(corvala_test_pch LIBS GTest::gtest GTest::gmock HEADERS <gtest/gtest.h> <gmock/gmock.h>)

# corvala_links(<target> <out>): every target and library name <target>
# links, directly or through what it links.
function(corvala_links target out)
  get_property(known GLOBAL PROPERTY CORVALA_LINKS_${target} SET)
  if(known)
    get_property(closure GLOBAL PROPERTY CORVALA_LINKS_${target})
    set(${out} ${closure} PARENT_SCOPE)
    return()
  endif()
  set(closure)
  get_target_property(type ${target} TYPE)
  set(direct)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
  endif()
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  foreach(link IN LISTS direct interface)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
    if(NOT link OR link MATCHES "-NOTFOUND$" OR link MATCHES "^\\$<" OR link IN_LIST closure)
      continue()
    endif()
    list(APPEND closure ${link})
    if(TARGET ${link})
      get_target_property(imported ${link} IMPORTED)
      if(NOT imported)
        corvala_links(${link} below)
        list(APPEND closure ${below})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES closure)
  set_property(GLOBAL PROPERTY CORVALA_LINKS_${target} ${closure})
  set(${out} ${closure} PARENT_SCOPE)
endfunction()

# corvala_precompile_headers(): gives every library, program and test of
# the tree that links Qt the precompiled headers that fit it.
function(corvala_precompile_headers)
  set(pending ${PROJECT_SOURCE_DIR})
  while(pending)
    list(POP_FRONT pending dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
        continue()
      endif()
      corvala_links(${target} links)
      list(FILTER links INCLUDE REGEX "^(Qt6|GTest)::")
      if(NOT links MATCHES "Qt6::")
        continue()
      endif()
      if(links MATCHES "GTest::")
        target_precompile_headers(${target} REUSE_FROM corvala_test_pch)
      else()
        target_precompile_headers(${target} REUSE_FROM corvala_pch)
      endif()
    endforeach()
    get_property(below DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${below})
  endwhile()
endfunction()
