# The header of resource, command and control numbers, res/res_ids.h, generated
# by resources/tools/make_res_ids.py from the sources of the resource archive
# (resources/CMakeLists.txt defines the target zel_res_ids that writes it).
# Every target of the tree may include it: the generated folder is an include
# directory of all of them, and zel_depend_on_res_ids makes every compiled target
# wait for the header.
set(ZEL_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(ZEL_RES_IDS_HEADER ${ZEL_GENERATED_DIR}/res/res_ids.h)
include_directories(${ZEL_GENERATED_DIR})

# zel_depend_on_res_ids(<dir>): every library and program defined in <dir> and
# below it is built after zel_res_ids. Called once the whole tree is added.
function(zel_depend_on_res_ids dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      add_dependencies(${t} zel_res_ids)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    zel_depend_on_res_ids(${sub})
  endforeach()
endfunction()
