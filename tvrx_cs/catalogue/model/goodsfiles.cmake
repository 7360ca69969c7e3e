# The files and notes the goods list keeps per article: quality
# certificates with their scanned files, and reminders, without windows.
set(CATALOGUE_GOODS_FILES_MODEL_SOURCES
  Certificates.cpp Certificates.h
  Reminders.cpp Reminders.h)
marel_library(catalogue_goods_files_model SOURCES ${CATALOGUE_GOODS_FILES_MODEL_SOURCES}
              LIBS catalogue_books_model documents_model marel_client platform_data platform_db platform_base Qt6::Core)

set(CATALOGUE_GOODS_FILES_MODEL_TESTS tests/test_certificates.cpp tests/test_reminders.cpp tests/GoodsFixture.h
  tests/GoodsExtrasFixture.h)
marel_test(catalogue_goods_files_model_tests SOURCES ${CATALOGUE_GOODS_FILES_MODEL_TESTS}
           LIBS catalogue_goods_files_model catalogue_goods_model marel_server marel_testing platform_db_testing)
