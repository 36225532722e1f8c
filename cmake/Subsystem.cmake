# One subsystem = one folder. Its sources outside ui/ form the logic library
# <name> (Qt Core and Network only, never Widgets); the sources in ui/ form
# <name>_ui. Sources are found by glob, so adding a file edits no shared list.
# Automatic moc reruns only when a file it already read changes, so a file
# added to a folder (the first header with Q_OBJECT in an empty ui/, say)
# would stay without its moc code. The source list is kept beside the target;
# when it changes, the moc time stamp is removed and moc runs again.
function(melvastrin_autogen_on_list target sources)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  string(REPLACE ";" "\n" content "${sources}\n")
  set(previous "")
  if(EXISTS ${list_file})
    file(READ ${list_file} previous)
  endif()
  if(NOT previous STREQUAL content)
    file(WRITE ${list_file} "${content}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

if(MELVASTRIN_SHARED_LIBS)
  set(MELVASTRIN_LIBRARY_TYPE SHARED)
else()
  set(MELVASTRIN_LIBRARY_TYPE STATIC)
endif()

function(melvastrin_subsystem name)
  cmake_parse_arguments(ARG "NO_UI" "" "DEPS;UI_DEPS;QT" ${ARGN})
  file(GLOB logic_sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT logic_sources)
    set(logic_sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} ${MELVASTRIN_LIBRARY_TYPE} ${logic_sources})
  melvastrin_autogen_on_list(${name} "${logic_sources}")
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC Qt6::Core ${ARG_QT} ${ARG_DEPS})
  if(ARG_NO_UI)
    return()
  endif()
  file(GLOB ui_sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h)
  if(NOT ui_sources)
    set(ui_sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name}_ui ${MELVASTRIN_LIBRARY_TYPE} ${ui_sources})
  melvastrin_autogen_on_list(${name}_ui "${ui_sources}")
  target_link_libraries(${name}_ui PUBLIC ${name} Qt6::Widgets ${ARG_UI_DEPS})
endfunction()
