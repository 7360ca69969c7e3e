# The reference books, their schemes, the choosers' queries and the shared
# data routines: files named Books*, tests test_books_*.
file(GLOB CATALOGUE_BOOKS_MODEL_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_SOURCE_DIR}/Books*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Books*.h)
marel_library(catalogue_books_model SOURCES ${CATALOGUE_BOOKS_MODEL_SOURCES}
              LIBS marel_client platform_data platform_db platform_base Qt6::Core)

file(GLOB CATALOGUE_BOOKS_MODEL_TESTS CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_books_*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/Books*.h)
if(CATALOGUE_BOOKS_MODEL_TESTS)
  marel_test(catalogue_books_model_tests SOURCES ${CATALOGUE_BOOKS_MODEL_TESTS}
             LIBS catalogue_books_model marel_testing platform_db_testing Qt6::Gui)
endif()
