# The choosers: the grid chooser over a query with its wrappers, and the
# warehouse and payer-organisation combos (tests test_choosers_*).
set(CATALOGUE_CHOOSERS_SOURCES GetPost.cpp GetPost.h GetSclad.cpp GetSclad.h)
list(TRANSFORM CATALOGUE_CHOOSERS_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
marel_library(catalogue_choosers SOURCES ${CATALOGUE_CHOOSERS_SOURCES}
              LIBS catalogue_choosers_model tvrx_core Qt6::Widgets)

file(GLOB CATALOGUE_CHOOSERS_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_choosers_*.cpp)
if(CATALOGUE_CHOOSERS_TESTS)
  marel_test(catalogue_choosers_tests SOURCES ${CATALOGUE_CHOOSERS_TESTS}
             LIBS catalogue_choosers marel_testing platform_db_testing)
endif()
