# Helpers shared by every folder's CMakeLists.txt.

# lyrvan_record_library(NAME <target> DIR <folder> [DEPS <targets...>])
# Notes which folder below src/ a library is and which of our libraries it
# links, for the house test (tests/house/layers), which checks every include
# against it. lyrvan_library records itself; libraries made otherwise call this.
function(lyrvan_record_library)
  cmake_parse_arguments(R "" "NAME;DIR" "DEPS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${R_DIR})
  if(folder MATCHES "^\\.\\.")
    return()  # not part of the game's source tree
  endif()
  set(ours "")
  foreach(dep ${R_DEPS})
    if(dep MATCHES "^lyrvan_")
      list(APPEND ours ${dep})
    endif()
  endforeach()
  list(JOIN ours "," ours)
  set_property(GLOBAL APPEND PROPERTY LYRVAN_LIBRARIES "${R_NAME} ${folder} ${ours}")
endfunction()

# lyrvan_library(NAME <target> [DEPS <targets...>])
# One static library from the .cpp files of the calling folder (not its subfolders).
function(lyrvan_library)
  cmake_parse_arguments(L "" "NAME" "DEPS;SOURCES" ${ARGN})
  lyrvan_record_library(NAME ${L_NAME} DIR ${CMAKE_CURRENT_SOURCE_DIR} DEPS ${L_DEPS})
  if(NOT L_SOURCES)
    file(GLOB L_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(L_SOURCES)
    add_library(${L_NAME} STATIC ${L_SOURCES})
    target_include_directories(${L_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${L_NAME} PUBLIC ${L_DEPS})
  else()
    # A subsystem whose first sources have not arrived yet.
    add_library(${L_NAME} INTERFACE)
    target_include_directories(${L_NAME} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${L_NAME} INTERFACE ${L_DEPS})
  endif()
endfunction()

# lyrvan_test(NAME <exe> [SOURCES ...] [LIBS ...] [LABELS ...] [SERIAL])
# One GoogleTest executable; every test in it becomes its own CTest test.
# Tests run headless with SDL's dummy audio driver. SERIAL runs each test alone:
# for tests that hold a real clock to a frame, which the rest of a parallel run
# can starve of the processor.
function(lyrvan_test)
  cmake_parse_arguments(T "SERIAL" "NAME;TIMEOUT;FILTER" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_SOURCES)
    file(GLOB T_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} lyrvan_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${T_NAME} PRIVATE
    LYRVAN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    LYRVAN_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    LYRVAN_BINARY_DIR="${CMAKE_BINARY_DIR}"
    LYRVAN_STAGE_DIR="${LYRVAN_STAGE_DIR}")
  # gtest_discover_tests passes only the first entry of an ENVIRONMENT list, so
  # tests get one variable here; `make test` sets the rest (a private
  # XDG_DATA_HOME) for the whole run, and tests that write per-user files make
  # their own folder.
  set(T_ENVIRONMENT "SDL_AUDIODRIVER=dummy")
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  # FILTER: a gtest filter, where one source's tests go to two labels.
  set(T_FILTER_ARGS)
  if(T_FILTER)
    set(T_FILTER_ARGS TEST_FILTER "${T_FILTER}")
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    ${T_FILTER_ARGS}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES
      LABELS "${T_LABELS}"
      TIMEOUT ${T_TIMEOUT}
      RUN_SERIAL ${T_SERIAL}
      ENVIRONMENT "${T_ENVIRONMENT}")
endfunction()

# lyrvan_bench(NAME <exe> SOURCES ... LIBS ...)
function(lyrvan_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
  target_compile_definitions(${B_NAME} PRIVATE
    LYRVAN_SOURCE_DIR="${PROJECT_SOURCE_DIR}" LYRVAN_STAGE_DIR="${LYRVAN_STAGE_DIR}")
endfunction()
