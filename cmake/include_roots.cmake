# Each folder of src/ is one library, and a library sees the headers of those below it only:
# its include root holds its own folder alone (include-roots/<folder>/<folder>, a link to
# src/<folder>), and a dependent receives that root by linking the library. So
# `#include "relay/relay_clients.h"` compiles where the relay library is linked, and anywhere
# else stops the build with "relay/relay_clients.h: No such file or directory".
function(tempiko_include_root target folder)
  set(root ${PROJECT_BINARY_DIR}/include-roots/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} RESULT failure SYMBOLIC)
  if(failure)
    message(FATAL_ERROR "Cannot link ${root}/${folder} to src/${folder}: ${failure}")
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# A header of a library that no source of its own includes would be compiled only within its
# dependents, which see more than it may. So every header of FOLDER is compiled once on its
# own, with TARGET's include roots alone: an upward include fails there, and so does a header
# that needs another to be included before it.
function(tempiko_check_headers target folder)
  file(GLOB headers RELATIVE ${PROJECT_SOURCE_DIR}/src/${folder} CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
  set(sources "")
  foreach(header IN LISTS headers)
    set(source ${PROJECT_BINARY_DIR}/header-checks/${folder}/${header}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${folder}/${header}\"\n")
    list(APPEND sources ${source})
  endforeach()
  add_library(${target}_headers OBJECT ${sources})
  target_link_libraries(${target}_headers PRIVATE ${target})
  tempiko_warnings(${target}_headers)
endfunction()
