# Rules on the source text that no compiler checks, run as tests (see
# tests/CMakeLists.txt):
#
#   cmake -DSOURCE_DIR=<project root> -DRULE=<rule> -P check_source_rules.cmake
#
# RULE=layers    A file includes headers only from its own folder and the
#                folders below it in cmake/layers.cmake.
# RULE=one_root  Every exception class of the program derives from
#                platform::Error, so platform/core/error.h alone derives from a
#                standard exception.
# RULE=plain_labels  The app makes its labels with styles::plainLabel, so a
#                label shows text from outside as it stands unless it says
#                otherwise: app/ui/styles/plain_text.cpp alone makes a QLabel.
# RULE=outside_json  JSON is parsed by platform/core/outside_json.h, which
#                bounds size and nesting, except in the files that read only
#                the program's own JSON (its store, its shipped documents, its
#                windows' frames and arguments, the app's documents to the core).
# RULE=console   Standard output is written by platform/core/console.cpp alone
#                (platform::printLine); standard error only where no log can
#                take the line (a start that failed before its log, a log that
#                cannot be written, the last-resort guard, the core's own).
# RULE=timers    Time is kept by platform::scheduler(), so the virtual clock
#                reaches every timer of the program's state: Qt's timers only in
#                screens (their animations' pace) and in the scheduler over Qt.
# RULE=namespaces  A file's namespace is its folder's (docs/architecture.md,
#                "Layers"): the first namespace a file opens, past blocks that
#                only declare another's classes, is one of its folder's in
#                the table below; a test or benchmark takes the namespace of
#                the folder it mirrors, or its own folder's. A comment
#                "// namespace X" after a closing brace names one it opens.
# RULE=keep_alive  A notifier's coroutine holds keepAlive() from before its
#                first co_await: the container may drop the notifier while
#                it waits (platform/state/notifier.h).
# RULE=colours   A colour of the screens is the design storage's
#                (app/ui/styles): nothing else in app/ writes one as numbers,
#                (three hexadecimal bytes, or numbers a QColor is made of),
#                a "#rrggbb" text, one of Qt's named colours or a style
#                sheet's "white" or "black" (Qt::transparent is no colour).
# RULE=sip_uris  A SIP URI is put together with "sip:" only where the list
#                below says: the account's own configuration, the domain's
#                proxy, a campaign call's address; every other user's address
#                is utils::userAddress's (app/core/utils/addresses.h).
# RULE=screen_writes  A screen (app/features/*/screens, app/ui) sets only the
#                cells that hold what the user chose on screen, listed below;
#                every other value changes through its notifier or its
#                feature's steps.
# RULE=transfer_writers  The transfer's handles are written by the transfer's
#                steps, and cleared by the call rules and the transfer-status
#                callback, which end a transfer; nothing else writes them.
# RULE=malloc_calls  Nothing trims malloc (malloc_trim): a trim holds each
#                malloc arena's lock while it hands pages back, so the GUI
#                thread waits on another thread's memory; an owner's large
#                values take an allocator of its own (platform/core/
#                bulk_arena.h). mallopt is called in one place only, which
#                holds glibc's thresholds (platform/core/malloc_thresholds.cpp).
# RULE=moc_includes  A source whose header declares a class for moc (Q_OBJECT,
#                Q_GADGET, Q_NAMESPACE) includes that header's moc output
#                ("moc_<name>.cpp") at its end, so it compiles within its
#                source's unit instead of in a unit of its own that parses
#                the Qt headers again.
#
# Each offence is printed as "file: line", and the script fails if any.

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)

