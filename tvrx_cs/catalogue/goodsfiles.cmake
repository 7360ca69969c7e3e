# The certificate and reminder windows of the goods list, and the printing
# of scanned certificates (tests test_goods_files_*).
set(CATALOGUE_GOODS_FILES_SOURCES
    CertificatesForm.cpp CertificatesForm.h
    RemindersForm.cpp RemindersForm.h
    ExpiryRowDelegate.cpp ExpiryRowDelegate.h)
list(TRANSFORM CATALOGUE_GOODS_FILES_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
marel_library(catalogue_goods_files SOURCES ${CATALOGUE_GOODS_FILES_SOURCES}
              LIBS catalogue_goods_files_model catalogue_goods_extras_model catalogue_books catalogue_choosers
                   documents_model tvrx_shell tvrx_core Qt6::PrintSupport Qt6::Widgets)

marel_test(catalogue_goods_files_tests SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_goods_files_windows.cpp
           LIBS catalogue_goods_files catalogue_goods marel_server marel_testing platform_db_testing Qt6::Test)
