# Makes the headers of a library reachable by their path from the repository root
# ("common/com/Guid.h"), but only to the targets that link it. The library gets an include folder
# of its own in the build tree, holding one link to its source folder, in place of the whole
# repository: a file that includes a header of a library its target does not link fails to
# compile, so the links in CMake are the dependencies in the code.
#
# PYRAVEX_ROOT is the repository root (also in the fuzz targets' own project).
function(pyravex_export_headers target)
  file(RELATIVE_PATH folder ${PYRAVEX_ROOT} ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
