# Project-wide helpers: every library and test goes through these, so the
# warnings, the precompiled Qt headers and the test registration are the same
# everywhere.

set(MAREL_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)

# The precompiled header shared by all our targets: the Qt headers nearly
# every file includes. One PCH target, reused, keeps the build short.
set(MAREL_PCH_HEADERS
  <QtCore/QString> <QtCore/QStringList> <QtCore/QByteArray> <QtCore/QVariant>
  <QtCore/QList> <QtCore/QHash> <QtCore/QMap> <QtCore/QDateTime> <QtCore/QObject>
  <memory> <vector> <string> <functional> <optional> <stdexcept>)

function(marel_pch target)
  if(NOT TARGET marel_pch_host)
    add_library(marel_pch_host STATIC ${PROJECT_SOURCE_DIR}/cmake/pch_host.cpp)
    target_link_libraries(marel_pch_host PUBLIC Qt6::Core)
    target_compile_options(marel_pch_host PRIVATE ${MAREL_WARNINGS})
    target_precompile_headers(marel_pch_host PRIVATE ${MAREL_PCH_HEADERS})
  endif()
  target_precompile_headers(${target} REUSE_FROM marel_pch_host)
endfunction()

# Unity batches (MAREL_UNITY, the CI profile): each target's .cpp files are
# compiled eight to a unit. The batch files are written here, not by CMake's
# UNITY_BUILD, because CMake's name every source by its absolute path, and a
# clone in another folder would then never hit the compiler cache; ours name
# them from the source root, which is on the include path.
option(MAREL_UNITY "Compile the .cpp files of each target in batches" OFF)
set(MAREL_UNITY_BATCH 8 CACHE STRING "Files per unity batch")

function(marel_unity target)
  if(NOT MAREL_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  set(batch "")
  set(count 0)
  set(index 0)
  set(units "")
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(abs "${src}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${abs}")
    if(rel MATCHES "^\\.\\.")
      continue()   # generated outside the source tree
    endif()
    set_source_files_properties("${src}" PROPERTIES HEADER_FILE_ONLY ON)
    string(APPEND batch "#include \"${rel}\"\n")
    math(EXPR count "${count} + 1")
    if(count EQUAL MAREL_UNITY_BATCH)
      set(unit "${CMAKE_CURRENT_BINARY_DIR}/${target}_unity/unity_${index}.cpp")
      file(CONFIGURE OUTPUT "${unit}" CONTENT "${batch}" @ONLY)
      list(APPEND units "${unit}")
      math(EXPR index "${index} + 1")
      set(batch "")
      set(count 0)
    endif()
  endforeach()
  if(count GREATER 0)
    set(unit "${CMAKE_CURRENT_BINARY_DIR}/${target}_unity/unity_${index}.cpp")
    file(CONFIGURE OUTPUT "${unit}" CONTENT "${batch}" @ONLY)
    list(APPEND units "${unit}")
  endif()
  target_sources(${target} PRIVATE ${units})
  set_source_files_properties(${units} PROPERTIES SKIP_AUTOGEN ON)
endfunction()

# marel_library(NAME SOURCES ... LIBS ...)
function(marel_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  target_compile_options(${name} PRIVATE ${MAREL_WARNINGS})
  marel_pch(${name})
  marel_unity(${name})
endfunction()

# marel_test(NAME SOURCES ... LIBS ...): one gtest executable registered
# with ctest; window tests run on the offscreen platform.
function(marel_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} marel_test_main GTest::gtest)
  target_compile_options(${name} PRIVATE ${MAREL_WARNINGS})
  marel_pch(${name})
  marel_unity(${name})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()
