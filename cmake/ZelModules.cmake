# Adds every immediate subdirectory of the current source directory that has a
# CMakeLists.txt, in name order. Targets may refer to each other regardless of
# that order, so a new module only needs its own folder.
macro(zel_add_all_subdirectories)
  file(GLOB _zel_children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _zel_children)
  foreach(_zel_child IN LISTS _zel_children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_zel_child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_zel_child}/CMakeLists.txt)
      add_subdirectory(${_zel_child})
    endif()
  endforeach()
endmacro()
