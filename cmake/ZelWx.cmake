# wxWidgets as one interface target, zel_wx, that GUI modules link against.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base html xrc adv aui propgrid)
add_library(zel_wx INTERFACE)
target_include_directories(zel_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(zel_wx INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(zel_wx INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(zel_wx INTERFACE ${wxWidgets_LIBRARIES})
