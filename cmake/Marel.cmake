# Project-wide helpers: every library and test goes through these, so the
# warnings, the precompiled Qt headers and the test registration are the same
# everywhere.

set(MAREL_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)

# Precompiled headers by family, one PCH target each, reused by every target
# of the family: all get the Qt and standard headers nearly every file
# includes; those that link Qt Widgets get the widgets nearly every window
# includes too, and the test programs GoogleTest besides.
set(MAREL_PCH_HEADERS
  <QtCore/QString> <QtCore/QStringList> <QtCore/QByteArray> <QtCore/QVariant>
  <QtCore/QList> <QtCore/QHash> <QtCore/QMap> <QtCore/QDateTime> <QtCore/QObject>
  <QtCore/QDate> <QtCore/QFile> <QtCore/QDir> <QtCore/QFileInfo> <QtCore/QSet>
  <QtCore/QRegularExpression> <QtCore/QCoreApplication> <QtCore/QPointer> <QtCore/QTimer>
  <memory> <vector> <string> <functional> <optional> <stdexcept> <algorithm> <cmath> <array> <map>)
set(MAREL_PCH_WIDGETS_HEADERS
  <QtWidgets/QWidget> <QtWidgets/QApplication> <QtWidgets/QDialog> <QtWidgets/QLabel>
  <QtWidgets/QLineEdit> <QtWidgets/QPushButton> <QtWidgets/QCheckBox> <QtWidgets/QComboBox>
  <QtWidgets/QGroupBox> <QtWidgets/QBoxLayout> <QtWidgets/QMenu> <QtGui/QAction>
  <QtWidgets/QRadioButton> <QtWidgets/QHeaderView> <QtWidgets/QDialogButtonBox> <QtWidgets/QTabWidget>
  <QtWidgets/QPlainTextEdit> <QtWidgets/QFormLayout> <QtWidgets/QFileDialog> <QtWidgets/QSpinBox>
  <QtWidgets/QToolButton> <QtWidgets/QListWidget> <QtWidgets/QTreeWidget> <QtWidgets/QTableWidget>
  <QtWidgets/QMessageBox> <QtWidgets/QGridLayout> <QtGui/QKeyEvent>)
set(MAREL_PCH_TEST_HEADERS <gtest/gtest.h> <QtCore/QTemporaryDir>)

# Whether Target links Qt Widgets, directly or through the targets it links
# (those defined so far).
function(marel_links_widgets out target)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    if(t STREQUAL "Qt6::Widgets" OR t STREQUAL "Qt::Widgets")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${t})
      continue()
    endif()
    get_target_property(_aliased ${t} ALIASED_TARGET)
    if(_aliased)
      list(APPEND queue ${_aliased})
    endif()
    foreach(prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(libs ${t} ${prop})
      if(NOT libs)
        continue()
      endif()
      foreach(lib IN LISTS libs)
        # $<TARGET_NAME_IF_EXISTS:x>, $<LINK_ONLY:x>: the target inside.
        string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" lib "${lib}")
        if(lib MATCHES "^[A-Za-z0-9_:.+-]+$")
          list(APPEND queue ${lib})
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# marel_pch(TARGET [TEST]): the family's precompiled header for Target. A
# test program links Qt Widgets through marel_test_main, which is defined
# after the first tests.
function(marel_pch target)
  set(host marel_pch_host)
  set(headers ${MAREL_PCH_HEADERS})
  set(libs Qt6::Core)
  set(widgets TRUE)
  if(NOT ARGV1 STREQUAL "TEST")
    marel_links_widgets(widgets ${target})
  endif()
  if(widgets)
    string(APPEND host _widgets)
    list(APPEND headers ${MAREL_PCH_WIDGETS_HEADERS})
    list(APPEND libs Qt6::Widgets)
  endif()
  if(ARGV1 STREQUAL "TEST")
    string(APPEND host _test)
    list(APPEND headers ${MAREL_PCH_TEST_HEADERS})
    list(APPEND libs GTest::gtest)
  endif()
  if(NOT TARGET ${host})
    add_library(${host} STATIC ${PROJECT_SOURCE_DIR}/cmake/pch_host.cpp)
    target_link_libraries(${host} PUBLIC ${libs})
    target_compile_options(${host} PRIVATE ${MAREL_WARNINGS})
    target_precompile_headers(${host} PRIVATE ${headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${host})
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

# A library in a folder named "model" or "client" stays free of widgets: it
# may link Qt6::Widgets neither directly nor through a target it links. The
# check runs when the whole project is configured, so targets of later
# folders are known.
function(marel_check_widget_free name)
  marel_links_widgets(widgets ${name})
  if(widgets)
    message(FATAL_ERROR "${name} is in a widget-free folder but links Qt Widgets")
  endif()
endfunction()

function(marel_is_widget_free_dir out dir)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
  string(REPLACE "/" ";" parts "${rel}")
  if("model" IN_LIST parts OR "client" IN_LIST parts)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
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
  marel_is_widget_free_dir(_widget_free ${CMAKE_CURRENT_SOURCE_DIR})
  if(_widget_free)
    # A deferred call reads its arguments when it runs: pass the name in.
    cmake_language(EVAL CODE
      "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL marel_check_widget_free [[${name}]])")
  endif()
endfunction()

# marel_test(NAME SOURCES ... LIBS ...): one gtest executable registered
# with ctest; window tests run on the offscreen platform.
function(marel_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} marel_test_main GTest::gtest)
  target_compile_options(${name} PRIVATE ${MAREL_WARNINGS})
  marel_pch(${name} TEST)
  marel_unity(${name})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()

# marel_company_schema_beside(TARGET): the company schema files
# (server/*/*.scm) in the folder "schema" beside the program TARGET, where
# the program finds them without MAREL_SCHEMA_DIR, as installed; each copied
# again when it changes. Called where TARGET is made: its binary folder is
# the program's.
function(marel_company_schema_beside target)
  file(GLOB _files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/server/*/*.scm)
  set(_outputs)
  foreach(file ${_files})
    get_filename_component(name ${file} NAME)
    set(to ${CMAKE_CURRENT_BINARY_DIR}/schema/${name})
    add_custom_command(OUTPUT ${to} COMMAND ${CMAKE_COMMAND} -E copy ${file} ${to} DEPENDS ${file} VERBATIM)
    list(APPEND _outputs ${to})
  endforeach()
  add_custom_target(${target}_company_schema DEPENDS ${_outputs})
  add_dependencies(${target} ${target}_company_schema)
endfunction()
