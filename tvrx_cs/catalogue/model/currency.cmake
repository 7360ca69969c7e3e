# Currencies and rates without windows: the rate routines every caller uses
# and the data module of the currency windows (files Currency*, tests
# test_currency_*).
file(GLOB CATALOGUE_CURRENCY_MODEL_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_SOURCE_DIR}/Currency*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Currency*.h)
marel_library(catalogue_currency_model SOURCES ${CATALOGUE_CURRENCY_MODEL_SOURCES}
              LIBS platform_data platform_db platform_base Qt6::Core)

file(GLOB CATALOGUE_CURRENCY_MODEL_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_currency_*.cpp)
if(CATALOGUE_CURRENCY_MODEL_TESTS)
  marel_test(catalogue_currency_model_tests SOURCES ${CATALOGUE_CURRENCY_MODEL_TESTS}
             LIBS catalogue_currency_model marel_server marel_testing platform_db_testing)
endif()
