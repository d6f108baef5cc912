# ZEL_SANITIZE=ON builds everything with AddressSanitizer (with its leak
# checker) and UndefinedBehaviorSanitizer. Undefined behaviour ends the
# program, so it fails the test that ran into it. Use a build directory of its
# own: the objects differ from the normal build's.
option(ZEL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

# The program that starts every test (and the test discovery) with the options
# the sanitizers read from the environment; empty in the normal build.
set(ZEL_TEST_LAUNCHER "")

if(ZEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)

  # The toolkit's own leaks (fontconfig's font caches, the pixbufs that
  # wxWidgets' GTK port drops) are not the project's; the file names them by
  # library or allocating toolkit function.
  set(ZEL_LSAN_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/tools/sanitizer/lsan.supp)
  # GLib hands out memory from its own slices unless told otherwise; with
  # plain malloc the sanitizers see every block.
  set(ZEL_TEST_LAUNCHER ${CMAKE_COMMAND} -E env
    "ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
    "LSAN_OPTIONS=suppressions=${ZEL_LSAN_SUPPRESSIONS}:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1"
    "G_SLICE=always-malloc"
    "G_DEBUG=gc-friendly")
endif()
