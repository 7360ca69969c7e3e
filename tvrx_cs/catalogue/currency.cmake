# The currency book and the dialogs of the currency data (tests
# test_currency_*).
set(CATALOGUE_CURRENCY_SOURCES Codval.cpp Codval.h DmValut.cpp DmValut.h)
list(TRANSFORM CATALOGUE_CURRENCY_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
marel_library(catalogue_currency SOURCES ${CATALOGUE_CURRENCY_SOURCES}
              LIBS catalogue_currency_model tvrx_shell tvrx_core Qt6::Widgets)

file(GLOB CATALOGUE_CURRENCY_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_currency_*.cpp)
if(CATALOGUE_CURRENCY_TESTS)
  marel_test(catalogue_currency_tests SOURCES ${CATALOGUE_CURRENCY_TESTS}
             LIBS catalogue_currency marel_server marel_testing platform_db_testing Qt6::Test)
endif()