# Folders of the program itself (not its tests, peers or benchmarks).
set(program_folders app nimbo_api platform telvox telvox_core telvox_plugin webpane)
list(JOIN program_folders "|" project_folders_regex)
string(APPEND project_folders_regex "|tests|bench")
set(root_header platform/core/error.h)
set(label_maker app/ui/styles/plain_text.cpp)
set(own_json_readers
    platform/core/outside_json.h
    platform/core/log_mask.cpp
    platform/multiwindow/wire.cpp
    platform/multiwindow/host_link.cpp
    app/core/window_protocol/window_methods.h
    app/core/models/chat/chat_json_reader.cpp
    app/core/models/chat/chat_json_writer.cpp
    app/session/instance/window_type.cpp
    app/session/instance/new_engine_request.cpp
    app/session/settings/sip_config_documents.cpp
    app/shell/startup/child_window.cpp
    app/features/sign_in/state/deployment.cpp
    telvox_core/engine/account_config.cpp
    telvox_core/engine/ep_config.cpp)

set(console_writer platform/core/console.cpp)
set(last_resort_writers
    platform/core/guarded.cpp
    app/shell/startup/program_entry.cpp
    app/shell/startup/child_window.cpp
    app/core/logging/app_log.cpp
    app/core/logging/window_log.cpp
    nimbo_api/client/api_log.cpp
    telvox/library_context.cpp
    telvox_core/runtime/diagnostics.cpp)
set(qt_timer_users platform/qt_scheduler.cpp app/shell/startup/test_input.cpp)
set(sip_uri_makers
    app/core/utils/addresses.cpp
    app/features/sign_in/state/sip_register.cpp
    app/session/settings/transport_proxies.h
    app/session/settings/transport_proxies.cpp
    app/core/models/webview_messages.cpp)
# The cells a screen sets: a typed number and its cursor, a tab, a filter or
# search, a row or panel shown, a notice dismissed, the do-not-disturb switch,
# a volume level, the unread badge's blink, a card's error shown long enough.
set(screen_cells
    dialNumberProvider dialNumberCursorOffsetProvider dialpadVisibilityProvider recentsShownProvider
    historyTabProvider historyDateFilterProvider notificationTabProvider menuKeyProvider
    searchQueryProvider onlySubscribedBuddiesProvider contactGroupsExpanded
    currentOverlayCallIdProvider isDetailsPanelHidden failedCallProvider missingSoundDeviceProvider
    dndProvider volumeHandle unreadMessagesAnimationProvider webViewProviderCardNewCardLoadingStateProvider)
set(transfer_handles
    "transferTypeProvider|transferringCallProvider|transferringCallDetailsProvider|transferDestinationCallProvider|callTransferParamsProvider")
set(transfer_writers
    app/features/calls/state/transfer.h
    app/features/calls/state/transfer.cpp
    app/features/calls/state/transfer_steps.cpp
    app/hub/call_rules.cpp
    app/hub/call_rules_known_call.cpp
    app/services/sip/transfer_status.cpp)
# Notifier coroutines that hold no keepAlive(), each with its reason where it
# is defined: the window's size steps would keep the state past its window.
set(unkept_coroutines WindowStateNotifier::changeWindowSizeRel)
# Folder (or file) -> the namespaces its files open first; the longest
# matching folder decides. tests/<folder> and bench/<folder> mirror <folder>
# and may also say test_support, bench/<folder> bench.
set(folder_namespaces
    "app corvala"
    "app/ui/components components"
    "app/ui/styles styles"
    "app/ui/icons icons"
    "app/core/box_store store"
    "app/core/logging logging"
    "app/core/utils utils"
    "app/core/l10n l10n"
    "platform platform"
    "telvox_core telvox_core"
    "telvox_core/engine/linphone_private.h LinphonePrivate"  # a class liblinphone exports but does not declare
    "telvox telvox"
    "telvox_plugin telvox"
    "nimbo_api nimbo"
    "webpane webpane"
    "tests/support test_support"
    "tests/support/fake_telvox_core telvox_core"  # stands in for the core's library
    "tests/peers peers"
    "tests/tour tour"
    "tests/fuzz fuzz"
    "bench/support bench")

