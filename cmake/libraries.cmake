# The player's static libraries, made alike by the player's project and by the fuzz
# targets' one. Each subsystem folder is one library of its *.cpp files.
#
# Parsing the headers is most of a file's compile time, and the files of a folder share
# most of their headers, so a library's files are compiled eight to a unit
# (PLAYER_UNITY_LIBRARIES), which parses them once for all eight. A file that defines
# a file-scope name (in an anonymous namespace) that another file of its folder also
# defines, even as an overload of another kind, is listed by its folder after APART and
# compiled on its own: in one unit the two would clash, or a call meant for one could
# reach the other.
option(PLAYER_UNITY_LIBRARIES "Compile the libraries' files eight to a unit" ON)

# Builds the target's files eight to a unit (a library's, or a tool's of several files),
# each file named after the target (relative to its folder) on its own.
function(player_unity_build target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${PLAYER_UNITY_LIBRARIES} UNITY_BUILD_BATCH_SIZE 8)
  foreach(_file IN LISTS ARGN)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_file})
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${_file} is listed apart but does not exist")
    endif()
    set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/${_file} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

# player_library(NAME [APART FILE...]): the library of the folder's *.cpp files.
function(player_library name)
  cmake_parse_arguments(PARSE_ARGV 1 _arg "" "" "APART")
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_sources)
    add_library(${name} STATIC ${_sources})
    player_unity_build(${name} ${_arg_APART})
  else()
    add_library(${name} INTERFACE)
  endif()
endfunction()
