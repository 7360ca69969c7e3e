# What the goods list shows and edits per article beside its own columns:
# compositions, manager marks, supplier articles and the category explorer,
# without windows.
set(CATALOGUE_GOODS_EXTRAS_MODEL_SOURCES
  ArticleParts.cpp ArticleParts.h
  ArticleChooser.cpp ArticleChooser.h
  ProductMarks.cpp ProductMarks.h
  SupplierArticles.cpp SupplierArticles.h
  CategoryExplorer.cpp CategoryExplorer.h)
marel_library(catalogue_goods_extras_model SOURCES ${CATALOGUE_GOODS_EXTRAS_MODEL_SOURCES}
              LIBS catalogue_goods_model platform_db platform_base Qt6::Core)

set(CATALOGUE_GOODS_EXTRAS_MODEL_TESTS
  tests/test_article_parts.cpp tests/test_article_chooser.cpp tests/test_product_marks.cpp tests/test_supplier_articles.cpp
  tests/test_category_explorer.cpp tests/GoodsFixture.h tests/GoodsExtrasFixture.h)
marel_test(catalogue_goods_extras_model_tests SOURCES ${CATALOGUE_GOODS_EXTRAS_MODEL_TESTS}
           LIBS catalogue_goods_extras_model marel_server marel_testing platform_db_testing)
