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

# marel_library(NAME SOURCES ... LIBS ...)
function(marel_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  target_compile_options(${name} PRIVATE ${MAREL_WARNINGS})
  marel_pch(${name})
endfunction()

# marel_test(NAME SOURCES ... LIBS ...): one gtest executable registered
# with ctest; window tests run on the offscreen platform.
function(marel_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} marel_test_main GTest::gtest)
  target_compile_options(${name} PRIVATE ${MAREL_WARNINGS})
  marel_pch(${name})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()