# namespaces_of(<file> <out>): the namespaces the table allows <file>.
function(namespaces_of file out)
  set(mirrored ${file})
  set(extra)
  if(file MATCHES "^(tests|bench)/(support|peers|tour|fuzz)/")
    # folders of their own
  elseif(file MATCHES "^tests/(.*)$")
    set(mirrored ${CMAKE_MATCH_1})
    set(extra test_support)
  elseif(file MATCHES "^bench/(.*)$")
    set(mirrored ${CMAKE_MATCH_1})
    set(extra bench)
  endif()
  list(TRANSFORM folder_namespaces REPLACE " .*$" "" OUTPUT_VARIABLE folders)
  corvala_longest_folder(${mirrored} index ${folders})
  set(allowed)
  if(index GREATER -1)
    list(GET folder_namespaces ${index} row)
    string(REPLACE " " ";" allowed "${row}")
    list(POP_FRONT allowed)
  endif()
  set(${out} ${allowed} ${extra} PARENT_SCOPE)
endfunction()

function(sources_under folder out)
  file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR}
       ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.hpp ${SOURCE_DIR}/${folder}/*.cpp)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

set(offences)

# add_line_offences(<regex> <advice> FOLDERS <folder>... [EXCEPT <file>...]
#                   [EXCEPT_MATCHING <regex>]): every line of the folders'
# sources that matches is an offence, but in the files excepted.
function(add_line_offences regex advice)
  cmake_parse_arguments(arg "" "EXCEPT_MATCHING" "FOLDERS;EXCEPT" ${ARGN})
  foreach(folder IN LISTS arg_FOLDERS)
    sources_under(${folder} files)
    foreach(file IN LISTS files)
      if(file IN_LIST arg_EXCEPT OR (arg_EXCEPT_MATCHING AND file MATCHES "${arg_EXCEPT_MATCHING}"))
        continue()
      endif()
      file(STRINGS ${SOURCE_DIR}/${file} found REGEX "${regex}")
      foreach(line IN LISTS found)
        string(STRIP "${line}" line)
        list(APPEND offences "${file}: ${line} (${advice})")
      endforeach()
    endforeach()
  endforeach()
  set(offences ${offences} PARENT_SCOPE)
endfunction()

if(RULE STREQUAL "layers")
  # Every file of the program belongs to the folder of layers.cmake that holds
  # it; a header it includes must belong to its own folder or to a row below.
  foreach(program_folder IN LISTS program_folders)
    sources_under(${program_folder} files)
    foreach(file IN LISTS files)
      get_filename_component(dir ${file} DIRECTORY)
      if(file STREQUAL "app/main.cpp")
        continue()  # the executable's entry stands above every layer
      endif()
      corvala_layer_of(${dir} rank folder)
      if(rank EQUAL -1)
        list(APPEND offences "${file}: its folder has no row in cmake/layers.cmake")
        continue()
      endif()
      # Quoted or angled, an include of a folder of the project is read.
      file(STRINGS ${SOURCE_DIR}/${file} includes
           REGEX "^[ \t]*#[ \t]*include[ \t]*(\"[^\"]+/|<(${project_folders_regex})/)")
      foreach(line IN LISTS includes)
        string(REGEX MATCH "[\"<]([^\">]+)[\">]" _ "${line}")
        set(header ${CMAKE_MATCH_1})
        string(REGEX MATCH "^[^/]+" header_top "${header}")
        string(STRIP "${line}" line)
        if(header_top STREQUAL "tests" OR header_top STREQUAL "bench")
          list(APPEND offences "${file}: ${line} (the program includes nothing of its tests or benchmarks)")
          continue()
        endif()
        if(NOT header_top IN_LIST program_folders)
          continue()  # a library's header, such as "linphone/core.h"
        endif()
        get_filename_component(header_dir ${header} DIRECTORY)
        corvala_layer_of(${header_dir} header_rank header_folder)
        if(header_rank EQUAL -1)
          list(APPEND offences "${file}: ${line} (its folder has no row in cmake/layers.cmake)")
        elseif(header_folder STREQUAL folder)
          continue()
        elseif(header_rank GREATER rank)
          list(APPEND offences "${file}: ${line} (upward: ${folder} is below ${header_folder})")
        elseif(header_rank EQUAL rank)
          list(APPEND offences "${file}: ${line} (sideways: ${folder} and ${header_folder} share a row)")
        endif()
      endforeach()
    endforeach()
  endforeach()
elseif(RULE STREQUAL "one_root")
  set(standard_exception
      "std::(exception|bad_[a-z_]+|[a-z_]+_error|invalid_argument|out_of_range|nested_exception)([^a-z_]|$)")
  add_line_offences("(class|struct)[ \t]+[A-Za-z_0-9]+[^;{(]*:[ \t]*(public[ \t]+)?${standard_exception}"
                    "derive from platform::Error instead" FOLDERS ${program_folders} EXCEPT ${root_header})
elseif(RULE STREQUAL "plain_labels")
  add_line_offences("new[ \t]+QLabel([^A-Za-z_0-9]|$)|[^A-Za-z_0-9:]QLabel[ \t]+[A-Za-z_][A-Za-z_0-9]*[({]"
                    "make it with styles::plainLabel" FOLDERS app EXCEPT ${label_maker})
elseif(RULE STREQUAL "outside_json")
  add_line_offences("[Jj]son::(sax_)?parse[ \t]*\\("
                    "read outside JSON with platform::parseOutsideJson" FOLDERS ${program_folders}
                    EXCEPT ${own_json_readers})
elseif(RULE STREQUAL "console")
  add_line_offences("std::cout|[^a-z_]stdout[^a-z_]|[^a-z_.>]printf[ \t]*\\(|[^a-z_]puts[ \t]*\\(|qDebug|qInfo[ \t]*\\("
                    "print with platform::printLine, or log" FOLDERS ${program_folders} EXCEPT ${console_writer})
  add_line_offences("std::cerr|std::clog|[^a-z_]stderr[^a-z_]|qWarning|qCritical"
                    "write to the window's log" FOLDERS ${program_folders}
                    EXCEPT ${console_writer} ${last_resort_writers})
elseif(RULE STREQUAL "malloc_calls")
  add_line_offences("(^|[^A-Za-z_0-9])malloc_trim[ \t]*\\("
                    "give the owner's memory an allocator of its own" FOLDERS ${program_folders})
  add_line_offences("(^|[^A-Za-z_0-9])mallopt[ \t]*\\("
                    "malloc's settings are held in one place" FOLDERS ${program_folders}
                    EXCEPT platform/core/malloc_thresholds.cpp)
elseif(RULE STREQUAL "moc_includes")
  foreach(folder IN LISTS program_folders ITEMS tests bench)
    file(GLOB_RECURSE headers RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h)
    foreach(header IN LISTS headers)
      string(REGEX REPLACE "\\.h$" ".cpp" source "${header}")
      if(NOT EXISTS ${SOURCE_DIR}/${source})
        continue()
      endif()
      file(STRINGS ${SOURCE_DIR}/${header} declared REGEX "^[ \t]*(Q_OBJECT|Q_GADGET|Q_NAMESPACE)")
      get_filename_component(name ${header} NAME_WE)
      file(STRINGS ${SOURCE_DIR}/${source} included REGEX "^#include \"moc_${name}\\.cpp\"$")
      if(declared AND NOT included)
        list(APPEND offences "${source}: (include \"moc_${name}.cpp\" at its end)")
      endif()
    endforeach()
  endforeach()
elseif(RULE STREQUAL "timers")
  add_line_offences("^[^/]*(QTimer[^A-Za-z_ ]|QBasicTimer|startTimer[ \t]*\\()"
                    "time it with platform::scheduler()" FOLDERS ${program_folders}
                    EXCEPT ${qt_timer_users} EXCEPT_MATCHING "/screens/")
elseif(RULE STREQUAL "namespaces")
  # A block that only declares classes of another namespace is passed over.
  set(declarations_only "\nnamespace[ \t]+[A-Za-z_0-9:]+[ \t]*{[ \t\n]*((class|struct|enum class)[ \t]+[A-Za-z_0-9]+;[ \t\n]*)*}")
  foreach(folder IN LISTS program_folders ITEMS tests bench)
    sources_under(${folder} files)
    foreach(file IN LISTS files)
      if(file MATCHES "^tests/source_rules/")
        continue()  # the rules' own fixtures
      endif()
      file(READ ${SOURCE_DIR}/${file} text)
      # A closing comment names a namespace the file opens.
      string(REGEX MATCHALL "\n}[ \t]*//[ \t]*namespace[ \t]+[A-Za-z_0-9:]+" closings "\n${text}")
      string(REGEX MATCHALL "\nnamespace[ \t]+[A-Za-z_0-9:]+[ \t]*{" openings "\n${text}")
      list(TRANSFORM closings REPLACE ".*namespace[ \t]+" "")
      list(TRANSFORM openings REPLACE "^\nnamespace[ \t]+([A-Za-z_0-9:]+).*" "\\1")
      foreach(closed IN LISTS closings)
        if(NOT closed IN_LIST openings)
          list(APPEND offences "${file}: }  // namespace ${closed} (it closes a namespace of another name)")
        endif()
      endforeach()
      string(REGEX REPLACE "${declarations_only}" "" text "\n${text}")
      if(NOT text MATCHES "\nnamespace[ \t]+(([A-Za-z_][A-Za-z_0-9]*)[A-Za-z_0-9:]*)[ \t]*{")
        continue()  # no named namespace: a C interface, or a test in an anonymous one
      endif()
      set(name ${CMAKE_MATCH_1})
      set(top ${CMAKE_MATCH_2})
      namespaces_of(${file} allowed)
      if(name MATCHES "(^|::)test(::|$)")
        list(APPEND offences "${file}: namespace ${name} (a helper of tests is test_support's, a test its code's)")
      elseif(NOT top IN_LIST allowed)
        list(JOIN allowed ", " allowed_text)
        list(APPEND offences "${file}: namespace ${top} (its folder's is ${allowed_text})")
      endif()
    endforeach()
  endforeach()
