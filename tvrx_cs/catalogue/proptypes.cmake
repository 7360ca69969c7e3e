# The property types window of the goods list (tests test_prop_types_*).
set(CATALOGUE_PROPTYPES_SOURCES PropTypesWindow.cpp PropTypesWindow.h)
list(TRANSFORM CATALOGUE_PROPTYPES_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
marel_library(catalogue_proptypes SOURCES ${CATALOGUE_PROPTYPES_SOURCES}
              LIBS catalogue_proptypes_model tvrx_shell tvrx_core Qt6::Widgets)

file(GLOB CATALOGUE_PROPTYPES_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_prop_types_*.cpp)
if(CATALOGUE_PROPTYPES_TESTS)
  marel_test(catalogue_proptypes_tests SOURCES ${CATALOGUE_PROPTYPES_TESTS}
             LIBS catalogue_proptypes marel_server marel_testing Qt6::Test)
endif()
