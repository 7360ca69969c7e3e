# The choosers' selects and value types, without dialogs: files Choosers*,
# tests test_choosers_*.
file(GLOB CATALOGUE_CHOOSERS_MODEL_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_SOURCE_DIR}/Choosers*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Choosers*.h)
marel_library(catalogue_choosers_model SOURCES ${CATALOGUE_CHOOSERS_MODEL_SOURCES}
              LIBS platform_db platform_base Qt6::Core)

file(GLOB CATALOGUE_CHOOSERS_MODEL_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_choosers_*.cpp)
if(CATALOGUE_CHOOSERS_MODEL_TESTS)
  marel_test(catalogue_choosers_model_tests SOURCES ${CATALOGUE_CHOOSERS_MODEL_TESTS}
             LIBS catalogue_choosers_model marel_testing platform_db_testing)
endif()