elseif(RULE STREQUAL "keep_alive")
  # The notifier classes: those deriving from a Notifier<...>, then those
  # deriving from one of them, until no more are found.
  sources_under(app files)
  set(heads)
  foreach(file IN LISTS files)
    if(file MATCHES "\\.h$")
      file(STRINGS ${SOURCE_DIR}/${file} found REGEX "^(class|struct)[ \t]+[A-Za-z_0-9]+[^;{]*:[ \t]*public[ \t]")
      list(APPEND heads ${found})
    endif()
  endforeach()
  set(notifiers Notifier)
  set(grown TRUE)
  while(grown)
    set(grown FALSE)
    foreach(head IN LISTS heads)
      string(REGEX MATCH "^(class|struct)[ \t]+([A-Za-z_0-9]+)[^:]*:[ \t]*public[ \t]+([A-Za-z_0-9:]+)" _ "${head}")
      set(class ${CMAKE_MATCH_2})
      string(REGEX REPLACE "^.*::" "" base "${CMAKE_MATCH_3}")
      if(base IN_LIST notifiers AND NOT class IN_LIST notifiers)
        list(APPEND notifiers ${class})
        set(grown TRUE)
      endif()
    endforeach()
  endwhile()
  # Each coroutine a notifier class defines, from its head to the closing
  # brace at the line's start.
  foreach(file IN LISTS files)
    if(NOT file MATCHES "\\.cpp$")
      continue()
    endif()
    file(READ ${SOURCE_DIR}/${file} rest)
    string(REGEX MATCHALL "\nQCoro::Task<[^\n]*> [A-Za-z_0-9]+::[A-Za-z_0-9]+\\(" definitions "${rest}")
    foreach(definition IN LISTS definitions)
      string(FIND "${rest}" "${definition}" at)
      string(SUBSTRING "${rest}" ${at} -1 rest)
      string(FIND "${rest}" "\n}" end)
      string(SUBSTRING "${rest}" 0 ${end} body)
      string(SUBSTRING "${rest}" 1 -1 rest)
      string(REGEX MATCH "([A-Za-z_0-9]+)::([A-Za-z_0-9]+)\\($" _ "${definition}")
      set(method ${CMAKE_MATCH_1}::${CMAKE_MATCH_2})
      if(NOT CMAKE_MATCH_1 IN_LIST notifiers OR method IN_LIST unkept_coroutines)
        continue()
      endif()
      string(FIND "${body}" "co_await" awaits)
      string(FIND "${body}" "keepAlive()" kept)
      if(awaits GREATER -1 AND (kept EQUAL -1 OR kept GREATER awaits))
        list(APPEND offences "${file}: ${method} (hold keepAlive() before its first co_await)")
      endif()
    endforeach()
  endforeach()
