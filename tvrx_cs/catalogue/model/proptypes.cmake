# Property types of articles and their input masks, without windows.
set(CATALOGUE_PROPTYPES_MODEL_SOURCES PropTypes.cpp PropTypes.h PropMasks.cpp PropMasks.h)
list(TRANSFORM CATALOGUE_PROPTYPES_MODEL_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
marel_library(catalogue_proptypes_model SOURCES ${CATALOGUE_PROPTYPES_MODEL_SOURCES}
              LIBS counterparties_model marel_client platform_db platform_base Qt6::Core)

file(GLOB CATALOGUE_PROPTYPES_MODEL_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_prop_*.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/tests/PropTypesFixture.h)
marel_test(catalogue_proptypes_model_tests SOURCES ${CATALOGUE_PROPTYPES_MODEL_TESTS}
           LIBS catalogue_proptypes_model marel_server marel_testing platform_db_testing)
