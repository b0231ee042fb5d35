zanto_add_bench(link_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/link_bench.cpp
  LIBS zanto_engine)