elseif(RULE STREQUAL "colours")
  set(hex "[0-9A-Fa-f]")
  set(byte "0x${hex}${hex}")
  set(named "white|black|red|darkRed|green|darkGreen|blue|darkBlue|cyan|darkCyan|magenta|darkMagenta|yellow|darkYellow|gray|darkGray|lightGray")
  set(colour_forms
      "${byte},[ \t]*${byte},[ \t]*${byte}"                 # red, green and blue bytes
      "QColor[ \t]*[A-Za-z_0-9]*[ \t]*[({][ \t]*[0-9]"       # QColor(16, 24, 40), QColor name{...}
      "QColor::from[A-Za-z]+[ \t]*\\([ \t]*[0-9]|qRgba?[ \t]*\\("
      "Qt::(${named})[^A-Za-z_0-9]"
      "#${hex}${hex}${hex}(${hex}${hex}${hex})?[^0-9A-Za-z_]"  # "#E7E7E9" in a style sheet
      ":[ \t]*(white|black)[ \t]*[;}\"]|solid[ \t]+(white|black)")
  list(JOIN colour_forms "|" colour_regex)
  add_line_offences("${colour_regex}" "take the colour from styles::DesignStorage" FOLDERS app
                    EXCEPT_MATCHING "^app/ui/styles/")
