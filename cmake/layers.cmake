# The program's folders as layers, bottom first: the map of the tree. Each
# row is one step up; a folder's libraries may link to, and its files may
# include from, its own folder and the folders of the rows below it, never a
# row above it (upward) nor another folder of its own row (sideways).
#
#   "<layer>: <folder> [<folder> ...]"
#
# A folder that holds a library must have its row. CMake checks the links
# when it configures (corvala_check_layers below); the test
# SourceRules.layers checks the includes (cmake/check_source_rules.cmake).
set(CORVALA_LAYERS
  # the base under everything: exceptions' root, error guard, log masking,
  # enumeration tables and completions
  "platform: platform/core"
  # the native SIP core, no Qt
  "native: telvox_core/records"
  "native: telvox_core/engine"
  "native: telvox_core"
  # our own platform facilities
  "platform: platform/state"
  "platform: platform"
  "platform: platform/plugins platform/multiwindow platform/router platform/overlays platform/notifications platform/activity"
  # the plugins and the PBX's records, which know nothing of the app
  "bindings: telvox_plugin webpane/host telvox nimbo_api"
  "bindings: nimbo_api/client webpane"
  # app/core: records, the box store, storage, texts, errors, logging, helpers
  "core: app/core/logging app/core/models app/core/box_store app/core/l10n"
  "core: app/core/models/chat app/core/models/file_transfer app/core/models/notification_center app/core/exceptions app/core/utils"
  "core: app/core/storage app/core/window_protocol"
  # app/ui: the look and the widgets that take values
  "ui: app/ui/icons"
  "ui: app/ui/styles"
  "ui: app/ui/components"
  # app/session: the window's instance and who is signed in
  "session: app/session/instance"
  "session: app/session/settings"
  "session: app/session/account"
  "session: app/session/window"
  # app/features/*/state: each feature's state, without widgets
  "feature state: app/features/contacts/state app/features/operator/state"
  "feature state: app/features/calls/state app/features/chats/state"
  "feature state: app/features/history/state app/features/file_transfer/state app/features/notifications/state app/features/web_panels/state"
  "feature state: app/features/subscriptions/state"
  "feature state: app/features/sign_in/state"
  # app/services: the SIP controller, the devices and the event bus
  "services: app/services/bus app/services/sip"
  "services: app/services/devices"
  # app/hub: the app-state hub, which ties the features together
  "hub: app/hub"
  # app/features/*/screens: each feature's widgets
  "screens: app/features/calls/screens app/features/chats/screens"
  "screens: app/features/contacts/screens app/features/file_transfer/screens app/features/operator/screens app/features/web_panels/screens app/features/sign_in/screens"
  "screens: app/features/history/screens app/features/subscriptions/screens app/features/settings/screens"
  "screens: app/features/home/screens"
  # app/shell: the frame of the main window and the start of every window
  "shell: app/shell/frame"
  "shell: app/shell/startup"
)

# corvala_layer_folders(<out>): every folder of the table as "<rank>|<folder>".
function(corvala_layer_folders out)
  set(items)
  set(rank 0)
  foreach(row IN LISTS CORVALA_LAYERS)
    string(REGEX REPLACE "^[^:]*: *" "" folders "${row}")
    string(REPLACE " " ";" folders "${folders}")
    foreach(folder IN LISTS folders)
      list(APPEND items "${rank}|${folder}")
    endforeach()
    math(EXPR rank "${rank} + 1")
  endforeach()
  set(${out} ${items} PARENT_SCOPE)
endfunction()

# corvala_layer_subfolders(<top> <out>): the folders of the table under <top>/,
# bottom layer first, relative to <top>: the order their CMake files are read.
function(corvala_layer_subfolders top out)
  corvala_layer_folders(items)
  set(found)
  foreach(item IN LISTS items)
    string(REGEX REPLACE "^[0-9]+[|]" "" folder "${item}")
    if(folder MATCHES "^${top}/(.+)$")
      list(APPEND found ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# corvala_longest_folder(<path> <out_index> <folder>...): the position among
# the folders of the longest one that is <path> or holds it; -1 when none does.
function(corvala_longest_folder path out_index)
  set(best -1)
  set(best_length -1)
  set(index 0)
  foreach(folder IN LISTS ARGN)
    string(LENGTH "${folder}" length)
    if((path STREQUAL folder OR path MATCHES "^${folder}/") AND length GREATER best_length)
      set(best ${index})
      set(best_length ${length})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out_index} ${best} PARENT_SCOPE)
endfunction()

# corvala_layer_of(<path> <out_rank> <out_folder>): the row and folder that
# own a project-relative path (the longest folder of the table it lies in);
# -1 when none does.
function(corvala_layer_of path out_rank out_folder)
  get_property(items GLOBAL PROPERTY CORVALA_LAYER_ITEMS)
  if(NOT items)
    corvala_layer_folders(items)
    set_property(GLOBAL PROPERTY CORVALA_LAYER_ITEMS ${items})
  endif()
  list(TRANSFORM items REPLACE "^[0-9]+[|]" "" OUTPUT_VARIABLE folders)
  corvala_longest_folder(${path} index ${folders})
  set(rank -1)
  set(folder "")
  if(index GREATER -1)
    list(GET items ${index} item)
    string(REPLACE "|" ";" pair "${item}")
    list(GET pair 0 rank)
    list(GET pair 1 folder)
  endif()
  set(${out_rank} ${rank} PARENT_SCOPE)
  set(${out_folder} ${folder} PARENT_SCOPE)
endfunction()

# corvala_check_layers(): fails the configuration when a library of the
# program links upward or sideways, or sits in a folder without a row.
function(corvala_check_layers)
  set(program_folders app platform telvox telvox_core telvox_plugin webpane nimbo_api)
  set(pending ${PROJECT_SOURCE_DIR})
  set(targets)
  while(pending)
    list(POP_FRONT pending dir)
    get_property(here DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND targets ${here})
    get_property(below DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${below})
  endwhile()

  set(offences)
  set(libraries)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "_LIBRARY$")
      continue()
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${dir})
    string(REGEX MATCH "^[^/]+" top "${folder}")
    if(NOT top IN_LIST program_folders)
      continue()
    endif()
    corvala_layer_of(${folder} rank owner)
    if(NOT owner STREQUAL folder)
      list(APPEND offences "${target} (${folder}): its folder has no row in cmake/layers.cmake")
      continue()
    endif()
    set(rank_of_${target} ${rank})
    set(folder_of_${target} ${folder})
    list(APPEND libraries ${target})
  endforeach()

  foreach(target IN LISTS libraries)
    get_target_property(type ${target} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${target} LINK_LIBRARIES)
    endif()
    get_target_property(interface_links ${target} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links interface_links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(NOT DEFINED rank_of_${link} OR link STREQUAL target)
        continue()
      endif()
      if(folder_of_${link} STREQUAL folder_of_${target})
        continue()
      endif()
      if(rank_of_${link} GREATER rank_of_${target})
        list(APPEND offences "${target} (${folder_of_${target}}) links upward to ${link} (${folder_of_${link}})")
      elseif(rank_of_${link} EQUAL rank_of_${target})
        list(APPEND offences "${target} (${folder_of_${target}}) links sideways to ${link} (${folder_of_${link}})")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES offences)
  list(LENGTH libraries checked)
  message(STATUS "Layers: the links of ${checked} libraries checked against cmake/layers.cmake")
  if(offences)
    list(JOIN offences "\n  " text)
    message(FATAL_ERROR "The layers of cmake/layers.cmake are broken:\n  ${text}")
  endif()
endfunction()
