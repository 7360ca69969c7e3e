# The filters of the catalogue without windows: the operation-kind list and
# the rules of the range dialogs (files Filter*, tests test_filter_*).
file(GLOB CATALOGUE_FILTERS_MODEL_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_SOURCE_DIR}/Filter*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Filter*.h
     ${CMAKE_CURRENT_SOURCE_DIR}/BillChain*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/BillChain*.h)
marel_library(catalogue_filters_model SOURCES ${CATALOGUE_FILTERS_MODEL_SOURCES}
              LIBS tvrx_core_model marel_client platform_db platform_base Qt6::Core)

file(GLOB CATALOGUE_FILTERS_MODEL_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_filter_*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_bill_chain*.cpp)
if(CATALOGUE_FILTERS_MODEL_TESTS)
  marel_test(catalogue_filters_model_tests SOURCES ${CATALOGUE_FILTERS_MODEL_TESTS}
             LIBS catalogue_filters_model marel_testing platform_db_testing)
endif()
