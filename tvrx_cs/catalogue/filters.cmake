# The filter windows: the value condition and query chooser, the
# operation-kind list and the range dialogs (tests test_filter_*).
set(CATALOGUE_FILTERS_SOURCES
    FiltersRegistration.cpp FiltersRegistration.h
    FrmSpr.cpp FrmSpr.h
    GoodsPicker.cpp GoodsPicker.h
    RangeDialogs.cpp RangeDialogs.h
    SelContrInform.cpp SelContrInform.h
    SelTovarDlg.cpp SelTovarDlg.h
    ViewSchetDetails.cpp ViewSchetDetails.h
    VidOperFrm.cpp VidOperFrm.h)
list(TRANSFORM CATALOGUE_FILTERS_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
marel_library(catalogue_filters SOURCES ${CATALOGUE_FILTERS_SOURCES}
              LIBS catalogue_filters_model catalogue_books tvrx_shell tvrx_core Qt6::Widgets)

file(GLOB CATALOGUE_FILTERS_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_filter_*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_bill_chain*.cpp)
if(CATALOGUE_FILTERS_TESTS)
  marel_test(catalogue_filters_tests SOURCES ${CATALOGUE_FILTERS_TESTS}
             LIBS catalogue_filters marel_testing platform_db_testing Qt6::Test)
endif()
