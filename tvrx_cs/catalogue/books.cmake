# The reference-book windows, the record card and the choosers (tests
# test_books_*).
set(CATALOGUE_BOOKS_SOURCES
    AnySpr.cpp AnySpr.h
    BooksRegistration.cpp BooksRegistration.h
    IOtbor.cpp IOtbor.h
    Spravoch.cpp Spravoch.h
    SpravScOpers.cpp SpravScOpers.h
    VidTovrBook.cpp VidTovrBook.h
    VidTovrEdit.cpp VidTovrEdit.h)
list(TRANSFORM CATALOGUE_BOOKS_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
marel_library(catalogue_books SOURCES ${CATALOGUE_BOOKS_SOURCES}
              LIBS catalogue_books_model documents_model tvrx_shell tvrx_core Qt6::Widgets)

file(GLOB CATALOGUE_BOOKS_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_books_*.cpp)
if(CATALOGUE_BOOKS_TESTS)
  marel_test(catalogue_books_tests SOURCES ${CATALOGUE_BOOKS_TESTS}
             LIBS catalogue_books marel_testing platform_db_testing)
endif()
