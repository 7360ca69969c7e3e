# The catalogue updated from a file and the search in the customer-relations
# catalogue, without windows.
set(CATALOGUE_GOODS_IMPORT_MODEL_SOURCES
  CatalogueFileUpdate.cpp CatalogueFileUpdate.h
  CrmCatalogSearch.cpp CrmCatalogSearch.h)
marel_library(catalogue_goods_import_model SOURCES ${CATALOGUE_GOODS_IMPORT_MODEL_SOURCES}
              LIBS platform_db platform_base Qt6::Core)

marel_test(catalogue_goods_import_model_tests SOURCES tests/test_catalogue_file_update.cpp tests/test_crm_catalog_search.cpp
           LIBS catalogue_goods_import_model marel_server marel_testing platform_db_testing)
