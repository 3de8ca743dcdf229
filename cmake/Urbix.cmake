# Shared helpers for the project's CMake files.

# urbix_add_library(NAME DEPS <targets...>)
# A library made of every .cpp/.h in the calling folder (sub-folders excluded).
function(urbix_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  set(cpps ${srcs})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(NOT cpps AND NOT ARG_SOURCES)
    return()  # nothing in the folder yet
  endif()
  add_library(${name} STATIC ${srcs} ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
endfunction()

# Test programs are kept out of the folder of the viewer and its plan (bin/), which a user opens:
# they go to tests/bin/ of the build. URBIX_BIN_DIR (the viewer's folder: the programs and the
# demo plan) and URBIX_TEST_BIN_DIR (this folder) are known to every test as macros. The
# database reader that the planning database needs, and the GDAL module, lie beside each program
# that uses them, so tests/bin/ holds links to them.
set(URBIX_TEST_BIN_DIR ${CMAKE_BINARY_DIR}/tests/bin)

# urbix_add_qtest(NAME SOURCES <files...> LIBS <targets...> [TIMEOUT s])
# One QtTest executable registered with CTest, run headless.
function(urbix_add_qtest name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${URBIX_TEST_BIN_DIR})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  # Helpers that tests of every area share (tests/support).
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(${name} PRIVATE
    URBIX_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    URBIX_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    URBIX_TEST_BIN_DIR="${URBIX_TEST_BIN_DIR}")
  # A test that reads the planning database needs the reader process beside it; one that reads
  # a layer GDAL reads, the GDAL module.
  urbix_needs_programs(${name} urbix-dbworker urbix_test_worker urbix-gdal urbix_test_gdal)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTEST_FUNCTION_TIMEOUT=60000;XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/xdg-runtime;LC_ALL=C.UTF-8")
endfunction()

# urbix_add_qtests_glob(PREFIX LIBS <targets...> [TIMEOUT s])
# Every tst_<name>.cpp of the calling folder becomes the test <PREFIX>_<name>; helper sources of the
# folder that are not tests (*.cpp without the tst_ prefix) are linked into each of them.
function(urbix_add_qtests_glob prefix)
  cmake_parse_arguments(ARG "" "TIMEOUT" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER helpers EXCLUDE REGEX "/tst_[^/]*\\.cpp$")
  foreach(t IN LISTS tests)
    get_filename_component(base ${t} NAME_WE)
    string(REGEX REPLACE "^tst_" "" base ${base})
    set(extra)
    if(ARG_TIMEOUT)
      set(extra TIMEOUT ${ARG_TIMEOUT})
    endif()
    urbix_add_qtest(${prefix}_${base} SOURCES ${t} ${helpers} LIBS ${ARG_LIBS} ${extra})
  endforeach()
endfunction()

# Where the package puts the program: one folder holding the executable, the programs beside it
# and the plan, as the viewer reads its plan from its own folder. Relative to the install prefix,
# which is / for the package and for a plain `cmake --install`.
set(URBIX_INSTALL_DIR opt/urbix)
set(URBIX_BIN_LINK_DIR usr/bin)

# urbix_install_program(TARGET [COMMAND])
# Installs a program that the build puts beside urbix into URBIX_INSTALL_DIR. COMMAND also links
# it into /usr/bin, for the commands a user types; a helper program that only the viewer starts
# (a worker) goes without COMMAND. Every installed program is named by one call of this, in the
# CMakeLists.txt that builds it: adding a program to the package is that one line.
function(urbix_install_program target)
  cmake_parse_arguments(ARG "COMMAND" "" "" ${ARGN})
  install(TARGETS ${target} RUNTIME DESTINATION ${URBIX_INSTALL_DIR})
  set_property(GLOBAL APPEND PROPERTY URBIX_INSTALLED_PROGRAMS ${target})
  # Every program may meet a layer that only GDAL reads: the module is built with it.
  # (a target name may be defined after this call).
  add_dependencies(${target} urbix-gdal)
  if(ARG_COMMAND)
    set_property(GLOBAL APPEND PROPERTY URBIX_COMMANDS ${target})
    # A relative link, so that a staged install (DESTDIR, the package's tree) points inside it.
    install(CODE "
      set(dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${URBIX_BIN_LINK_DIR}\")
      file(MAKE_DIRECTORY \"\${dir}\")
      file(CREATE_LINK \"../../${URBIX_INSTALL_DIR}/${target}\" \"\${dir}/${target}\" SYMBOLIC)
      message(STATUS \"Link: \${dir}/${target}\")")
  endif()
endfunction()

# urbix_needs_programs(TARGET PROGRAM...)
# TARGET (a test or a benchmark) starts these programs of the build, so they are built before it.
# A target or a program that this build leaves out is passed over.
function(urbix_needs_programs target)
  if(NOT TARGET ${target})
    return()
  endif()
  foreach(program IN LISTS ARGN)
    if(TARGET ${program})
      add_dependencies(${target} ${program})
    endif()
  endforeach()
endfunction()
