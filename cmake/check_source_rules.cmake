# Rules on the source text that no compiler checks, run as tests (see
# tests/CMakeLists.txt):
#
#   cmake -DSOURCE_DIR=<project root> -DRULE=<rule> -P check_source_rules.cmake
#
# RULE=layers    A library includes headers only from itself and the
#                libraries below it (the table below); nothing under them
#                reaches into app/.
# RULE=one_root  Every exception class of the program derives from
#                platform::Error, so platform/error.h alone derives from a
#                standard exception.
#
# Each offence is printed as "file: line", and the script fails if any.

cmake_minimum_required(VERSION 3.25)

# library folder, then the project folders its headers may come from
set(layers
  "platform: platform"
  "telvox_core: platform telvox_core"
  "telvox: platform telvox_core telvox"
  "telvox_plugin: platform telvox_core telvox_plugin"
  "nimbo_api: platform nimbo_api"
  "webpane: platform app webpane")

# Folders of the program itself (not its tests, peers or benchmarks).
set(program_folders app nimbo_api platform telvox telvox_core telvox_plugin webpane)
set(root_header platform/error.h)

function(sources_under folder out)
  file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR}
       ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.hpp ${SOURCE_DIR}/${folder}/*.cpp)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

set(offences)

if(RULE STREQUAL "layers")
  file(GLOB project_entries RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
  set(project_folders)
  foreach(entry IN LISTS project_entries)
    if(IS_DIRECTORY ${SOURCE_DIR}/${entry})
      list(APPEND project_folders ${entry})
    endif()
  endforeach()
  foreach(row IN LISTS layers)
    string(REGEX MATCH "^([a-z_]+): (.*)$" _ "${row}")
    set(library ${CMAKE_MATCH_1})
    set(allowed_text "${CMAKE_MATCH_2}")
    string(REPLACE " " ";" allowed "${allowed_text}")
    sources_under(${library} files)
    foreach(file IN LISTS files)
      file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
      foreach(line IN LISTS includes)
        string(REGEX MATCH "\"([^\"/]+)/" _ "${line}")
        set(folder ${CMAKE_MATCH_1})
        if(folder IN_LIST project_folders AND NOT folder IN_LIST allowed)
          string(STRIP "${line}" line)
          list(APPEND offences "${file}: ${line} (${library} may include from: ${allowed_text})")
        endif()
      endforeach()
    endforeach()
  endforeach()
elseif(RULE STREQUAL "one_root")
  set(standard_exception
      "std::(exception|bad_[a-z_]+|[a-z_]+_error|invalid_argument|out_of_range|nested_exception)([^a-z_]|$)")
  foreach(folder IN LISTS program_folders)
    sources_under(${folder} files)
    foreach(file IN LISTS files)
      if(file STREQUAL root_header)
        continue()
      endif()
      file(STRINGS ${SOURCE_DIR}/${file} bases
           REGEX "(class|struct)[ \t]+[A-Za-z_0-9]+[^;{(]*:[ \t]*(public[ \t]+)?${standard_exception}")
      foreach(line IN LISTS bases)
        string(STRIP "${line}" line)
        list(APPEND offences "${file}: ${line} (derive from platform::Error instead)")
      endforeach()
    endforeach()
  endforeach()
else()
  message(FATAL_ERROR "RULE must be layers or one_root, not '${RULE}'")
endif()

if(offences)
  list(JOIN offences "\n  " text)
  message(FATAL_ERROR "source rule '${RULE}' broken:\n  ${text}")
endif()