elseif(RULE STREQUAL "sip_uris")
  add_line_offences("\"sips?:[A-Za-z_]*\"[ \t]*\\+" "make a user's address with utils::userAddress" FOLDERS app
                    EXCEPT ${sip_uri_makers})
elseif(RULE STREQUAL "screen_writes")
  sources_under(app/features features)
  list(FILTER features INCLUDE REGEX "/screens/")
  sources_under(app/ui shared)
  foreach(file IN LISTS features shared)
    file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "[.>](set|update|force)\\([ \t]*[A-Za-z_]")
    foreach(line IN LISTS lines)
      string(REGEX MATCHALL "[.>](set|update|force)\\([ \t]*[A-Za-z_][A-Za-z_0-9]*" writes "${line}")
      foreach(write IN LISTS writes)
        string(REGEX REPLACE "^.*\\([ \t]*" "" handle "${write}")
        if(NOT handle IN_LIST screen_cells)
          string(STRIP "${line}" line)
          list(APPEND offences "${file}: ${line} (${handle} changes through its notifier or its feature's steps)")
        endif()
      endforeach()
    endforeach()
  endforeach()
elseif(RULE STREQUAL "transfer_writers")
  add_line_offences("(set|update|force)\\([ \t]*(${transfer_handles})[^A-Za-z_0-9]|resetTransferProviders[ \t]*\\("
                    "start a transfer with the steps of transfer_steps.h" FOLDERS app EXCEPT ${transfer_writers})
else()
  message(FATAL_ERROR "RULE must be layers, one_root, plain_labels, outside_json, console, timers, namespaces, keep_alive, colours, sip_uris, screen_writes or transfer_writers, not '${RULE}'")
endif()

if(offences)
  list(JOIN offences "\n  " text)
  message(FATAL_ERROR "source rule '${RULE}' broken:\n  ${text}")
endif()
