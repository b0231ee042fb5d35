zanto_add_bench(link_roundtrip_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/link_roundtrip_bench.cpp
  LIBS zanto_modemsim zanto_engine)
